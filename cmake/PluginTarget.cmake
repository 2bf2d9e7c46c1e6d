# The plug-in itself: product identity, formats and the shared-code target
# "Vantorelle" that every format wrapper, test, benchmark and tool links.

set(VANTORELLE_LV2_URI "https://brackwater.audio/plugins/vantorelle")
set(VANTORELLE_PRODUCT_NAME "Vantorelle")

set(vantorelle_formats LV2 VST3 Standalone)

# AAX cannot be built without Avid's SDK; it joins the formats only when a path is given.
if(VANTORELLE_AAX_SDK)
    juce_set_aax_sdk_path("${VANTORELLE_AAX_SDK}")
    list(APPEND vantorelle_formats AAX)
endif()

juce_add_plugin(Vantorelle
    PRODUCT_NAME "${VANTORELLE_PRODUCT_NAME}"
    PLUGIN_NAME "VANTORELLE"
    DESCRIPTION "VANTORELLE"
    VERSION 1.0.3
    COMPANY_NAME "Brackwater"
    COMPANY_WEBSITE "https://brackwater.audio"
    BUNDLE_ID "com.brackwater.Vantorelle"
    PLUGIN_MANUFACTURER_CODE Brkw
    PLUGIN_CODE Vnt1
    AAX_IDENTIFIER "com.brackwater.Vantorelle"
    AAX_CATEGORY ePlugInCategory_SoundField
    VST3_CATEGORIES Fx Analyzer
    LV2URI "${VANTORELLE_LV2_URI}"
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE
    FORMATS ${vantorelle_formats})

target_sources(Vantorelle PRIVATE
    # the audio side
    Source/audio/CaptureRing.cpp
    Source/audio/PluginProcessor.cpp
    Source/audio/ParameterLayout.cpp
    Source/audio/ParameterText.cpp
    Source/audio/SessionState.cpp
    # the editor side, with its controls
    Source/editor/PluginEditor.cpp
    Source/editor/VantorelleContent.cpp
    Source/editor/VantorelleContentArtwork.cpp
    Source/editor/controls/KnobArt.cpp
    Source/editor/controls/StepKnob.cpp
    Source/editor/controls/Slide3.cpp
    Source/editor/controls/Lever.cpp
    Source/editor/controls/ChannelDial.cpp
    # the picture tube and its parts
    Source/tube/Tube.cpp
    Source/tube/FramePacing.cpp
    Source/tube/FramePainter.cpp
    Source/tube/scope/Oscilloscope.cpp
    Source/tube/scope/Graticule.cpp
    Source/tube/scope/SweepTrigger.cpp
    Source/tube/scope/ScopeSamples.cpp
    Source/tube/card/TestCardChannel.cpp
    Source/tube/card/StaticCard.cpp
    Source/tube/card/ChestScope.cpp
    Source/tube/card/Reception.cpp
    Source/tube/Interference.cpp
    Source/tube/effects/ChannelChange.cpp
    Source/tube/effects/Overlays.cpp
    Source/tube/effects/PowerAnimation.cpp
    Source/tube/glass/Glass.cpp
    Source/tube/glass/GlassMap.cpp
    Source/tube/glass/Glow.cpp
    # the pixel kernels
    Source/pixels/PhosphorFill.cpp
    Source/pixels/StackedFill.cpp
    Source/pixels/WideRows.cpp
    Source/pixels/RowSplitter.cpp
    Source/pixels/PictureScaler.cpp
    Source/pixels/PictureSquash.cpp
    Source/pixels/ReceptionRow.cpp
    Source/pixels/OpaquePicture.cpp
    # lettering on the screen
    Source/broadcast/PixelFont.cpp)

include("${CMAKE_CURRENT_SOURCE_DIR}/kyt/kyt.cmake")

# After JUCE's helper has written the LV2 bundle's Turtle files (a post-build step added
# before this one), correct what hosts would read wrongly from them.
add_custom_command(TARGET Vantorelle_LV2 POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -D "BUNDLE=$<TARGET_FILE_DIR:Vantorelle_LV2>"
            -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/MendLv2Bundle.cmake"
    VERBATIM)

# The LV2 library exports its own lv2_descriptor, which hands JUCE's on with the block
# lengths some hosts send mended (see the file). JUCE's is renamed for this target only,
# by the preprocessor, so the two do not clash; everything else of JUCE's wrapper is as
# Debian ships it.
target_sources(Vantorelle_LV2 PRIVATE Source/lv2/Lv2EntryPoint.cpp)
target_compile_definitions(Vantorelle_LV2 PRIVATE lv2_descriptor=vantorelle_juce_lv2_descriptor)

# The standalone app has its own entry point, which checks for a display first and adds
# a notice to the window for when the app finds no audio device.
target_sources(Vantorelle_Standalone PRIVATE
    Source/standalone/StandaloneMain.cpp
    Source/standalone/NoDeviceNotice.cpp)
target_compile_definitions(Vantorelle_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_ENTRYPOINT=1)
if(UNIX AND NOT APPLE)
    find_package(X11 REQUIRED)
    target_link_libraries(Vantorelle_Standalone PRIVATE X11::X11)
endif()

target_include_directories(Vantorelle PUBLIC
    "${CMAKE_CURRENT_SOURCE_DIR}/Source"
    "${CMAKE_CURRENT_SOURCE_DIR}")

# PUBLIC, so that everything linking the shared code sees the same JUCE configuration.
target_compile_definitions(Vantorelle PUBLIC
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    # Debian's JUCE 7.0.5 does not take the LV2 URI from the plug-in definition; without
    # this the binary would name itself by its plain name and lilv hosts could not find it.
    JucePlugin_LV2URI="${VANTORELLE_LV2_URI}")

# On Linux the standalone app plays through JACK (and PipeWire's JACK) as well as ALSA.
# JUCE opens libjack itself when the app looks for devices, so building needs only JACK's
# headers and the app still starts where JACK is not installed. Its JACK client, and so
# its ports, are named after the product ("Vantorelle:in_1"), not after the plug-in's
# display name, which JUCE would take otherwise.
if(UNIX AND NOT APPLE)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(JACK REQUIRED jack)  # libjack-jackd2-dev; scripts/deps.sh installs it
    target_include_directories(Vantorelle PUBLIC ${JACK_INCLUDE_DIRS})
    target_compile_definitions(Vantorelle PUBLIC
        JUCE_JACK=1
        JUCE_JACK_CLIENT_NAME="${VANTORELLE_PRODUCT_NAME}")
endif()

target_link_libraries(Vantorelle
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_gui_extra
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

# Under a sanitizer its runtime lives in the executable that loads the plug-in (a host,
# a test), so the instrumented VST3 and LV2 modules must be allowed to leave its symbols
# for the loader, which JUCE's --no-undefined forbids.
if(VANTORELLE_SANITIZER)
    target_link_options(Vantorelle_VST3 PRIVATE "-Wl,-z,undefs")
    target_link_options(Vantorelle_LV2 PRIVATE "-Wl,-z,undefs")
endif()
