// The press and release edges of an input.
#include "platform/input_edges.hpp"

namespace platform {

Edge poll_edge(EdgeLatch& latch, bool down) {
    const bool was = latch.held;
    latch.held = down;
    if (down && !was) return Edge::Press;
    if (!down && was) return Edge::Release;
    return Edge::None;
}

}  // namespace platform
