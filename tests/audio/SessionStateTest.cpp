/*
 * Tests how VantorelleProcessor saves and restores its eight parameters. The saved chunk must be
 * JUCE's binary framing of one XML line: a magic number, a length, the text and a closing zero
 * byte. Restoring applies every PARAM it can read, clamping and rounding values, skipping
 * non-finite ones and ids that match no parameter. Any chunk that fails the framing or parsing
 * changes nothing. Helpers build chunks either from parsed XML through copyXmlToBinary or byte by
 * byte for text the parser would reject, and read all values in parameterIds order.
 */
#include "ProcessorFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <random>

using namespace testing_support;

namespace
{
std::vector<float> allValues (VantorelleProcessor& processor)
{
    std::vector<float> values;
    for (auto* id : parameterIds)
        values.push_back (plain (processor, id));
    return values;
}

// Both vectors follow parameterIds order: size, sweep, bright, focus, hold, channel, display,
// power, as the cases below bear out.
const std::vector<float> defaults { 4, 3, 4, 4, 0, 0, 0, 1 };
const std::vector<float> changed { 8, 6, 1, 7, 1, 6, 2, 0 };

void setAll (VantorelleProcessor& processor, const std::vector<float>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        setPlain (processor, parameterIds[i], values[i]);
}

// The XML text must parse, since the result is dereferenced without a check.
juce::MemoryBlock chunkFor (const juce::String& xmlText)
{
    const auto xml = juce::parseXML (xmlText);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

/** Magic number, length, the text as given and the closing zero byte. */
juce::MemoryBlock rawChunk (const char* text)
{
    // Frames text that may be invalid XML, which chunkFor could not produce.
    juce::MemoryBlock block;
    {
        juce::MemoryOutputStream out (block, false); // sizes the block when it closes
        out.writeInt (0x21324356);
        out.writeInt ((int) std::strlen (text));
        out.write (text, std::strlen (text));
        out.writeByte (0);
    }
    return block;
}

void restore (VantorelleProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}
} // namespace

TEST (SessionState, ChunkIsTheXmlFramingOfTheParameterTree)
{
    auto processor = std::make_unique<VantorelleProcessor>();
    juce::MemoryBlock chunk;
    processor->getStateInformation (chunk);

    const auto* bytes = static_cast<const unsigned char*> (chunk.getData());
    // At least the 8 header bytes plus the closing zero.
    ASSERT_GT (chunk.getSize(), 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    // The length field counts only the text: total size minus the 8-byte header and the zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) chunk.getSize() - 9);
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8), (int) chunk.getSize() - 9);
    // The whole document must be on a single line.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <VANTORELLE>")) << text;

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    // One PARAM per parameter, each carrying just an id and a value attribute.
    EXPECT_EQ (xml->getNumChildElements(), 8);
    for (auto* param : xml->getChildIterator())
    {
        EXPECT_EQ (param->getTagName(), "PARAM");
        EXPECT_EQ (param->getNumAttributes(), 2);
    }
    EXPECT_EQ (xml->getChildByAttribute ("id", "size")->getDoubleAttribute ("value"), 4.0);
    EXPECT_EQ (xml->getChildByAttribute ("id", "power")->getDoubleAttribute ("value"), 1.0);
}

TEST (SessionState, RoundTripsIntoAFreshInstance)
{
    for (const auto& values : { defaults, changed })
    {
        auto source = std::make_unique<VantorelleProcessor>();
        setAll (*source, values);
        juce::MemoryBlock chunk;
        source->getStateInformation (chunk);

        auto target = std::make_unique<VantorelleProcessor>();
        // All ones first, so a parameter the restore skipped would be left at 1 and differ.
        setAll (*target, { 1, 1, 1, 1, 1, 1, 1, 1 });
        restore (*target, chunk);
        EXPECT_EQ (allValues (*target), values);
    }
}

// Restored into an instance whose every value differs from the defaults, so that a
// parameter the chunk leaves alone shows whether it kept its value.
const std::vector<float> before { 8, 6, 1, 7, 1, 5, 1, 0 };

TEST (SessionState, ReadsWhatItCanUse)
{
    struct Case
    {
        const char* xml;
        std::vector<float> expected;
    };

    // Worked results: a lower-case root tag is accepted, size 40 clamps to 8 and bright -3 to 0,
    // hold 0.49 rounds to 0 and power 0.5 to 1, and colour matches no parameter, so only channel
    // changes.
    const Case cases[] = {
        { R"(<vantorelle><PARAM id="size" value="7"/></vantorelle>)", { 7, 6, 1, 7, 1, 5, 1, 0 } },
        { R"(<VANTORELLE><PARAM id="display" value="2"/></VANTORELLE>)", { 8, 6, 1, 7, 1, 5, 2, 0 } },
        // Without a value the parameter takes its default.
        { R"(<VANTORELLE><PARAM id="size"/></VANTORELLE>)", { 4, 6, 1, 7, 1, 5, 1, 0 } },
        { R"(<VANTORELLE><PARAM id="size" value="40"/><PARAM id="bright" value="-3"/></VANTORELLE>)", { 8, 6, 0, 7, 1, 5, 1, 0 } },
        { R"(<VANTORELLE><PARAM id="hold" value="0.49"/><PARAM id="power" value="0.5"/></VANTORELLE>)", { 8, 6, 1, 7, 0, 5, 1, 1 } },
        { R"(<VANTORELLE><PARAM id="colour" value="3"/><PARAM id="channel" value="6"/></VANTORELLE>)", { 8, 6, 1, 7, 1, 6, 1, 0 } },
        // Values that are not finite numbers are dropped; the parameter keeps its value.
        { R"(<VANTORELLE><PARAM id="size" value="nan"/><PARAM id="sweep" value="inf"/><PARAM id="focus" value="1"/></VANTORELLE>)", { 8, 6, 1, 1, 1, 5, 1, 0 } },
        // Text that is not a number reads as 0.
        { R"(<VANTORELLE><PARAM id="sweep" value="abc"/></VANTORELLE>)", { 8, 0, 1, 7, 1, 5, 1, 0 } },
    };

    for (const auto& c : cases)
    {
        auto processor = std::make_unique<VantorelleProcessor>();
        setAll (*processor, before);
        restore (*processor, chunkFor (c.xml));
        EXPECT_EQ (allValues (*processor), c.expected) << c.xml;
    }
}

// A host that saves the session again after a restore must store what the plug-in shows:
// every parameter's current value, as a number.
TEST (SessionState, NextChunkHoldsEveryValueTakenAsANumber)
{
    // Each chunk holds values that are missing, non-finite, non-numeric or out of range, so a
    // naive save could write the raw text back.
    const char* const chunks[] = {
        R"(<VANTORELLE><PARAM id="display" value="2"/></VANTORELLE>)",
        R"(<VANTORELLE><PARAM id="size" value="nan"/><PARAM id="sweep" value="inf"/><PARAM id="bright" value="-inf"/></VANTORELLE>)",
        R"(<VANTORELLE><PARAM id="size"/><PARAM id="hold"/><PARAM id="channel"/></VANTORELLE>)",
        R"(<VANTORELLE><PARAM id="sweep" value="abc"/><PARAM id="focus" value="x"/><PARAM id="power" value=""/></VANTORELLE>)",
        R"(<VANTORELLE><PARAM id="size" value="99"/><PARAM id="channel" value="-4"/><PARAM id="hold" value="0.7"/></VANTORELLE>)",
    };

    for (const auto* xml : chunks)
    {
        // Once from the defaults, where a restored default changes no parameter, and once
        // from other values.
        for (const auto& start : { defaults, before })
        {
            auto processor = std::make_unique<VantorelleProcessor>();
            setAll (*processor, start);
            restore (*processor, chunkFor (xml));

            juce::MemoryBlock next;
            processor->getStateInformation (next);
            const auto saved = juce::AudioProcessor::getXmlFromBinary (next.getData(), (int) next.getSize());
            ASSERT_NE (saved, nullptr);

            for (auto* id : parameterIds)
            {
                const auto* param = saved->getChildByAttribute ("id", id);
                ASSERT_NE (param, nullptr) << xml << ": " << id;
                const auto text = param->getStringAttribute ("value");
                // Only digits, a dot and a minus are allowed, which rules out "nan", "inf" and
                // empty text.
                EXPECT_TRUE (text.isNotEmpty() && text.containsOnly ("0123456789.-")) << xml << ": " << id << " = \"" << text << "\"";
                // The saved text must read back as the parameter's current plain value.
                EXPECT_EQ (text.getFloatValue(), plain (*processor, id)) << xml << ": " << id;
            }
        }
    }
}

TEST (SessionState, LengthFieldBeyondTheDataIsCutToTheData)
{
    auto processor = std::make_unique<VantorelleProcessor>();
    auto chunk = chunkFor (R"(<VANTORELLE><PARAM id="sweep" value="8"/></VANTORELLE>)");
    // Overwrites the second 32-bit word, the length, with 100000, which is far past the data,
    // stored little-endian. The restore must still apply sweep = 8.
    static_cast<juce::uint32*> (chunk.getData())[1] = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 100000);
    restore (*processor, chunk);
    EXPECT_EQ (plain (*processor, "sweep"), 8.0f);
}

TEST (SessionState, BadChunksChangeNothing)
{
    // This chunk would set size to 0, unlike the 8 in changed, so any bad variant that got
    // accepted would show.
    const auto good = chunkFor (R"(<VANTORELLE><PARAM id="size" value="0"/></VANTORELLE>)");

    // Copies the good chunk, overwrites its magic and length little-endian, then cuts it to
    // keepBytes.
    const auto withHeader = [&] (juce::uint32 magic, juce::int32 length, int keepBytes)
    {
        juce::MemoryBlock block (good);
        static_cast<juce::uint32*> (block.getData())[0] = juce::ByteOrder::swapIfBigEndian (magic);
        static_cast<juce::int32*> (block.getData())[1] = (juce::int32) juce::ByteOrder::swapIfBigEndian ((juce::uint32) length);
        block.setSize ((size_t) keepBytes);
        return block;
    };

    const auto goodLength = (juce::int32) good.getSize() - 9;
    // "eight bytes" keeps only the header with no text. "truncated" cuts the text off at 30 bytes
    // while its length field still claims the full text.
    std::vector<std::pair<const char*, juce::MemoryBlock>> cases = {
        { "empty", juce::MemoryBlock() },
        { "eight bytes", withHeader (0x21324356u, goodLength, 8) },
        { "wrong magic", withHeader (0x21324357u, goodLength, (int) good.getSize()) },
        { "zero length", withHeader (0x21324356u, 0, (int) good.getSize()) },
        { "negative length", withHeader (0x21324356u, -5, (int) good.getSize()) },
        { "text starts with zero", [&] { auto b = good; static_cast<char*> (b.getData())[8] = 0; return b; }() },
        { "unparsable", rawChunk ("<VANTORELLE><PARAM id=") },
        { "not xml", rawChunk ("size=0") },
        { "parser trap", rawChunk ("<VANTORELLE><?\x01<\x01VANK\x01<VI?> 4ion=\"0.0<PARAM id=\"sweep\" value=E>") },
        { "deep nesting", rawChunk ((std::string (5000, '<') + "VANTORELLE>").c_str()) },
        { "malformed UTF-8", rawChunk ("<VANTORELLE><PARAM id=\"size\" value=\"0\"/></VANTORELLE>\xc1") },
        { "another product", chunkFor (R"(<OTHERPLUGIN><PARAM id="size" value="0"/></OTHERPLUGIN>)") },
        { "truncated", withHeader (0x21324356u, goodLength, 30) },
    };

    // Twenty seeded blocks of 0 to 299 random bytes.
    std::mt19937 rng (3);
    for (int i = 0; i < 20; ++i)
    {
        juce::MemoryBlock noise ((size_t) (rng() % 300));
        for (size_t k = 0; k < noise.getSize(); ++k)
            noise[k] = (char) rng();
        cases.emplace_back ("random bytes", noise);
    }

    for (const auto& [name, block] : cases)
    {
        auto processor = std::make_unique<VantorelleProcessor>();
        setAll (*processor, changed);
        restore (*processor, block);
        // Each bad chunk must leave every value exactly as set.
        EXPECT_EQ (allValues (*processor), changed) << name;
    }
}

TEST (SessionState, RestoreReachesTheHostAndTheRawValues)
{
    struct Listener : juce::AudioProcessorListener
    {
        // Counts parameter-change notifications sent to host listeners.
        int changes = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    } listener;

    auto processor = std::make_unique<VantorelleProcessor>();
    processor->addListener (&listener);
    restore (*processor, chunkFor (R"(<VANTORELLE><PARAM id="channel" value="4"/></VANTORELLE>)"));
    processor->removeListener (&listener);

    // Only channel changes, from its default 0 to 4; the parameters the chunk leaves out keep
    // their values, so exactly one notification is expected.
    EXPECT_EQ (listener.changes, 1);
    // The raw atomic value read by the audio side must already hold the restored 4.
    EXPECT_EQ (processor->channelValue->load(), 4.0f);
}
