#pragma once
// FrameNumberFormat: how a frame-number track writes frame numbers (the
// exposure-sheet window labels them "Frames", "Feet-Frames", "Feet'Frames",
// "Frames 1- 16" and "Time"). Stored as its number; other numbers write an
// empty text.

enum FrameNumberFormat : int {
    frame_format_frames = 1,       // 35
    frame_format_feet_frames = 2,  // 2- 3 (16 frames a foot)
    frame_format_feet_quote = 3,   // 2' 3
    frame_format_in_foot = 4,      // 3 (1 to 16 within the foot)
    frame_format_time = 5,         // 0: 1.11 (minutes: seconds.frames, 24 a second)
};
