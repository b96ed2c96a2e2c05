#pragma once

namespace game::updateorder {

// The places in a frame of the components whose order matters (Component::UpdateOrder); every
// other component is at 0 and keeps the order it was created in. The touch hub turns the
// fingers into the frame's touch events first; the lead character's steering follows them
// next, so that the crowd, the camera and the rest of order 0 see where the leader is going.
inline constexpr int kTouchHub = -200;
inline constexpr int kSteering = -100;

} // namespace game::updateorder
