#pragma once

#include "PictureOptions.h"
#include "pixels/PictureScaler.h"

#include <memory>

class Tube;
class VantorelleContent;
class VantorelleProcessor;

/** Puts the tube's current picture into a frame: the tube alone, or inside the front
    of the set with its controls showing the parameters' values, at a zoom, centred on
    a black frame of a given size (or filling a frame of the view's own size). */
class FrameComposer
{
public:
    FrameComposer (const PictureOptions& options, VantorelleProcessor& processor, Tube& tube);
    ~FrameComposer();

    /** The frame for the tube's current picture. */
    const juce::Image& compose();

    /** Readies the frame's two layers for the tube's current picture without putting
        them together, which a video has no need of: background() and tubePicture() at
        tubePosition(). compose() does this too. */
    void prepare();

    /** Everything around the tube (the frame, or the tube's own frame alone). */
    const juce::Image& background() const noexcept { return canvas.isNull() ? *tubeLayer : canvas; }
    const juce::Image& tubePicture() const noexcept { return *tubeLayer; }
    juce::Point<int> tubePosition() const noexcept { return canvas.isNull() ? juce::Point<int>() : tubeOrigin; }

    int width() const;
    int height() const;

    /** Goes up each time the background is drawn afresh (the panel after a parameter
        change); a copy of the frame made at another count must be taken whole. */
    int backgroundVersion() const noexcept { return backgroundDrawings; }

private:
    void drawPanelIfChanged();

    VantorelleProcessor& processor;
    Tube& tube;
    float zoom;
    juce::Image canvas;                         // null when the tube's own frame is the picture
    std::unique_ptr<VantorelleContent> content; // the set's front, for the set view
    std::vector<float> panelDrawnFor;           // the parameter values the panel shows
    std::vector<float> parameterValues;         // the values now, read for each frame
    juce::Point<int> viewOrigin;                // where the view's top left lies in the frame
    juce::Point<int> tubeOrigin;                // the device pixel the scaled tube starts at
    juce::Point<float> tubePhase;
    const juce::Image* tubeLayer = nullptr;     // the tube's picture at the frame's scale
    int backgroundDrawings = 0;
    pixels::PictureScaler scaler;
};
