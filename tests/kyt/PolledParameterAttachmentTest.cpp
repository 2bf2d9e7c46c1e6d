#include "kyt/PolledParameterAttachment.h"

#include "PendingMessages.h"
#include "ProcessorFixtures.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
/** An attachment to "size" (steps 0 to 8) that records what it is told and on which thread. */
struct Follower
{
    std::unique_ptr<VantorelleProcessor> processor = testing_support::makeProcessor();
    juce::RangedAudioParameter& parameter = *processor->parameters.getParameter ("size");
    std::vector<float> shown;
    int offTheMessageThread = 0;
    kyt::PolledParameterAttachment attachment { parameter, [this] (float value)
                                                {
                                                    if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
                                                        ++offTheMessageThread;
                                                    shown.push_back (value);
                                                } };
};
} // namespace

// A host automates from its audio thread; the attachment must never answer there (JUCE's
// own attachment posts a message from that thread, locking and growing the queue).
TEST (PolledParameterAttachment, ChangesFromAnotherThreadAreReadOnTheMessageThread)
{
    Follower f;
    std::thread host ([&f]
    {
        for (int i = 0; i < 2000; ++i)
            f.parameter.setValueNotifyingHost (f.parameter.convertTo0to1 ((float) (i % 9)));
        f.parameter.setValueNotifyingHost (f.parameter.convertTo0to1 (6.0f));
    });
    host.join();
    EXPECT_TRUE (f.shown.empty()) << "it answered before the message thread read the parameter";

    testing_support::letControlsReadTheirParameters();
    EXPECT_EQ (f.offTheMessageThread, 0);
    ASSERT_FALSE (f.shown.empty());
    EXPECT_EQ (f.shown.back(), 6.0f);
}

TEST (PolledParameterAttachment, ItsOwnChangesShowAtOnceAndUnchangedValuesAreNotSent)
{
    Follower f;
    f.attachment.sendInitialUpdate();
    EXPECT_EQ (f.shown, (std::vector<float> { 4.0f }));

    f.attachment.setValueAsCompleteGesture (7.0f);
    EXPECT_EQ (f.shown, (std::vector<float> { 4.0f, 7.0f }));

    f.attachment.setValueAsCompleteGesture (7.0f); // already there
    f.attachment.readParameter();
    EXPECT_EQ (f.shown, (std::vector<float> { 4.0f, 7.0f }));

    testing_support::setPlain (*f.processor, "size", 2.0f); // a host, on the message thread
    f.attachment.readParameter();
    EXPECT_EQ (f.shown, (std::vector<float> { 4.0f, 7.0f, 2.0f }));
}
