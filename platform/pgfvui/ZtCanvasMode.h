#pragma once
// ZtCanvasMode: the display modes of the drawing canvases, what each tool
// class accepts, and the colours the modes and highlights draw with.
//
//   1 see-thru   paint at 50 % under the lines
//   2 draft      the greyscale only (browser thumbnails)
//   3 final      the composition rule; clear is transparent
//   4 fix        the greyscale at 30 %, line pixels solid in their ink colour
//   5 ink        lines in their ink colours over the paint at 30 %
//   6 paint      the composition rule over white
//   7 track      mode 6, over the previous drawing
//   8 check      mode 6, unpainted paint in the highlight colour
//   9 line test  the lines only, in their ink colours
#include "platform/krvlib/KRVColour.h"

namespace ZtCanvasMode {

constexpr int see_thru = 1;
constexpr int draft = 2;
constexpr int final_look = 3;
constexpr int fix = 4;
constexpr int ink = 5;
constexpr int paint = 6;
constexpr int track = 7;
constexpr int check = 8;
constexpr int line_test = 9;
constexpr int first_mode = 1;
constexpr int last_mode = 9;

inline bool is_mode(int mode) {
    return mode >= first_mode && mode <= last_mode;
}

// Whether a tool of the class flags may work in the mode: a tool that is of
// several classes needs a mode every one of them accepts; a tool of none
// accepts every mode.
inline bool class_accepts(int mode, bool ink_class, bool line_class, bool paint_class,
                          bool markup_class) {
    if (!is_mode(mode)) {
        return false;
    }
    const unsigned bit = 1u << mode;
    constexpr unsigned ink_modes =
        (1u << 1) | (1u << 2) | (1u << 3) | (1u << 5) | (1u << 8) | (1u << 9);
    constexpr unsigned paint_modes =
        (1u << 1) | (1u << 2) | (1u << 3) | (1u << 6) | (1u << 7) | (1u << 8);
    constexpr unsigned line_modes = (1u << 1) | (1u << 4) | (1u << 6) | (1u << 7) | (1u << 8);
    constexpr unsigned markup_modes = (1u << 2) | (1u << 3) | (1u << 6);
    return (!ink_class || (ink_modes & bit)) && (!line_class || (line_modes & bit)) &&
           (!paint_class || (paint_modes & bit)) && (!markup_class || (markup_modes & bit));
}

// Whether the mode edits ink (its tools act on lines rather than paint).
inline bool ink_not_paint(int mode) {
    return mode == fix || mode == ink;
}
// Whether notes and arrows show in the mode.
inline bool shows_markup(int mode) {
    return is_mode(mode) && mode != line_test;
}

// The highlight colour: unpainted paint in check mode, and the region
// highlights.
inline KRVColour highlight_colour() {
    return KRVColour(1.0, 0.5, 0.0);
}

}  // namespace ZtCanvasMode
