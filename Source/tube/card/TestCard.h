#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

/** What the static test card (built once) and its live scene (drawn every frame over a
    copy of it) share: where the scene lies on the card, the caption texts and the timing
    of the card's animations. t is the time since channel "U" was entered, in seconds. */
namespace testcard
{
constexpr int width = 640, height = 480;
/** The film grain has one value per card pixel. */
constexpr int grainSize = width * height;

/** Sets a linear (or radial) gradient between two of the card's colour constants. */
inline void fillGradient (juce::Graphics& g, juce::uint32 from, juce::Point<float> start, juce::uint32 to, juce::Point<float> end, bool radial = false)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (from), start, juce::Colour (to), end, radial));
}

/** The card's central disc, centre (320, 232), radius 208. */
inline juce::Path discOutline()
{
    juce::Path p;
    p.addEllipse (112.0f, 24.0f, 416.0f, 416.0f);
    return p;
}

/** Scene space: the chalkboard, the robot and the doll are drawn at half the card's
    scale; scene point (314, 236) lands on card point (320, 259). */
inline juce::AffineTransform sceneToCard()
{
    return juce::AffineTransform::translation (-314.0f, -236.0f).scaled (2.0f).translated (320.0f, 259.0f);
}

/** Robot space: the robot stands 34 scene units to the right of where it is drawn. */
inline juce::AffineTransform robotToScene() { return juce::AffineTransform::translation (34.0f, 0.0f); }

constexpr std::array<const char*, 4> captions {
    "PLEASE DO NOT ADJUST YOUR SET",
    "NORMAL SERVICE WILL BE RESUMED SHORTLY",
    "DORIS HAS PUT THE KETTLE ON",
    "SORRY FOR THE INTERRUPTION",
};

/** Each caption stays 3.5 s; they cycle in table order from the first on every entry. */
inline int captionIndex (float t) { return (int) std::fmod (std::floor (t / 3.5f), 4.0f); }

/** Where a caption starts so that its lit extent (12n − 2 pixels at dot size 2) is centred. */
inline float captionX (const juce::String& text) { return 320.0f - (12.0f * (float) text.length() - 2.0f) / 2.0f; }

/** The fourth cross on the board shows for 2/3 s and hides for 2/3 s. */
inline bool fourthCrossShown (float t) { return std::fmod (std::floor (1.5f * t), 2.0f) == 1.0f; }

/** A screw head of the robot: a dark disc of 2.8 with a glint, its bounds' top left at p. */
inline void screwHead (juce::Graphics& g, juce::Point<float> p)
{
    g.setColour (juce::Colour (0xff3a4047));
    g.fillEllipse (p.x, p.y, 2.8f, 2.8f);
    g.setColour (juce::Colour (0x8cffffff));
    g.fillEllipse (p.x + 0.4f, p.y + 0.3f, 1.2f, 1.0f);
}

/** The robot's animated state at t. */
struct RobotPose
{
    int bob;                 // scene units added to the head's y, −2 … 2
    bool lampOn;             // on for half of every second
    bool eyesOpen;           // closed for 0.12 s every 3.7 s
    bool crossShown;         // the fourth cross on the board, which the raised hand draws
    juce::Point<float> hand; // raised towards the board while the fourth cross shows

    bool operator== (const RobotPose& other) const
    {
        return bob == other.bob && lampOn == other.lampOn && eyesOpen == other.eyesOpen
               && crossShown == other.crossShown && hand == other.hand;
    }
};

RobotPose robotPoseAt (float t);

/** What a change of the robot's pose can touch on the card, in card pixels: its head,
    lamp and free arm, the fourth cross and the colour bars the lamp reaches into. */
inline const juce::Rectangle<int> poseArea { 120, 48, 210, 252 };

/** What the live scene draws on every frame, in card pixels: the oscilloscope on the
    robot's chest and the steam over its mug. It lies wholly inside the disc, between the
    colour bars and the grey scale, and nothing of the pose reaches into it. */
inline const juce::Rectangle<int> chestArea { 156, 256, 84, 72 };

/** Draws the static card: the grey field with its grid and gratings, and the disc with
    its colour bars, grey scale and little scene (the robot without its head and free
    arm, which the live scene draws). Then fills `grain` with the film grain of the
    disc, one value per card pixel, from the same generator. */
juce::Image drawStaticCard (std::vector<std::int8_t>& grain);

/** Drawing routines of the card shared by its static image and its live scene. A chalk
    stroke takes 24 values from the generator it is given. */
void chalkLine (juce::Graphics& g, juce::Random& generator, juce::Point<float> from, juce::Point<float> to, float thickness);
/** The eight colour bars across the top of the card's disc, in card space. */
void colourBars (juce::Graphics& g);

/** How clear the reception is at t: 0 while disturbed, rising to 1 over 0.35 s during a
    clear spell of 1.2 to 2.4 s that starts somewhere in 3.5 … 6.5 s of every 9 s. */
double clearSpell (double t);
} // namespace testcard
