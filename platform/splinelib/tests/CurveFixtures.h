#pragma once
// Curves with known lengths and shapes for the splinelib tests.

#include "platform/krvlib/Vector2.h"
#include "platform/splinelib/Fairing.h"

// The ease curve that starts and ends flat: handles at (0.5, 0) and (0.5, 1).
void make_ease_in_out(Fairing* curve);
// An ease curve that overshoots 1 and comes back: handles at (0.3, 1.6) and
// (0.6, 1.3).
void make_overshoot(Fairing* curve);
// Three points: fast start to (0.5, 0.8), then slow to (1, 1).
void make_three_point(Fairing* curve);

// Restores the process-wide half-frame switch when a test ends.
class HalfFrameGuard {
  public:
    explicit HalfFrameGuard(bool on) { Fairing::set_half_frame(on); }
    ~HalfFrameGuard() { Fairing::set_half_frame(false); }
    HalfFrameGuard(const HalfFrameGuard&) = delete;
    HalfFrameGuard& operator=(const HalfFrameGuard&) = delete;
};
