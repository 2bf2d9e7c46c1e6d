#pragma once

#include "PictureScaler.h"
#include "RowSplitter.h"
#include "StackedFill.h"
#include "TestCard.h"
#include "WideRows.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class VantorelleProcessor;

/** The simulated picture tube: about 60 times a second it advances its own clock and
    its power, channel-change and hold state from the parameters, builds a 640 × 480
    picture from the captured audio and warps it onto the curved glass of `output`,
    which paint() draws 1:1.

    It never writes to the processor; what it shows is a function of the captured
    audio, the eight parameter values and its own state. Everything runs on the
    message thread, except that while frames are costly a helper thread shares the
    per-pixel passes, each pass finished before the next step (RowSplitter).

    The implementation is split by concern: Tube.cpp (state, frame loop and stages),
    TubeTrace.cpp (the oscilloscope picture), TubeCardBuild.cpp, TubeCardLive.cpp and
    TubeReception.cpp (channel "U": the test card, its live scene and weak reception),
    TubeEffects.cpp (channel change, overlays, power animation) and TubeGlass.cpp
    (warp, glow and shading). */
class Tube : public juce::Component,
             public juce::Timer
{
public:
    /** Milliseconds on a free-running high-resolution clock. */
    using ClockSource = std::function<double()>;

    explicit Tube (VantorelleProcessor& processor,
                   ClockSource clockSource = [] { return juce::Time::getMillisecondCounterHiRes(); });
    ~Tube() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    /** One frame at `nowMs` on the clock source, as if the tube were showing. The timer
        calls it while the tube is on screen; tools and tests drive it directly. */
    void tickAt (double nowMs);

    /** The finished frame (null until the tube has a size). */
    const juce::Image& frame() const noexcept { return output; }

    /** The cabinet artwork under the tube opening, the size of the component. */
    void setBackdrop (const juce::Image& image);

    /** Shows a knob's readout at the bottom left of the picture for 1.8 s. */
    void showReadout (const juce::String& text);

    /** Makes the picture's noise (snow, flicker, which channel changes roll) repeatable,
        for rendering tools and tests; otherwise it is seeded randomly. */
    void setNoiseSeed (juce::int64 seed) { random.setSeed (seed); }

    /** When the per-pixel passes share their rows with a helper thread. */
    enum class HelperThread
    {
        whenFramesAreCostly, // the default: only while frames cost enough to endanger the full frame rate, or have halved it
        always,
        never
    };

    void useHelperThread (HelperThread when);

    /** Whether the busiest per-pixel passes use the processor's wide vectors (AVX2) where
        it has them, as they do by default. Both ways give the same pixels. (Laying a
        colour over whole rows, tube::blendRun, always uses them where it can.) */
    void useWideRows (bool use) { wideRows = use && tube::widerows::available(); }

    /** Drawing routines of the test card, shared by its static image and its live scene
        (TubeCardBuild.cpp). A chalk stroke takes 24 values from the generator it is given. */
    static void chalkLine (juce::Graphics& g, juce::Random& generator, juce::Point<float> from, juce::Point<float> to, float thickness);
    /** The eight colour bars across the top of the card's disc, in card space. */
    static void colourBars (juce::Graphics& g);
    /** One ball joint of the card's robot. */
    static void shoulder (juce::Graphics& g, juce::Point<float> centre);

private:
    friend struct TubeProbe; // lets tests look inside

    // Frame loop (Tube.cpp)
    void drawFrame (juce::Graphics& g);
    void advanceState (double dt);
    /** Draws the frame; false when it is the one already drawn. */
    bool render();
    void showFrameNow();
    void governFrameRate (double tickStartMs);
    enum class Waker { timer, displayRefresh };
    void wakeIfShowing (Waker);
    void wake (double nowMs, Waker = Waker::timer);
    bool frameIsDue (double nowMs, Waker) const;
    juce::Colour phosphorColour (int channelIndex, float hueOffset) const;

    // Oscilloscope (TubeTrace.cpp)
    void buildGraticule();
    void findGraticuleMarks();
    void drawOscilloscope();
    void drawWave (float gain, int sweepMilliseconds, juce::Colour traceColour);
    int findSweepStart (int window, int pre, int back);
    void drawBeam (float gain, int sweepMilliseconds, bool lab, juce::Colour traceColour);
    void fadePhosphor (bool clearCompletely);
    void fetchNewest (int count);
    void compositeScreen();
    float traceGain() const;
    double windowSampleRate() const;

    // Test card (TubeCardBuild.cpp, TubeCardLive.cpp, TubeReception.cpp)
    void buildCardCache();
    void drawTestCard();
    void drawCardPicture();
    void poseCard (const testcard::RobotPose& pose);
    void drawChestScene (float t, int grainOffset);
    juce::Path chestScopePath();
    void toneDisc (const juce::Image::BitmapData& picture, juce::Rectangle<int> area);
    void copyWithGrain (const juce::Image::BitmapData& source, const juce::Image::BitmapData& dest, int grainOffset);
    void drawCaption();
    void drawReception();
    float receptionStrength();

    // Effects (TubeEffects.cpp)
    void drawSnow (float amount);
    void rollPicture (int offset, int barHeight, bool flash);
    void squashPicture (float sx, float sy, float glow);
    void drawChannelChangeSnow();
    void applyChannelChangeEffects (double s);
    void drawOverlays();
    juce::String bannerText() const;
    void applyPowerAnimation();

    // Glass (TubeGlass.cpp)
    void makeWarp();
    void computeGlow();
    void lightCellRows (float glowAmount, int fringe, int firstCellRow, int endCellRow);
    /** Pixels `from` to `to` (multiples of four) of one lit row. */
    static void lightRow (const juce::uint32* row, std::uint32_t* lit, const std::int32_t* cells, int fringe, int from, int to);
    void shadeOntoGlass();
    void drawSwitchedOff();

    static int stepOf (float rawValue, int highestStep) noexcept;

    juce::Image cardCache;
    std::vector<std::int8_t> grain;
    // The card in the robot's last pose, its disc toned; empty until channel "U" shows.
    juce::Image posedCard;
    std::optional<testcard::RobotPose> cardPose;
    juce::Image backdrop;
    std::vector<std::uint32_t> backdropPixels;
    bool held = false;
    bool slowSweep = false;
    float cardEnvelope = 0.25f;
    float scopeEnvelope = 0.25f;
    float focusAmount = 0.5f;
    VantorelleProcessor& processor;
    juce::Image screen, phosphor, graticule, scratch, snow;
    juce::Image output;
    bool outputShowsSwitchedOff = false; // the switched-off picture needs no redrawing
    // What the output's pixels are: at zoom 1 the component's; zoomed out, the device
    // pixels of the last paint, glassScale of them per component pixel and starting
    // glassPhase before its origin. A paint that finds another zoom asks for it in
    // wantedScale and wantedPhase, which the next frame takes on.
    float glassScale = 1.0f, wantedScale = 1.0f;
    juce::Point<float> glassPhase, wantedPhase;
    PictureScaler scaler;
    tube::StackedFill stackedColumns;
    // Per phosphor row: whether it held any light when the picture was last composited
    // from it. Nothing draws into the phosphor between compositing and the next fade, and
    // fading leaves a dark row dark, so the fade passes over the rows that are dark.
    std::array<bool, 480> phosphorRowLit;
    std::vector<float> glow, glowTemp, glowLastRows;
    std::vector<std::int32_t> glowShares;
    // Per output pixel, worked out once per size and kept small, since the shading
    // streams through all of them every frame: the picture pixel (or -1 for bare glass,
    // -2 for the cabinet in a rounded corner), and the shading and the glare in 16-bit
    // fixed point.
    std::vector<std::int32_t> warpMap;
    std::vector<std::uint16_t> shade, sheen;
    // Per output row: how many rows of glow cells (four picture rows each) must be lit
    // before it and every row above it can be shaded.
    std::vector<int> cellRowsLitBefore;
    static constexpr float shadeUnit = 1.0f / 65535.0f, sheenUnit = 1.0f / 1024.0f;
    // Per picture pixel, each frame: its colours as seen through soft focus with the
    // glow's share added, 10 bits each in units of litUnit (blue low, red high).
    std::vector<std::uint32_t> litPicture;
    static constexpr float litUnit = 4.0f / 7.0f;
    std::vector<float> workLeft, workRight;
    std::vector<float> heldLeft, heldRight;
    juce::Random random;
    bool powered = false;
    bool onCard = false;
    int channel = 0;
    int graticuleChannel = -1;
    // Per graticule row: where its line pixels start in graticuleMarks and how many there
    // are, or -1 for a row that differs from the background too often to list.
    std::vector<std::pair<int, int>> graticuleRowMarks;
    std::vector<std::int16_t> graticuleMarks;
    juce::uint32 graticuleBackground = 0;
    static constexpr int maxMarksInRow = 64;
    double clock = 0.0;
    double lastTickMs = 0.0;
    int wakesSinceFrame = 0; // of the timer, whose period is known
    double tickCostMs = 0.0;
    double lastTickHeldMs = 0.0; // the message thread's, the window's paint included
    double paintCostMs = 0.0; // what the last paint took, until the next tick counts it
    int frameIntervalMs = 16;
    HelperThread helperThread = HelperThread::whenFramesAreCostly;
    bool helping = false;
    bool wideRows = tube::widerows::available();
    double switchTime = 0.0;
    int pendingChannel = 0;
    bool pendingCard = false;
    bool longSwitch = false;
    float powerLevel = 0.0f;
    int powerDirection = 0;
    double frameSeconds = 1.0 / 60.0;
    double rollTime = 0.0;
    std::array<float, 64> triggerShape {};
    bool triggerShapeValid = false;
    int triggerShapeWindow = 0;
    juce::Array<int> triggers;
    double bannerSeconds = 0.0;
    double readoutSeconds = 0.0;
    double cardTime = 0.0;
    juce::String readout;

    ClockSource clockSource;
    tube::RowSplitter rows;

    // Woken by the window's display refresh as well as by the timer (Tube.cpp says why).
    juce::VBlankAttachment displayRefresh { this, [this] { wakeIfShowing (Waker::displayRefresh); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Tube)
};
