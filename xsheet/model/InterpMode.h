#pragma once
// InterpMode: how a key governs the frames after it up to the next key.

enum InterpMode {
    // The frames up to the next key show inbetweens blended along the key's
    // ease curve (a key without a next key holds instead).
    interp_inbetween = 0,
    // The key's value is held over the following frames.
    interp_hold = 1,
    // The key shows only at its own frame.
    interp_single_frame = 2,
};
