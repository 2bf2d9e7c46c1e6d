#pragma once

#include "ProcessorFixtures.h"
#include "tube/Tube.h"
#include "tube/effects/ChannelChange.h"
#include "tube/effects/PowerAnimation.h"

#include <cmath>
#include <functional>
#include <memory>

/** Lets the tests read and set the tube's private state and that of its parts (each
    befriends it). */
struct TubeProbe
{
    Tube& tube;

    bool powered() const { return tube.powered; }
    int powerDirection() const { return tube.powerDirection; }
    float powerLevel() const { return tube.powerLevel; }
    int channel() const { return tube.channel; }
    bool onCard() const { return tube.onCard; }
    double switchTime() const { return tube.switchTime; }
    bool longSwitch() const { return tube.longSwitch; }
    double clock() const { return tube.clock; }
    double bannerSeconds() const { return tube.overlays.bannerSeconds; }
    const juce::String& readout() const { return tube.overlays.readout; }
    const juce::Image& backdrop() const { return tube.glass.backdrop; }
    double readoutSeconds() const { return tube.overlays.readoutSeconds; }
    bool held() const { return tube.scope.held(); }
    bool slowSweep() const { return tube.scope.slowSweep; }
    int triggerShapeWindow() const { return tube.scope.trigger.shapeWindow; }
    bool triggerShapeValid() const { return tube.scope.trigger.shapeValid; }
    const std::array<float, 64>& triggerShape() const { return tube.scope.trigger.shape; }
    const juce::Array<int>& triggers() const { return tube.scope.trigger.candidates; }
    double tickCostMs() const { return tube.pacing.tickCostMs; }
    double lastTickHeldMs() const { return tube.pacing.lastTickHeldMs; }
    int frameIntervalMs() const { return tube.pacing.frameIntervalMs(); }
    bool helping() const { return tube.pacing.helping(); }
    bool frameIsDue (double nowMs) const { return tube.pacing.frameIsDue (nowMs, Tube::Waker::timer); }
    bool frameIsDueOnDisplayRefresh (double nowMs) const { return tube.pacing.frameIsDue (nowMs, Tube::Waker::displayRefresh); }
    /** One wake of the frame timer at this time, as if the tube were on screen. */
    void wake (double nowMs) { tube.wake (nowMs, Tube::Waker::timer); }
    /** One wake by the window's display refresh at this time. */
    void wakeOnDisplayRefresh (double nowMs) { tube.wake (nowMs, Tube::Waker::displayRefresh); }
    double cardTime() const { return tube.card.cardTime; }
    double rollTime() const { return tube.card.reception.rollTime; }
    float cardEnvelope() const { return tube.card.chest.envelope; }

    juce::Image& screen() { return tube.screen; }
    /** The phosphor, to read or to draw into from outside the frame loop. */
    juce::Image& phosphor()
    {
        tube.scope.phosphorRowLit.fill (true); // it may be written, and is no longer known to be dark anywhere
        return tube.scope.phosphor;
    }
    const juce::Image& cardCache() const { return tube.card.cardCache; }
    const juce::Image& posedCard() const { return tube.card.posedCard; }
    void poseCard (const testcard::RobotPose& pose) { tube.card.poseCard (pose, tube.rows); }
    /** Makes the next pose be laid onto the whole card, as the first one is. */
    void forgetCardPose() { tube.card.cardPose.reset(); }
    const std::vector<std::int8_t>& grain() const { return tube.card.grain; }
    const std::vector<std::int32_t>& warpMap() const { return tube.glass.map.warp; }
    float shade (size_t pixel) const { return tube.glass.map.shade[pixel] * tube::GlassMap::shadeUnit; }
    float sheen (size_t pixel) const { return tube.glass.map.sheen[pixel] * tube::GlassMap::sheenUnit; }

    void seedRandom (juce::int64 seed) { tube.setNoiseSeed (seed); }

    // State the effects read, set directly.
    void setPower (int direction, float level) { tube.powerDirection = direction; tube.powerLevel = level; }
    void setChannel (int index, bool card) { tube.channel = index; tube.onCard = card; }
    void setLongSwitch (bool isLong) { tube.longSwitch = isLong; }
    void setSwitchTime (double seconds) { tube.switchTime = seconds; }
    void setHeld (bool isHeld) { tube.scope.samples.isHeld = isHeld; }
    void setClock (double seconds) { tube.clock = seconds; }
    void setCardTime (double seconds) { tube.card.cardTime = seconds; }
    void setRollTime (double seconds) { tube.card.reception.rollTime = seconds; }
    void setBannerSeconds (double seconds) { tube.overlays.bannerSeconds = seconds; }
    void setReadout (const juce::String& text, double seconds) { tube.overlays.readout = text; tube.overlays.readoutSeconds = seconds; }
    juce::String bannerText() const { return tube::Overlays::bannerText (tube.channel, tube.onCard); }

    // The picture operations, one at a time on whatever `screen` holds, with the
    // parameters as they stand.
    void drawSnow (float amount) { tube.snow.fall (tube.context(), amount); }
    void rollPicture (int offset, int barHeight, bool flash) { tube::rollPicture (tube.context(), offset, barHeight, flash); }
    void squashPicture (float sx, float sy, float glow) { tube::power::squashPicture (tube.context(), sx, sy, glow); }
    void applyChannelChangeEffects (double s) { tube::channelchange::applyEffects (tube.context(), s, tube.longSwitch); }
    void drawOverlays() { tube.overlays.draw (tube.context(), { tube.channel, tube.onCard, tube.scope.held(), tube.powerDirection < 0 }); }
    void fadePhosphor() { tube.scope.fadePhosphor (tube.context(), false); }
    void buildCardCache() { tube.card.buildCardCache(); }
    juce::Path chestScopePath() { return tube.card.chest.trace (tube.context()); }
    float receptionStrength() { return tube::Reception::disturbanceAt (tube.context(), tube.card.cardTime); }
    void drawReception() { tube.card.reception.spoil (tube.context(), tube.card.cardTime); }
    /** Channel "U"'s picture into `screen`, before the reception spoils it. */
    void drawCardPicture() { tube.card.drawCardPicture (tube.context()); }
    double frameSeconds() const { return tube.frameSeconds; }

    /** Runs only the glass stage on whatever `screen` holds. */
    void shadeScreen() { tube.glass.shade (tube.context(), { tube.powerLevel, tube.powerDirection }, tube.onCard); }
};

/** A processor, a tube on a virtual clock at the design size, and a signal to feed. */
struct TubeFixture
{
    static constexpr int width = 644, height = 483;

    std::unique_ptr<VantorelleProcessor> processor;
    double feedRate; // the rate the audio is fed at, whatever the processor is later told
    double nowMs = 1000.0;
    double extraCostMs = 0.0; // what the governor sees a tick cost
    std::unique_ptr<Tube> tube;
    juce::int64 samplesFed = 0;
    std::function<float (juce::int64, int)> signal = [] (juce::int64, int) { return 0.0f; };

    explicit TubeFixture (double sampleRate = 48000.0, std::function<void (VantorelleProcessor&)> before = {},
                          int tubeWidth = width, int tubeHeight = height)
        : processor (testing_support::makeProcessor (sampleRate, 512)), feedRate (sampleRate)
    {
        if (before)
            before (*processor);
        tube = std::make_unique<Tube> (*processor, [this] { return nowMs + extraCostMs; });
        tube->setSize (tubeWidth, tubeHeight);
    }

    TubeProbe probe() { return { *tube }; }

    void set (const char* id, float plainValue) { testing_support::setPlain (*processor, id, plainValue); }

    void feed (double seconds)
    {
        const auto until = samplesFed + (juce::int64) std::llround (seconds * feedRate);
        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;
        while (samplesFed < until)
        {
            const auto n = (int) std::min<juce::int64> (512, until - samplesFed);
            block.setSize (2, n, false, false, true);
            for (int i = 0; i < n; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    block.setSample (ch, i, signal (samplesFed + i, ch));
            processor->processBlock (block, midi);
            samplesFed += n;
        }
    }

    /** One frame `seconds` after the last, with the audio of that time fed first. */
    void tick (double seconds = 1.0 / 60.0)
    {
        feed (seconds);
        nowMs += seconds * 1000.0;
        tube->tickAt (nowMs);
    }

    void run (double seconds)
    {
        for (double t = 0.0; t < seconds - 1.0e-9; t += 1.0 / 60.0)
            tick();
    }

    void sine (double frequency, float level = 0.5f)
    {
        const auto rate = feedRate;
        signal = [=] (juce::int64 n, int) { return level * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * (double) n / rate); };
    }
};
