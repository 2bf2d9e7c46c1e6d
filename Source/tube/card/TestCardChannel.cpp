#include "TestCardChannel.h"

#include "broadcast/PixelFont.h"
#include "pixels/PictureCopy.h"
#include "pixels/PixelVectors.h"
#include "pixels/PictureSize.h"

#include <cmath>
#include <cstring>
#include <utility>

// The disc of the card is toned like an old photograph. The posed card is toned when it
// is posed; a frame tones only the chest's small area, which it draws anew, and adds the
// grain, which moves every frame.

namespace
{
using testcard::fillGradient;

constexpr juce::uint32 chestScreen = 0xff050806;
constexpr juce::uint32 chestGrid = 0x2939ff7a;
constexpr juce::uint32 chestTraceGlow = 0x5939ff7a;
constexpr juce::uint32 chestTrace = 0xffb8ffd0;

constexpr juce::uint32 neckLight = 0xff6c757e, neckDark = 0xff3d444b;
constexpr juce::uint32 neckRing = 0x40000000;
constexpr juce::uint32 headLight = 0xffc3cad1, headDark = 0xff666f78;
constexpr juce::uint32 headHighlight = 0x38ffffff;
constexpr juce::uint32 headOutline = 0x59000000;
constexpr juce::uint32 antenna = 0xff4b5259;
constexpr juce::uint32 lampHalo = 0x66ff5a3c, lampHaloEdge = 0x00ff5a3c;
constexpr juce::uint32 lampOnInner = 0xffffb09a, lampOnOuter = 0xffd8301e;
constexpr juce::uint32 lampOffInner = 0xffb8604f, lampOffOuter = 0xff6e2018;
constexpr juce::uint32 eyeSocket = 0xff17191b;
constexpr juce::uint32 pupilLight = 0xffbff0ff, pupilDark = 0xff1c7fa8, pupilGlint = 0xe6ffffff;
constexpr juce::uint32 mouth = 0xff22262a, teeth = 0xff6c757e;
constexpr juce::uint32 armMetal = 0xff4f575f, armHighlight = 0x2effffff;
constexpr juce::uint32 chalkStick = 0xffeeeee6;
constexpr juce::uint32 steam = 0x59ffffff;

constexpr juce::uint32 captionBox = 0xff111111, captionText = 0xfff2f2f2;

/** The disc's rows that get the tint: between the colour bars and the grey scale. */
constexpr int tintedRows[2] = { 74, 387 };
using testcard::grainSize;

/** The pixels [from, to) of card row y whose centres lie inside the disc. */
std::pair<int, int> discSpan (int y)
{
    const auto dy = (float) y + 0.5f - 232.0f;
    const auto half = std::sqrt (std::max (0.0f, 43264.0f - dy * dy));
    return { std::max (0, (int) (320.0f - half)), std::min (testcard::width, (int) (320.0f + half)) };
}

/** Where the grain table is read for card pixel (x, y) in a frame whose grain starts at
    `offset`. */
int grainIndex (int offset, int x, int y) { return (offset + testcard::width * y + x) % grainSize; }

/** `count` pixels of the toned disc with the film grain from grain[index] on, the table
    taken round its end. Each channel becomes its toned byte plus the grain, within 0 to
    255. */
void grainRun (const juce::uint32* in, juce::uint32* out, int count, int index, const std::vector<std::int8_t>& grain)
{
    int x = 0;
    while (x < count)
    {
        const int end = x + std::min (count - x, grainSize - index);

#if defined(__SSE2__)
        // Four pixels at a time up to the table's end, where it starts again. Each grain
        // value is spread over its pixel's colour bytes and added where it is positive,
        // taken away where it is negative, both saturating: that is the clamp.
        const auto zero = _mm_setzero_si128();
        const auto colourBytes = _mm_set1_epi32 (0x00ffffff);
        for (; x + 4 <= end; x += 4, index += 4)
        {
            std::int32_t four;
            std::memcpy (&four, grain.data() + index, sizeof four);
            auto noise = _mm_cvtsi32_si128 (four);
            noise = _mm_unpacklo_epi8 (noise, noise);
            noise = _mm_and_si128 (_mm_unpacklo_epi16 (noise, noise), colourBytes);

            const auto up = _mm_and_si128 (noise, _mm_cmpgt_epi8 (noise, zero));
            const auto down = _mm_and_si128 (_mm_sub_epi8 (zero, noise), _mm_cmpgt_epi8 (zero, noise));
            const auto pixels = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (in + x));
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + x), _mm_subs_epu8 (_mm_adds_epu8 (pixels, up), down));
        }
#else
        using namespace pixelvectors;
        using SignedBytes4 = std::int8_t __attribute__ ((vector_size (4)));

        for (; x + 4 <= end; x += 4, index += 4)
        {
            Int4 pixels;
            SignedBytes4 values;
            std::memcpy (&pixels, in + x, sizeof pixels);
            std::memcpy (&values, grain.data() + index, sizeof values);
            const auto noise = __builtin_convertvector (values, Int4);
            const auto grained = [&noise] (Int4 c) { return clampToBytes (c + noise); };

            const Int4 result = (pixels & (std::int32_t) 0xff000000u) | (grained ((pixels >> 16) & 0xff) << 16)
                                | (grained ((pixels >> 8) & 0xff) << 8) | grained (pixels & 0xff);
            std::memcpy (out + x, &result, sizeof result);
        }
#endif

        for (; x < end; ++x, ++index)
        {
            const auto n = (int) grain[(size_t) index];
            const auto grained = [&] (int shift) { return (juce::uint32) juce::jlimit (0, 255, (int) ((in[x] >> shift) & 0xff) + n) << shift; };
            out[x] = (in[x] & 0xff000000u) | grained (16) | grained (8) | grained (0);
        }

        if (index == grainSize)
            index = 0;
    }
}

void drawPupil (juce::Graphics& g, float x, float bob)
{
    // x is the left of the pupil's 8 × 8 bounds.
    fillGradient (g, pupilLight, { x + 2.5f, 187.5f + bob }, pupilDark, { x + 8.0f, 193.0f + bob }, true);
    g.fillEllipse (x, 185.0f + bob, 8.0f, 8.0f);
    g.setColour (juce::Colour (pupilGlint));
    g.fillEllipse (x + 1.4f, 186.2f + bob, 2.2f, 2.0f);
}

/** The robot's head, neck and free arm in a pose, in robot space. */
void drawRobotPose (juce::Graphics& g, const testcard::RobotPose& pose)
{
    const auto b = (float) pose.bob;

    fillGradient (g, neckLight, { 212.0f, 0.0f }, neckDark, { 228.0f, 0.0f });
    g.fillRect (juce::Rectangle<float> (212.0f, 220.0f + b, 16.0f, 14.0f - b));
    g.setColour (juce::Colour (neckRing));
    for (auto y = 223.0f + b; y < 232.0f; y += 3.0f)
        g.fillRect (juce::Rectangle<float> (212.0f, y, 16.0f, 1.0f));

    const juce::Rectangle<float> head { 184.0f, 166.0f + b, 72.0f, 58.0f };
    fillGradient (g, headLight, head.getTopLeft(), headDark, { 256.0f, 224.0f + b });
    g.fillRoundedRectangle (head, 6.0f);
    g.setColour (juce::Colour (headHighlight));
    g.fillRoundedRectangle (187.0f, 168.0f + b, 66.0f, 5.0f, 2.5f);
    g.setColour (juce::Colour (headOutline));
    g.drawRoundedRectangle (head, 6.0f, 1.0f);

    for (const auto corner : { juce::Point<float> (187.6f, 169.6f), { 249.6f, 169.6f }, { 187.6f, 217.6f }, { 249.6f, 217.6f } })
        testcard::screwHead (g, corner + juce::Point<float> (0.0f, b));

    g.setColour (juce::Colour (antenna));
    g.fillRect (juce::Rectangle<float> (218.5f, 152.0f + b, 3.0f, 14.0f));

    if (pose.lampOn)
    {
        fillGradient (g, lampHalo, { 220.0f, 149.0f + b }, lampHaloEdge, { 234.0f, 149.0f + b }, true);
        g.fillEllipse (206.0f, 135.0f + b, 28.0f, 28.0f);
    }
    fillGradient (g, pose.lampOn ? lampOnInner : lampOffInner, { 218.0f, 147.0f + b },
                  pose.lampOn ? lampOnOuter : lampOffOuter, { 225.0f, 154.0f + b }, true);
    g.fillEllipse (214.0f, 144.0f + b, 12.0f, 10.0f);

    const auto eyeHeight = pose.eyesOpen ? 14.0f : 3.0f;
    g.setColour (juce::Colour (eyeSocket));
    g.fillRoundedRectangle (196.0f, 182.0f + b, 16.0f, eyeHeight, 3.0f);
    if (pose.eyesOpen)
        drawPupil (g, 201.0f, b);
    g.setColour (juce::Colour (eyeSocket));
    g.fillRoundedRectangle (228.0f, 182.0f + b, 16.0f, eyeHeight, 3.0f);
    if (pose.eyesOpen)
        drawPupil (g, 233.0f, b);

    g.setColour (juce::Colour (mouth));
    g.fillRoundedRectangle (205.0f, 205.0f + b, 30.0f, 9.0f, 2.0f);
    g.setColour (juce::Colour (teeth));
    for (const auto x : { 208.0f, 212.5f, 217.0f, 221.5f, 226.0f, 230.5f })
        g.fillRect (juce::Rectangle<float> (x, 207.0f + b, 1.6f, 5.0f));

    const auto hand = pose.hand;
    juce::Path arm;
    arm.startNewSubPath (245.0f, 242.0f);
    arm.lineTo (252.0f, 250.0f);
    arm.lineTo (hand);
    g.setColour (juce::Colour (armMetal));
    g.strokePath (arm, { 8.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
    g.setColour (juce::Colour (armHighlight));
    g.strokePath (arm, { 2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded }, juce::AffineTransform::translation (-1.5f, -2.0f));

    g.setColour (juce::Colour (chalkStick));
    g.fillRoundedRectangle (hand.x, hand.y - 4.5f, 7.0f, 4.0f, 1.2f);
}

/** The steam over the robot's mug at t, in robot space. */
void drawSteam (juce::Graphics& g, float t)
{
    for (const auto& [x, phase] : { std::pair { 204.0f, 0.0f }, std::pair { 211.0f, 1.0f } })
    {
        juce::Path wiggle;
        for (int k = 0; k <= 5; ++k)
        {
            const juce::Point<float> p { x + 2.0f * std::sin (3.0f * t + (float) k / 3.0f + phase), 267.5f - (float) k };
            if (k == 0)
                wiggle.startNewSubPath (p);
            else
                wiggle.lineTo (p);
        }
        g.setColour (juce::Colour (steam));
        g.strokePath (wiggle, { 3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
    }
}

/** Tones the disc within `area` like an old photograph. */
void toneDisc (const juce::Image::BitmapData& picture, juce::Rectangle<int> area, pixels::RowSplitter& rows)
{
    // An old photograph: the disc's colours drawn a quarter of the way to grey, warmed
    // and lifted. Each channel lands between 10 and 241, so the grain that grainRun puts
    // on the whole bytes later gives what adding it before cutting off the fraction
    // would.
    using namespace pixelvectors;

    const Float4 lift = { 10.0f, 16.0f, 22.0f, 0.0f };    // blue, green, red, alpha
    const Float4 scale = { 0.78f, 0.84f, 0.86f, 0.0f };

    const int firstRow = std::max (area.getY(), tintedRows[0]);
    const int endRow = std::min (area.getBottom(), tintedRows[1] + 1);
    if (endRow <= firstRow)
        return;

    rows.split (endRow - firstRow, [&] (int first, int end)
    {
        for (int y = firstRow + first; y < firstRow + end; ++y)
        {
            const auto [discFrom, discTo] = discSpan (y);
            const int from = std::max (discFrom, area.getX());
            const int to = std::min (discTo, area.getRight());
            auto* row = reinterpret_cast<juce::uint32*> (picture.getLinePointer (y));

            // Four pixels at a time, one lane each: the same arithmetic as one at a time.
            int x = from;
            for (; x + 4 <= to; x += 4)
            {
                Int4 pixels;
                std::memcpy (&pixels, row + x, sizeof pixels);

                const auto blue = __builtin_convertvector (pixels & 0xff, Float4);
                const auto green = __builtin_convertvector ((pixels >> 8) & 0xff, Float4);
                const auto red = __builtin_convertvector ((pixels >> 16) & 0xff, Float4);
                const auto gray = 0.59f * green + 0.3f * red + 0.11f * blue;
                const auto tone = [&gray] (Float4 c, float channelLift, float channelScale)
                {
                    return toBytes (channelLift + channelScale * (c + 0.25f * (gray - c)));
                };

                const Int4 out = (pixels & (std::int32_t) 0xff000000u) | (tone (red, lift[2], scale[2]) << 16)
                                 | (tone (green, lift[1], scale[1]) << 8) | tone (blue, lift[0], scale[0]);
                std::memcpy (row + x, &out, sizeof out);
            }

            for (; x < to; ++x)
            {
                const auto pixel = row[x];
                const auto c = bytesOf (pixel);
                const auto gray = 0.59f * c[1] + 0.3f * c[2] + 0.11f * c[0];
                const auto out = toBytes (lift + scale * (c + 0.25f * (gray - c)));
                row[x] = (pixel & 0xff000000u) | ((juce::uint32) out[2] << 16) | ((juce::uint32) out[1] << 8) | (juce::uint32) out[0];
            }
        }
    });
}
} // namespace

testcard::RobotPose testcard::robotPoseAt (float t)
{
    RobotPose pose;
    pose.bob = (int) std::round (2.0f * std::sin (2.0f * t));
    pose.lampOn = std::fmod (std::floor (2.0f * t), 2.0f) == 1.0f;
    pose.eyesOpen = ! (std::fmod (t, 3.7f) < 0.12f);
    pose.crossShown = fourthCrossShown (t);
    pose.hand = pose.crossShown ? juce::Point<float> (258.0f, 228.0f) : juce::Point<float> (254.0f, 236.0f);
    return pose;
}

namespace tube
{
void TestCardChannel::draw (const FrameContext& frame)
{
    drawCardPicture (frame);
    reception.spoil (frame, cardTime);
}

void TestCardChannel::buildCardCache()
{
    cardCache = testcard::drawStaticCard (grain);
    cardPose.reset(); // the robot's pose is laid onto the new card afresh
}

void TestCardChannel::drawCardPicture (const FrameContext& frame)
{
    if (cardCache.isNull())
        buildCardCache();

    const auto t = (float) cardTime;
    poseCard (testcard::robotPoseAt (t), frame.rows);

    // The film grain jumps to a new place in its table every frame.
    const auto grainOffset = frame.random.nextInt (grainSize);
    {
        const juce::Image::BitmapData card (posedCard, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData picture (frame.screen, juce::Image::BitmapData::writeOnly);
        copyWithGrain (card, picture, grainOffset, frame.rows);
    }
    drawChestScene (frame, t, grainOffset);
    drawCaption (frame.screen);
}

void TestCardChannel::poseCard (const testcard::RobotPose& pose, pixels::RowSplitter& rows)
{
    if (cardPose == pose)
        return;

    // The first pose is laid onto the whole card; a change of pose redraws only what a
    // pose can touch.
    const auto area = cardPose.has_value() ? testcard::poseArea : cardCache.getBounds();
    if (posedCard.isNull())
        posedCard = juce::Image (juce::Image::ARGB, testcard::width, testcard::height, false, juce::SoftwareImageType());

    pixels::copyArea (cardCache, posedCard, area);

    {
        juce::Graphics g (posedCard);
        g.reduceClipRegion (area);
        g.reduceClipRegion (testcard::discOutline());

        g.saveState();
        g.addTransform (testcard::sceneToCard());

        // A generator made anew each time, so the cross looks the same whenever it shows.
        if (pose.crossShown)
        {
            juce::Random crossGenerator (31);
            testcard::chalkLine (g, crossGenerator, { 296.0f, 228.0f }, { 314.0f, 246.0f }, 2.6f);
            testcard::chalkLine (g, crossGenerator, { 314.0f, 228.0f }, { 296.0f, 246.0f }, 2.6f);
        }

        g.addTransform (testcard::robotToScene());
        drawRobotPose (g, pose);
        g.restoreState();

        // The lamp reaches up into the bars, which stand in front of it.
        testcard::colourBars (g);
    }

    const juce::Image::BitmapData posed (posedCard, juce::Image::BitmapData::readWrite);
    toneDisc (posed, area, rows);
    cardPose = pose;
}

void TestCardChannel::drawChestScene (const FrameContext& frame, float t, int grainOffset)
{
    // The chest area lies inside the disc and apart from everything the pose draws, so it
    // starts again from the untoned card, gets the live parts, and is toned and grained
    // like the rest.
    const auto area = testcard::chestArea;
    pixels::copyArea (cardCache, frame.screen, area);

    {
        juce::Graphics g (frame.screen);
        g.reduceClipRegion (area);
        g.reduceClipRegion (testcard::discOutline()); // changes no pixel here, but JUCE's edges come out a level apart without it
        g.addTransform (testcard::robotToScene().followedBy (testcard::sceneToCard()));

        g.setColour (juce::Colour (chestScreen));
        g.fillRect (juce::Rectangle<float> (202.0f, 236.0f, 36.0f, 26.0f));
        g.setColour (juce::Colour (chestGrid));
        for (const auto x : { 211.0f, 220.0f, 229.0f })
            g.fillRect (juce::Rectangle<float> (x, 236.0f, 0.48f, 26.0f));
        g.fillRect (juce::Rectangle<float> (202.0f, 249.0f, 36.0f, 0.48f));

        const auto trace = chest.trace (frame);
        g.saveState();
        g.reduceClipRegion (juce::Rectangle<int> (202, 236, 36, 26));
        g.setColour (juce::Colour (chestTraceGlow));
        g.strokePath (trace, juce::PathStrokeType (2.08f));
        g.setColour (juce::Colour (chestTrace));
        g.strokePath (trace, juce::PathStrokeType (0.88f));
        g.restoreState();

        drawSteam (g, t);
    }

    const juce::Image::BitmapData picture (frame.screen, juce::Image::BitmapData::readWrite);
    toneDisc (picture, area, frame.rows);
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        auto* row = reinterpret_cast<juce::uint32*> (picture.getLinePointer (y)) + area.getX();
        grainRun (row, row, area.getWidth(), grainIndex (grainOffset, area.getX(), y), grain);
    }
}

void TestCardChannel::copyWithGrain (const juce::Image::BitmapData& source, const juce::Image::BitmapData& dest, int grainOffset,
                                     pixels::RowSplitter& rows) const
{
    rows.split (pixels::pictureHeight, [&] (int firstRow, int endRow)
    {
        for (int y = firstRow; y < endRow; ++y)
        {
            const auto* in = reinterpret_cast<const juce::uint32*> (source.getLinePointer (y));
            auto* out = reinterpret_cast<juce::uint32*> (dest.getLinePointer (y));
            if (y < tintedRows[0] || y > tintedRows[1])
            {
                std::memcpy (out, in, (size_t) pixels::pictureWidth * 4);
                continue;
            }

            const auto [from, to] = discSpan (y);
            std::memcpy (out, in, (size_t) from * 4);
            grainRun (in + from, out + from, to - from, grainIndex (grainOffset, from, y), grain);
            std::memcpy (out + to, in + to, (size_t) (pixels::pictureWidth - to) * 4);
        }
    });
}

void TestCardChannel::drawCaption (juce::Image& screen) const
{
    const auto t = (float) cardTime;
    const juce::String text (testcard::captions[(size_t) testcard::captionIndex (t)]);

    juce::Graphics g (screen);
    g.setColour (juce::Colour (captionBox));
    g.fillRect (60, 445, 520, 30);
    g.setColour (juce::Colour (captionText));
    pixelfont::draw (g, text, testcard::captionX (text), 453.0f, 2.0f);
}
} // namespace tube
