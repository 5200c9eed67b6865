#pragma once
// DWNodeGlyph: the base of every node's glyph in a frame editor's glyph
// hierarchy. It ties a glyph to its DWNode and its DWFrameEditor, draws the
// box that marks the node's area (subclasses say which box and colours),
// draws the node's name tag on the box border and lets the user drag the
// tag along it, answers the pick test, and reports selection to the scene
// editor and the scene-graph window. Its glyph kind (inq_DG_type) is 100.
//
// The glyph's "current instance" is the path from the canvas's camera down
// to it through each glyph's first parent; its transform maps the glyph's
// drawing space (its parent's content space) into canvas units.
//
// A tag drag moves the node's tag position; it records no undo step but
// marks the scene as needing saving, so the new place is not lost without a
// save question.

#include <memory>

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/panelkit/GlyphGroup.h"
#include "platform/panelkit/GlyphInstance.h"

class DataInspector_PBC;
class DWFrameEditor;
class DWNode;
class DWNodeColumnWatcher;
class DWNodeGlyphTag;
class DWSceneEditor;
class KeyCell;

class DWNodeGlyph : public GlyphGroup {
  public:
    // With watch, the glyph watches the node's column and its sub-columns
    // (range_changed).
    DWNodeGlyph(DWFrameEditor* frame_editor, DWNode* node, bool watch);
    ~DWNodeGlyph() override;

    // --- Operations subclasses replace ---
    // Strokes rect (faded in light-box mode) and draws the tag when the tag
    // mode allows.
    virtual void draw_border(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect,
                             const KRVColour& colour);
    virtual bool inq_tag_will_drag() const { return false; }
    virtual void dw_glyph_will_drag(const Matrix44&) {}
    virtual void dw_glyph_draw_self(GraphicCanvasPainter_PBC*, const Matrix44*, KRVDrawState) {}
    virtual void dw_glyph_transform(const Matrix44*) {}
    // The node's column changed from first to last: when the frame editor's
    // frame lies in the range, the render restarts and the glyph resizes.
    virtual void range_changed(int first, int last);
    virtual void set_dw_bounds() = 0;
    virtual BoundingBox inq_dw_bounds() const = 0;
    virtual BoundingBox inq_dw_bounds_no_transform() const = 0;
    virtual KRVColour inq_selected_colour() const = 0;
    virtual KRVColour inq_unselected_colour() const = 0;
    virtual bool use_transformed() const { return true; }
    virtual void change_to_frame(int frame);
    // Whether the box is drawn: not with box mode 2 or without the draw-box
    // flag; with box mode 1 only for a node selected in the scene graph; in
    // light-box mode only for the scene editor's light-box nodes.
    virtual bool inq_should_draw() const;
    // The inspector the glyph offers for the inspector window while its
    // toolkit is active (not owned); none here, and no glyph of the
    // drawing window offers one yet.
    virtual DataInspector_PBC* inq_inspector() const { return nullptr; }

    // --- Glyph ---
    void do_draw_self(GraphicCanvasPainter_PBC* painter, const Matrix44* m,
                      KRVDrawState state) override;
    void do_draw_self(GraphicCanvasPainter_PBC* painter) override;
    // GlyphGroup's bounds widened by the tag's label (as last drawn).
    void set_bounds() override;
    void new_cyclic_selection() override;
    // Not pickable in light-box mode or when already picked in the cycle; 0
    // on the tag's label; else the smallest squared distance to a side of
    // the box whose foot falls strictly inside the side, or 1e100.
    double get_selection_distance(const Vector2& p, unsigned type, bool cyclic) override;
    bool do_select(int flags) override;
    void do_unselect() override;
    int inq_type_last_picked() const override { return m_dragging_tag ? 1 : 0; }
    void transform(const Matrix44* m) override;
    void will_drag(const Matrix44& m) override;
    int inq_DG_type() const override { return 100; }

    // --- Plain members ---
    DWNode* inq_node() const { return m_node; }
    DWFrameEditor* inq_frame_editor() const { return m_frame_editor; }
    DWSceneEditor* inq_scene_editor() const;
    // A new array of the four corners of the box (inq_dw_bounds, or the
    // untransformed box when use_transformed is false): top-right,
    // bottom-right, bottom-left, top-left; zeros for an empty box. The
    // caller deletes it with delete[].
    Vector2* inq_corners() const;
    // The same into corners; answers whether the box is empty.
    bool inq_corners_into(Vector2 corners[4]) const;
    bool inq_show_boxes() const;
    void signal_rerender();
    void signal_rerender_interactive();
    int inq_frame_no() const;
    bool inq_light_box_mode() const;
    void register_active_toolkit(GlyphInstance* instance, KeyCell* cell);
    double inq_z_depth() const { return m_z_depth; }
    void set_z_depth(double depth) { m_z_depth = depth; }
    bool inq_is_dragging_tag() const { return m_dragging_tag; }
    bool inq_tag_hit() const { return m_tag_hit; }
    bool inq_draw_box() const { return m_draw_box; }
    DWNodeGlyphTag* inq_tag() const { return m_tag.get(); }

    // The path from the camera to this glyph through first parents (an
    // instance of nothing when the glyph is under no camera).
    GlyphInstance inq_current_instance() const;
    Matrix44 inq_instance_transform() const;

    // Draws the tag at the node's tag position (moved by m while the tag is
    // dragged), framed in black, highlighted in state 1.
    void do_draw_tag(GraphicCanvasPainter_PBC* painter, const Matrix44* m, KRVDrawState state);
    // Ends a tag drag: with m the tag moves to the point of its old place
    // moved by m.
    void finish_tag_drag(const Matrix44* m);

  protected:
    void set_draw_box(bool on) { m_draw_box = on; }
    // Strokes the rectangle's border in colour, as it stands (no fading,
    // no tag): the editing glyphs' drag feedback.
    static void stroke_rect(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect,
                            const KRVColour& colour);
    // The same for a box whose corners go through m one by one: a turned
    // box is no longer a rectangle.
    static void stroke_box(GraphicCanvasPainter_PBC* painter, const BoundingBox& box,
                           const Matrix44& m, const KRVColour& colour);
    // Whether the tag mode shows this node's tag.
    bool inq_show_tag() const;
    // The node's scene-graph display exists and is selected.
    bool inq_node_display_selected() const;

  private:
    DWNode* m_node;
    DWFrameEditor* m_frame_editor;
    std::unique_ptr<DWNodeColumnWatcher> m_column_watcher;
    double m_z_depth = 0;
    std::unique_ptr<DWNodeGlyphTag> m_tag;
    bool m_tag_hit = false;
    bool m_dragging_tag = false;
    bool m_draw_box = false;
};
