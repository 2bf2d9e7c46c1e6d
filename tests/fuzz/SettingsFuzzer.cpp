#include "kyt/Settings.h"
#include "kyt/SettingsFile.h"

#include "ScratchHome.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// Each input is a settings file, put where the store looks for it and read again as
// opening an editor reads it. Nothing it holds may crash or hang the reader.

namespace
{
void prepare()
{
    // Lives for the whole run and is never destroyed: libFuzzer ends the process with
    // exit(), when JUCE's own statics may already be gone.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juce);

    static const auto home = testing_support::pointHomeAtScratchFolder ("settings-fuzz");
    juce::ignoreUnused (home);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    prepare();

    auto& store = kyt::settings::file();
    store.clear();
    store.getFile().getParentDirectory().createDirectory();
    store.getFile().replaceWithData (data, size);

    kyt::settings::reread();
    juce::ignoreUnused (kyt::settings::zoomFor ("Vantorelle", 0.9));
    return 0;
}
