#pragma once
// DWTransformTool: the drawing window's scale tool (tool 5, cursor 3) and
// rotate tool (tool 6, cursor 2). It scales or rotates the selected
// transformation glyph (DWTransformationGlyph, glyph kind 101) by dragging
// around the glyph's centre: it tells the glyph what it is doing and its
// current factors or angle, and drags the glyph's instance with the
// matrix. What the drag does to the node is the glyph's and its editor's;
// the tool records nothing itself.
//
// Target: when the tool is selected and at each press, the last instance
// in the main selection whose glyph is of kind 101 and scaleable (scale
// tool) or rotateable (rotate tool). Without one the tool does nothing.
// The glyph's centre is taken into canvas units through the instance. A
// target whose glyph has left the selection (the frame's glyphs were
// rebuilt) is dropped.
//
// Scale modes: 0 uniform, 1 directional (along the pointer's direction
// from the centre), 2 stretch-and-squash (x by r, y by 1/r). Shift picks
// 1 and Meta 2 for a glyph that scales x and y apart; anything else 0.
//
// Snapping, unless Alt (modifier 8) is held: a scale drag whose distance
// from the centre is within 5 units of the start distance changes nothing;
// a rotate position within the pick tolerance of the line through the
// centre and the start point turns by exactly 0 or pi, of its
// perpendicular by exactly +-pi/2. Always: a pointer within the pick
// tolerance of the centre turns by 0, and a ratio within 1e-6 of 1 scales
// by nothing.

#include <memory>

#include "platform/krvlib/Matrix44.h"
#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/GlyphTool.h"

class DWTransformationGlyph;
class GlyphInstance;

class DWTransformTool : public GlyphTool {
  public:
    DWTransformTool(GlyphToolkit* toolkit, bool rotate);
    ~DWTransformTool() override;

    bool try_snap_to_start_pos(Vector2& p) override;
    bool try_snap_to_graphics(Vector2& p) override;
    void do_mouse_down(const KRVMouseEvent* event) override;
    void do_mouse_dragged(const KRVMouseEvent* event) override;
    void do_mouse_up(const KRVMouseEvent* event) override;
    void do_tool_selected() override;
    void do_tool_unselected() override;
    void do_modifiers_changed(const KRVKeyEvent* event) override;
    // The dragged glyph's box in grey and its preview.
    void draw_self(GraphicCanvasPainter_PBC* painter) override;

    // One drag step: fill the matrix (and the scale or angle) for the
    // event; answer whether the step changes anything.
    virtual bool compute_scale_transform(const KRVMouseEvent* event);
    virtual bool compute_rotate_transform(const KRVMouseEvent* event);

    GlyphInstance* inq_target() const { return m_target.get(); }
    DWTransformationGlyph* inq_target_glyph() const { return m_target_glyph; }
    const Vector2& inq_scale() const { return m_scale; }
    double inq_angle() const { return m_angle; }
    bool inq_snapped() const { return m_snapped; }
    bool inq_dragging() const { return m_dragging; }
    const Matrix44& inq_matrix() const { return m_matrix; }
    int inq_scale_mode() const { return m_scale_mode; }
    const Vector2& inq_centre() const { return m_centre; }
    bool inq_rotate() const { return m_rotate; }

  private:
    void step(const KRVMouseEvent* event);
    // Whether the target's glyph is still selected (so still alive).
    bool target_alive() const;
    // The squared pick tolerance in canvas units.
    double tolerance2() const;

    std::unique_ptr<GlyphInstance> m_target;
    DWTransformationGlyph* m_target_glyph = nullptr;
    Vector2 m_scale{1, 1};
    double m_angle = 0;
    bool m_first_move = true;
    bool m_dragging = false;
    bool m_snapped = false;
    Vector2 m_start;
    Matrix44 m_matrix;
    int m_scale_mode = 0;
    Vector2 m_centre;
    bool m_rotate;
};
