#pragma once
// FairingDisplayer: draws a key's ease curve in the exposure sheet, inside
// the key's inbetween box (the rows between the key and the next key).
//
// Time runs down the rows and the value across: the key's value is at the
// box's left edge and the next key's at its right edge, mirrored (next key
// at the left) when the values decrease. Inbetween row d of a curve with n
// inbetweens (1 <= d <= n) shows the curve at its own time d / (n + 1) at
// the row's middle, so the box, which runs from the top of the first row to
// the bottom of the last, holds the curve from half a row after the key to
// half a row before the next key. With frame marks on, each row also gets a
// short dash across the curve at the value the frame actually takes (its
// sample rate held), so held drawings show as repeated dashes; a dash at
// the box's edge is cut at the edge.
//
// The curve, and the dashes, are one path stroked in the painter's current
// colour and line width, clipped to the box; a curve marked multiple
// (standing for several keys) is drawn halfway to white. A curve without
// inbetweens (n = 0) is drawn whole, stretched over the box, without marks.
// Nothing is drawn for a null curve, a box of no width or height, or a
// canvas that is not drawing (outside GraphicCanvas_PBC::display).

#include "platform/krvlib/KRVRectangle.h"

class Fairing;
class GraphicCanvas_PBC;
class GraphicCanvasPainter_PBC;

class FairingDisplayer {
  public:
    // The whole curve in the inbetween box `rect` (canvas units), through
    // the canvas's painter.
    static void draw_self(const Fairing* curve, const KRVRectangle& rect, GraphicCanvas_PBC* canvas,
                          bool mark_frames, bool increasing);
    // The part of the curve for a key scrolled off the top: `rect` starts at
    // inbetween row `offset` (the first row still shown, `offset` rows below
    // the key's own row) and runs to the last inbetween row; rows 1 to
    // offset - 1 are not drawn. An offset below 1 draws the whole curve; one
    // beyond the last inbetween row draws nothing.
    static void draw_last_part(const Fairing* curve, const KRVRectangle& rect,
                               GraphicCanvas_PBC* canvas, int offset, bool mark_frames,
                               bool increasing);
    // The same with a painter given directly: the rows from first_row to the
    // last inbetween row fill `rect`.
    static void draw_rows(const Fairing* curve, const KRVRectangle& rect,
                          GraphicCanvasPainter_PBC* painter, int first_row, bool mark_frames,
                          bool increasing);
};
