#pragma once

namespace app {

// The window's turn in every frame when the game runs in a window: the runner calls
// BeforeFrame, runs the frame (which draws it), then AfterFrame. Headless runs have none.
class FrameHooks {
public:
    virtual ~FrameHooks() = default;
    // Reads the window's events into the input before a frame. `seconds` comes in as the fixed
    // frame time of --fps; a window that plays in real time puts the measured frame time there.
    // False when the window has been closed: the run ends before this frame.
    virtual bool BeforeFrame(float& seconds) = 0;
    // Shows the frame just drawn and keeps the pace.
    virtual void AfterFrame() = 0;
    // Whether frames have the real frame time (then --seconds counts game time, not frames).
    virtual bool realTime() const = 0;
};

} // namespace app
