/*
 * Calls a component's mouse handlers directly with hand-built juce::MouseEvents. It keeps the
 * press point, the click count and whether any drag left the press point, so that each drag and
 * release event built after a press carries them. Wheel events are always aimed at the component's
 * centre.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testing_support
{
/** Drives a component with real JUCE mouse events, in the order JUCE's own mouse input
    delivers them, at positions in the component's own coordinates. */
class PanelMouse
{
public:
    explicit PanelMouse (juce::Component& target) : component (target) {}

    // Each press starts a new gesture: it records the press point and click count and clears the
    // moved flag.
    void press (float x, float y, int clicks = 1)
    {
        downAt = { x, y };
        clickCount = clicks;
        moved = false;
        component.mouseDown (event ({ x, y }));
    }

    void dragTo (float x, float y)
    {
        // Once a drag point differs from the press point, the flag stays set until the next press,
        // even if the mouse comes back.
        moved = moved || juce::Point<float> (x, y) != downAt;
        component.mouseDrag (event ({ x, y }));
    }

    // Without coordinates, the release happens where the press did.
    void release() { release (downAt.x, downAt.y); }

    void release (float x, float y) { component.mouseUp (event ({ x, y })); }

    void click (float x, float y)
    {
        press (x, y);
        release (x, y);
    }

    /** Press, release, press again with a double-click, release. */
    void doubleClick (float x, float y)
    {
        // The second press uses a click count of 2, and the double-click handler runs between that
        // press and its release.
        click (x, y);
        press (x, y, 2);
        component.mouseDoubleClick (event ({ x, y }));
        release (x, y);
    }

    void wheel (float deltaY, bool smooth, float deltaX = 0.0f)
    {
        juce::MouseWheelDetails details;
        details.deltaX = deltaX;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = smooth;
        details.isInertial = false;
        // Only the delta and the smoothness vary; reversed and inertial scrolling are always off.
        component.mouseWheelMove (event (component.getLocalBounds().getCentre().toFloat()), details);
    }

private:
    juce::MouseEvent event (juce::Point<float> position) const
    {
        const auto now = juce::Time::getCurrentTime();
        // Both the event time and the mouse-down time are the current time. The mouse-down
        // position is the last press point, or (0, 0) before any press.
        return { juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys(),
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, &component, &component, now, downAt, now, clickCount, moved };
    }

    juce::Component& component;
    juce::Point<float> downAt;
    int clickCount = 1;
    bool moved = false;
};
} // namespace testing_support
