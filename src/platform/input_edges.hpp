// The edge of a key or button, one rule for every screen: a latch remembers whether the input
// was down when last polled, and each poll gives the press or the release it sees.
#pragma once

namespace platform {

enum class Edge { None, Press, Release };

struct EdgeLatch {
    bool held = false;  // down at the last poll
};

// Press on the first poll that sees the input down, Release on the first that sees it up after
// that, None otherwise; the latch then holds what this poll saw. Poll a latch once a frame.
Edge poll_edge(EdgeLatch& latch, bool down);
inline bool pressed(EdgeLatch& latch, bool down) { return poll_edge(latch, down) == Edge::Press; }
inline bool released(EdgeLatch& latch, bool down) { return poll_edge(latch, down) == Edge::Release; }

}  // namespace platform
