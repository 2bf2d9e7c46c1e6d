#pragma once

#include "ChestScope.h"
#include "Reception.h"
#include "TestCard.h"
#include "tube/FrameContext.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <optional>
#include <vector>

struct TubeProbe;

namespace tube
{
/** Channel "U": the broadcast test card with its little animated scene, a rotating
    caption and weak reception.

    The static card is drawn the first time the channel shows. The robot's head, lamp
    and free arm, and the cross it draws on the board, change only a few times a second;
    they are drawn into a copy of the card, the posed card, when the pose changes. A frame
    then copies the posed card with moving film grain, draws the scope on the robot's
    chest and the steam over its mug, the caption, and lets the reception spoil it. */
class TestCardChannel
{
public:
    /** The channel was entered: its animations start again, disturbed. */
    void enter() noexcept { cardTime = 0.0; }
    /** The channel has shown for `seconds` more. */
    void advance (double seconds) noexcept { cardTime += seconds; }

    /** Channel "U"'s picture into the frame's screen. */
    void draw (const FrameContext& frame);

private:
    friend struct ::TubeProbe; // lets tests look inside

    void buildCardCache();
    /** The card with its live scene, before the reception spoils it. */
    void drawCardPicture (const FrameContext& frame);
    void poseCard (const testcard::RobotPose& pose, pixels::RowSplitter& rows);
    void drawChestScene (const FrameContext& frame, float t, int grainOffset);
    void copyWithGrain (const juce::Image::BitmapData& source, const juce::Image::BitmapData& dest, int grainOffset, pixels::RowSplitter& rows) const;
    void drawCaption (juce::Image& screen) const;

    juce::Image cardCache;         // the static card; null until the channel first shows
    std::vector<std::int8_t> grain;
    // The card in the robot's last pose, its disc toned; null until the channel shows.
    juce::Image posedCard;
    std::optional<testcard::RobotPose> cardPose;
    ChestScope chest;
    Reception reception;
    double cardTime = 0.0;         // since the channel was entered
};
} // namespace tube
