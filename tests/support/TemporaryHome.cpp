#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>

namespace
{
/** Points HOME at a fresh folder for the whole test run, before anything opens the settings
    store, so that no test reads or writes the real user's settings. */
class TemporaryHome : public testing::Environment
{
public:
    void SetUp() override
    {
        home = juce::File::createTempFile ("kyt-home");
        ASSERT_TRUE (home.createDirectory());
        ASSERT_EQ (::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1), 0);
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
