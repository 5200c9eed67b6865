#pragma once
// DWShearTransformGlyph: the editing glyph of a shear-transform node. It
// shows the node's box as the quadrilateral the node makes of it and lets
// the user drag one corner (the opposite corner moves the opposite way),
// an edge (its two corners) or all four corners (after a selection with
// flag bit 4, or with the transform tool). The dragged quadrilateral is
// read as the perspective view of a flat rectangle: the corners are pushed
// along their rays from the diagonals' crossing until they form a
// parallelogram, and the translation, angle, two scales and shear that
// place the box on it become the node's six values.
//
// Each drag step writes the values live (no undo); the release writes
// them from the values before the drag as one step "Shear". Drawing only
// draws. A quadrilateral from which no placement follows (three corners
// on a line, parallel diagonals, a zero width, height, scale or slope)
// writes nothing: the node keeps its last good values. The glyph owns its
// editor. Kind 101.

#include <memory>

#include "drawwindow/DWTransformationGlyph.h"
#include "platform/krvlib/Matrix33.h"
#include "platform/krvlib/Vector2.h"
#include "platform/krvlib/Vector3.h"

class DWShearTransformNodeEditor;

class DWShearTransformGlyph : public DWTransformationGlyph {
  public:
    // Takes ownership of editor.
    DWShearTransformGlyph(DWShearTransformNodeEditor* editor, DWFrameEditor* frame_editor,
                          DWNode* node);
    ~DWShearTransformGlyph() override;

    bool inq_scaleable() const override { return true; }
    bool inq_rotateable() const override { return true; }
    bool inq_scale_independant() const override { return true; }
    Vector2 inq_centre() const override;

    // The base bounds, then the corners and the node's values re-read.
    void set_bounds() override;
    // The base's only while the editor is not writing.
    void range_changed(int first, int last) override;
    // A corner within the pick tolerance selects that corner alone; else
    // the nearest edge whose foot falls inside it selects its two corners
    // (1000000 when none).
    double get_selection_distance(const Vector2& p, unsigned type, bool cyclic) override;
    bool do_select(int flags) override;
    void do_draw_self(GraphicCanvasPainter_PBC* painter) override;
    // The dragged quadrilateral; writes nothing.
    void dw_glyph_draw_self(GraphicCanvasPainter_PBC* painter, const Matrix44* m,
                            KRVDrawState state) override;
    // Live: the dragged corners' values go into the tracks unrecorded.
    void dw_glyph_will_drag(const Matrix44& m) override;
    // Release: one step "Shear"; abandoned (null) puts the values before
    // the drag back.
    void dw_glyph_transform(const Matrix44* m) override;

    // Moves the selected corners of quad by m (every corner when whole);
    // one selected corner moves its opposite by the inverse of m (nothing
    // when m cannot be inverted); three selected corners move nothing.
    virtual bool transform_corners(Vector2 quad[4], const Matrix44& m, bool whole);
    // The corner projection, then compute_2d_points. False, writing
    // nothing, when the quadrilateral gives no placement.
    virtual bool compute_3d_points(const Vector2 quad[4], bool record);
    // Drops the depth of the projected corners.
    virtual void process_3d(const Vector3 points[4], Vector2 out[4]);
    // The canonical frame of the parallelogram q, then compute_2d_factors.
    bool compute_2d_points(const Vector2 q[4], bool record);
    // Decomposes the inverse of total into the six values and writes them.
    bool compute_2d_factors(const Matrix33& total, bool record);
    // The crossing of the diagonals; with both vertical, "Trouble line
    // parralell\n" to the error stream and the first diagonal's midpoint.
    Vector2 find_centre(const Vector2 quad[4]) const;
    void clear_selected_corners();

    DWShearTransformNodeEditor* inq_editor() const { return m_editor.get(); }
    const Vector2* inq_corners() const { return m_corners; }
    bool inq_corner_selected(int i) const { return m_selected[i & 3]; }
    // The w factors of the last projection (all 1 for a parallelogram).
    const double* inq_last_w() const { return m_last_w; }
    // The depth of the last projected corners.
    const double* inq_last_depth() const { return m_last_depth; }

  private:
    void read_node();
    // The crossing of the diagonals; false when they are parallel.
    bool diagonal_crossing(const Vector2 quad[4], Vector2& r) const;
    void draw_rect(GraphicCanvasPainter_PBC* painter, const Vector2 quad[4]) const;
    void draw_control_pts(GraphicCanvasPainter_PBC* painter, const Vector2 quad[4]) const;
    bool inq_drawable() const;

    std::unique_ptr<DWShearTransformNodeEditor> m_editor;
    Vector2 m_corners[4];
    Vector2 m_pick_point{0, 0};
    Vector2 m_translate{0, 0};
    double m_z_angle = 0;
    Vector2 m_scale{0, 0};
    double m_shear = 0;
    Vector2 m_centre{0, 0};
    bool m_selected[4] = {false, false, false, false};
    double m_last_w[4] = {0, 0, 0, 0};
    double m_last_depth[4] = {0, 0, 0, 0};
    bool m_live_written = false;
    // While a drag or the glyph's own four writes are under way the values
    // before the drag are kept, whatever re-reads the bounds.
    bool m_in_drag = false;
    bool m_writing = false;
};
