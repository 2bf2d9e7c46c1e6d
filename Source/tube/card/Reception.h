#pragma once

#include "tube/FrameContext.h"

struct TubeProbe;

namespace tube
{
/** Channel "U" is received weakly: its lines wobble, a ghost of the picture trails 18
    pixels to the right, a haze and a dark hum bar drift over it, snow falls, and now and
    then the picture rolls. For a second or two in every nine seconds the reception
    clears. */
class Reception
{
public:
    /** How disturbed the reception is `cardTime` seconds after channel "U" was entered,
        0 (clear) to 1; a little different on every frame. Takes one draw of the frame's
        generator. */
    static float disturbanceAt (const FrameContext& frame, double cardTime);

    /** Spoils the card on the frame's screen as the reception at `cardTime` does. */
    void spoil (const FrameContext& frame, double cardTime);

private:
    friend struct ::TubeProbe; // lets tests look inside

    double rollTime = 0.0; // what is left of a running roll event
};
} // namespace tube
