#pragma once
// FairingShapes: the ready-made ease-curve shapes of the curve editor and
// the flip, all working on a Fairing in its unit square.
//
// Every shape runs from (0, 0) to (1, 1) and never decreases; the control
// points and handles of each are listed in docs/curves.md. A shape replaces
// the curve's control points (key links and selection go with them); the
// number between, the sample rate and the multiple and marked flags stay.

#include "platform/krvlib/KRVString.h"

class Fairing;

class FairingShapes {
  public:
    // The preset codes of the timing page; 13 and 14 open panels.
    enum Code {
        Linear = 1,
        Slowin = 2,
        Slowout = 3,
        SlowoutSlowin = 4,
        SlowoutToLinear = 5,
        LinearToSlowin = 6,
        SlowoutFlatSlowin = 7,
        OscillatePanel = 13,
        EasePanel = 14
    };

    // Limits of the panels' values; values beyond them are taken as the
    // nearest limit.
    static constexpr int kMinCycles = 1;
    static constexpr int kMaxCycles = 50;

    // The name the timing page lists a code under ("Slowout  Slowin" has two
    // spaces); empty for a code that is not a preset or a panel.
    static KRVString preset_name(int code);

    // Gives the curve the shape of preset code 1 to 7. False, and the curve
    // untouched, for null or any other code.
    static bool apply_preset(int code, Fairing* curve);

    // An eased curve: ease_out (0 to 1) slows the start, ease_in (0 to 1) the
    // arrival. 0 and 0 is "Linear", 1 and 1 is "Slowout  Slowin". Amounts
    // outside 0 to 1 (or not finite) are taken as the nearest end (NaN as 0).
    static void apply_ease(Fairing* curve, double ease_out, double ease_in);

    // A pulsing curve: the speed swings `cycles` times between 1 - amplitude
    // and 1 + amplitude of the linear speed, so the value never goes back;
    // amplitude 1 stops for an instant at the end of every cycle. cycles
    // is held to kMinCycles..kMaxCycles and amplitude to 0..1.
    static void apply_oscillation(Fairing* curve, int cycles, double amplitude);

    // Turns the curve half a turn about (0.5, 0.5): a point at (x, y) goes to
    // (1 - x, 1 - y), the order of the points is reversed and each point's
    // handles change places, so a slow start becomes a slow arrival. Key
    // links go with their points; the selection is cleared.
    static void flip(Fairing* curve);
};
