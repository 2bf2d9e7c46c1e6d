#include "ScratchHome.h"

#include <gtest/gtest.h>

namespace
{
/** Points HOME at a fresh folder for the whole test run, before anything opens the settings
    store, so that no test reads or writes the real user's settings. */
class TemporaryHome : public testing::Environment
{
public:
    void SetUp() override
    {
        home = testing_support::pointHomeAtScratchFolder ("kyt-home");
        ASSERT_TRUE (home.isDirectory());
        ASSERT_EQ (juce::File::getSpecialLocation (juce::File::userHomeDirectory), home);
    }

    void TearDown() override
    {
        home.deleteRecursively();
    }

private:
    juce::File home;
};

const auto* const temporaryHome = testing::AddGlobalTestEnvironment (new TemporaryHome);
} // namespace
