/*
 * A stepped knob over the integer values of its parameter's range, from minimum through count
 * positions. The callback stores the raw value, and currentIndex rounds it to a step. setIndex
 * clamps, skips an unchanged step, writes the value and reports a readout. A drag is one gesture,
 * begun on mouseDown and ended on mouseUp, with each step sent as part of it. A double click and
 * each wheel step send their own complete gestures. paint spreads the steps over 270° with the
 * first at −135°.
 */
#include "StepKnob.h"

#include "ControlColours.h"
#include "KnobArt.h"
#include "WheelSteps.h"

#include <algorithm>
#include <cmath>

namespace controls
{
namespace
{
// Major ticks are the shared orange at alpha 0xe6.
const juce::Colour majorTick = orange.withAlpha ((juce::uint8) 0xe6);
const juce::Colour minorTick { 0xff8a8274 };
const juce::Colour bodyLight { 0xff3d3c3a };
const juce::Colour bodyDark { 0xff070707 };
const juce::Colour sheen { 0x12ffffff };
const juce::Colour pointer { 0xfff3ecdc };
const juce::Colour capBase { 0xff141414 };
const juce::Colour glint { 0xd9ffffff };
const juce::Colour capRim { 0x59ffffff };

/** The point at `radius` and `degrees` clockwise from straight up. */
juce::Point<float> polar (juce::Point<float> centre, float radius, float degrees)
{
    // Degrees run clockwise from straight up, so x uses sin and y uses −cos.
    const auto a = juce::degreesToRadians (degrees);
    return { centre.x + radius * std::sin (a), centre.y - radius * std::cos (a) };
}

void drawRadialLine (juce::Graphics& g, juce::Point<float> centre, float degrees, float from, float to, float thickness)
{
    g.drawLine ({ polar (centre, from, degrees), polar (centre, to, degrees) }, thickness);
}
} // namespace

StepKnob::StepKnob (juce::RangedAudioParameter& parameter, const juce::String& labelText)
    : param (parameter),
      label (labelText),
      attachment (parameter, [this] (float newValue) { value = newValue; repaint(); })
{
    const auto& range = parameter.getNormalisableRange();
    // The range ends are truncated to integers. Example: −3 to 3 gives minimum −3 and count 7, and
    // 0 to 10 gives count 11.
    minimum = (int) range.start;
    count = (int) (range.end - range.start) + 1;

    attachment.sendInitialUpdate();
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

StepKnob::~StepKnob() = default;

// Example: value 2.6 with minimum 0 gives index 3.
int StepKnob::currentIndex() const noexcept { return roundHalfAway (value) - minimum; }

void StepKnob::setIndex (int index, bool completeGesture)
{
    attachment.readParameter();
    // Clamps to the knob's steps; with count 0 or 1 this can only be 0.
    index = juce::jlimit (0, std::max (count - 1, 0), index);
    // An unchanged step sends nothing and makes no readout, so drag events within one step are
    // ignored.
    if (index == currentIndex())
        return;

    const auto newValue = (float) (index + minimum);
    if (completeGesture)
        attachment.setValueAsCompleteGesture (newValue);
    else
        attachment.setValueAsPartOfGesture (newValue);

    if (onReadout)
        onReadout (label.toUpperCase() + " " + param.getText (param.convertTo0to1 (newValue), 32).toUpperCase());
}

void StepKnob::mouseDown (const juce::MouseEvent& e)
{
    attachment.readParameter();
    dragStartY = e.position.y;
    // Drags are measured from this step and starting point, so each drag event sets an absolute
    // step rather than adding to the last.
    dragStartIndex = currentIndex();
    attachment.beginGesture();
}

void StepKnob::mouseDrag (const juce::MouseEvent& e)
{
    // The whole range takes the same travel on every knob with up to ten positions, so a
    // knob with few positions does not feel twitchy.
    const auto travel = (float) std::max (count * 14, 140);
    const auto steps = roundHalfAway ((float) (count - 1) * (dragStartY - e.position.y) / travel);
    setIndex (dragStartIndex + steps, false);
}

void StepKnob::mouseUp (const juce::MouseEvent&) { attachment.endGesture(); }

void StepKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    // The default is stored normalised, so it is converted back to the parameter's own units
    // before it becomes a step.
    const auto defaultValue = param.convertFrom0to1 (param.getDefaultValue());
    setIndex (roundHalfAway (defaultValue) - minimum, true);
}

void StepKnob::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Movement too small to mean anything never turns the knob, even from a notched wheel.
    if (std::abs (wheel.deltaX + wheel.deltaY) < 0.0001f)
        return;

    if (const auto step = wheelStep (wheelAccum, wheel))
        setIndex (currentIndex() + step, true);
}

void StepKnob::paint (juce::Graphics& g)
{
    g.addTransform (juce::AffineTransform::scale (artScale));

    const auto w = (float) getWidth() / artScale;
    const auto h = (float) getHeight() / artScale;
    const juce::Point<float> centre { w / 2.0f, h / 2.0f };
    const auto radius = w / 2.0f - 1.5f;
    // At least 1, so a knob with one position does not divide by zero.
    const auto steps = (float) std::max (count - 1, 1);
    // Index 0 is at −135° and the last at +135°. Example: count 11 gives 27° a step, with index 5
    // straight up.
    const auto angleOf = [steps] (int index) { return (float) index * 270.0f / steps - 135.0f; };

    // Ticks round the scale: the ends (and zero on a range through it) stand out.
    const auto zeroIndex = minimum < 0 ? -minimum : -1;
    for (int i = 0; i < count; ++i)
    {
        if (i == 0 || i == count - 1 || i == zeroIndex)
        {
            g.setColour (majorTick);
            drawRadialLine (g, centre, angleOf (i), radius - 2.6f, radius + 2.0f, 1.3f);
        }
        else
        {
            g.setColour (minorTick);
            drawRadialLine (g, centre, angleOf (i), radius - 1.6f, radius + 1.0f, 0.9f);
        }
    }

    knobart::dropShadow (g, centre.translated (0.0f, 2.5f), { 19.1f, 18.2f, 17.3f, 16.4f, 15.5f });

    g.setGradientFill (juce::ColourGradient (bodyLight, centre.x - 6.0f, centre.y - 8.0f,
                                             bodyDark, centre.x + 4.0f, centre.y + 10.0f, true));
    knobart::fillDisc (g, centre, 15.5f);

    knobart::rimLight (g, centre, 14.6f);

    g.setColour (sheen);
    g.fillEllipse (centre.x - 11.625f, centre.y - 13.175f, 15.5f, 8.525f);

    // The pointer shows whole steps only, whatever value the host wrote.
    g.setColour (pointer);
    // Drawn before the cap, which covers it out to radius 10.5, so only the part from 10.5 to 13.9
    // shows.
    drawRadialLine (g, centre, angleOf (currentIndex()), 10.7f, 13.9f, 2.2f);

    g.setColour (capBase);
    knobart::fillDisc (g, centre, 10.5f);

    g.setGradientFill (knobart::bandedGradient ({ { 0.0, juce::Colour (0xfff7f7f5) }, { 0.3, juce::Colour (0xffdedede) },
                                                { 0.48, juce::Colour (0xff9a9996) }, { 0.56, juce::Colour (0xff3e3d3b) },
                                                { 0.72, juce::Colour (0xff7d7c78) }, { 1.0, juce::Colour (0xffd9d9d6) } },
                                               { centre.x, centre.y - 9.5f }, { centre.x, centre.y + 9.5f }));
    knobart::fillDisc (g, centre, 9.5f);

    g.setColour (glint);
    g.fillEllipse (centre.x - 5.0f, centre.y - 6.5f, 4.5f, 2.6f);

    g.setColour (capRim);
    g.drawEllipse (centre.x - 8.9f, centre.y - 8.9f, 17.8f, 17.8f, 0.6f);
}
} // namespace controls
