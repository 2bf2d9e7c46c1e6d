#pragma once

#include "pixels/RowSplitter.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>

struct CaptureRing;

namespace tube
{
class Snow;

/** A raw parameter value as a step from 0 to highestStep. A host may write anything
    into a raw value: NaN and anything below zero count as the lowest step, anything
    beyond the range as the highest. */
inline int stepOf (float rawValue, int highestStep) noexcept
{
    if (! (rawValue > 0.0f))
        return 0;

    return rawValue >= (float) highestStep ? highestStep : (int) rawValue;
}

enum class Display
{
    wave,
    xy,
    lab
};

/** The parameters the picture reads, as the steps of this frame. */
struct Steps
{
    int size = 0, sweep = 0, bright = 0, focus = 0;
    Display display = Display::wave;

    /** The trace's scale: 2^((size − 4) / 2). */
    float traceGain() const { return std::pow (2.0f, (float) (size - 4) / 2.0f); }
    /** 0 at the softest focus, 1 at the sharpest. */
    float focusAmount() const { return (float) focus / 7.0f; }
};

/** What each stage of a frame is handed: the audio, the parameter steps, the tube's
    clock, the shared random generator and the pictures everybody draws into. A stage
    takes nothing else from the tube, and keeps none of it past its call. */
struct FrameContext
{
    const CaptureRing& capture;
    double sampleRate;      // finite, 1 Hz to 10 MHz, whatever the host reported
    Steps steps;

    double clock;           // seconds the tube has been showing
    double seconds;         // this frame's length, at least 1 ms

    // Every draw from it is made in the order the stages are written, so that a seeded
    // tube draws the same pictures.
    juce::Random& random;

    juce::Image& screen;    // the 640 × 480 picture being built
    juce::Image& scratch;   // a picture a stage may copy `screen` into while it works
    Snow& snow;             // the cells of the interference's snow
    pixels::RowSplitter& rows;
    bool wideRows;          // the per-pixel passes may use the processor's wide vectors
};
} // namespace tube
