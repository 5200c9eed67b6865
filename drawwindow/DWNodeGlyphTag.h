#pragma once
// DWNodeGlyphTag: the name tag of a node glyph, placed on the border of the
// glyph's box. The tag's place is kept on the node (CNode::inq_dw_tag_pos):
// a number in [0, 4) whose whole part names a side of the box and whose
// fraction is the place along it. With the box's corners in the order
// top-right, bottom-right, bottom-left, top-left (C0 to C3), side a runs
// from C[a] to C[a+1]: 0 the right side downwards, 1 the bottom leftwards,
// 2 the left side upwards, 3 the top rightwards.
//
// Positions read from files may lie outside [0, 4): the side is clamped to
// 0..3 (4.5 is side 3 at 0.5, -0.25 side 0 at 0.75) and a position that is
// not a finite number counts as 0.

#include "drawwindow/DWTagLabel.h"
#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/Matrix44.h"
#include "platform/krvlib/Vector2.h"

class DWNodeGlyph;
class GraphicCanvasPainter_PBC;

class DWNodeGlyphTag {
  public:
    explicit DWNodeGlyphTag(DWNodeGlyph* glyph);
    DWNodeGlyphTag(const DWNodeGlyphTag&) = delete;
    DWNodeGlyphTag& operator=(const DWNodeGlyphTag&) = delete;

    // --- Geometry on a box given by its four corners (see above) ---
    // The side index (0..3) and the fraction along it of a position.
    static void split_position(double pos, int* side, double* fraction);
    // The point of a position; (0, 0) for an empty box.
    static Vector2 point_of(const Vector2 corners[4], bool empty, double pos);
    // The position of the point nearest q on the border: for each side the
    // foot of q, its parameter clamped to [0, 0.99999], the nearest side
    // winning (the first on a tie). 0 for an empty box.
    static double position_of(const Vector2 corners[4], bool empty, const Vector2& q);
    // Which way the label extends from a point of the position's side, for
    // a box seen through the given transform (so that the label stands
    // outside the box, even when the box is mirrored).
    static int quadrant_of(const Vector2 corners[4], double pos, const Matrix44& to_canvas);

    // Draws the tag of the glyph's node at position pos (the point of pos
    // is moved by m first, when given), framed in frame_colour, or
    // highlighted.
    void draw(GraphicCanvasPainter_PBC* painter, double pos, const Matrix44* m,
              const KRVColour& frame_colour, bool highlighted);

    DWTagLabel& inq_label() { return m_label; }
    const DWTagLabel& inq_label() const { return m_label; }
    DWNodeGlyph* inq_glyph() const { return m_glyph; }

  private:
    DWNodeGlyph* m_glyph;
    DWTagLabel m_label;
};
