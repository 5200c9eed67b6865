#pragma once
// DWPathEditGlyph: the common base of the editing glyphs of moving nodes
// (transform, camera and translate). It drags the node's position with the
// select tool, and while the node's move column is in path mode it shows
// the path (one DWPathCurveGlyph per segment of the path editor's copy and
// the key-frame labels, under a DWInverterGlyph) and offers the path
// toolkit for editing inside the glyph. While the path is shown, dragging
// the body moves nothing.
//
// Position drags: each drag step writes the moved position live
// (unrecorded, and only for a move of 0.01 or more); the release writes
// it once more, recorded, from the position before the drag. A release
// reported twice in one gesture moves the node once: the count of releases
// is reset when a drag step starts a gesture, never by painting, as Qt
// paints when it likes.
//
// Subclasses give the path editor, node editor and pick type, set their
// own fields, then call set_up() from their constructor. A root-space glyph
// (the camera's) keeps its path in root space, draws its untransformed box
// and takes no position drags.

#include "drawwindow/DWTransformationGlyph.h"
#include "platform/krvlib/Vector2.h"

class DWInverterGlyph;
class DWKeyMarkerGlyph;
class DWNodeEditor;
class DWPathSubNodeEditor;
class DWPathToolkit;
class SquidgeSet;

class DWPathEditGlyph : public DWTransformationGlyph {
  public:
    DWPathEditGlyph(DWFrameEditor* frame_editor, DWNode* node, bool root_space);
    ~DWPathEditGlyph() override;

    // Reactions to the node editor's update codes: 3 the path's shape
    // changed, 6 before and 5 after segments come or go, 1 the node's
    // tracks changed (6, 5, then the position is read again).
    virtual void path_edited();
    virtual void path_going();
    virtual void path_back();
    virtual void update_from_codes(int code);

    virtual DWPathSubNodeEditor* inq_path_editor() const = 0;
    virtual DWNodeEditor* inq_node_editor() const = 0;
    // The pick type (besides 0) the glyph answers to.
    virtual unsigned inq_pick_type() const = 0;
    // The node editor's update from the sheet.
    virtual void update_from_node() {}

    virtual bool inq_is_path_mode() const;
    virtual SquidgeSet* inq_edit_set() const;
    virtual Vector2 inq_position() const;
    virtual void set_position(const Vector2& old_pos, const Vector2& new_pos, bool record);

    // --- Glyph ---
    void set_bounds() override;
    double get_selection_distance(const Vector2& p, unsigned type, bool cyclic) override;
    bool do_select(int flags) override;
    void do_unselect() override;
    // Null in light-box mode or outside path mode; else the path toolkit,
    // made on the first call.
    GlyphToolkit* inq_sub_editor_toolkit(CameraGlyph* camera, GlyphInstance* instance) override;
    void dw_glyph_will_drag(const Matrix44& m) override;
    void dw_glyph_transform(const Matrix44* m) override;
    void do_draw_self(GraphicCanvasPainter_PBC* painter) override;
    using DWCompositorGlyph::do_draw_self;
    void do_draw_self_selected(GraphicCanvasPainter_PBC* painter) override;
    void dw_glyph_draw_self(GraphicCanvasPainter_PBC* painter, const Matrix44* m,
                            KRVDrawState state) override;

    bool inq_path_shown() const { return m_path_shown; }
    bool inq_root_space() const { return m_root_space; }
    DWInverterGlyph* inq_inverter() const { return m_inverter; }
    DWKeyMarkerGlyph* inq_marker_glyph() const { return m_marker_glyph; }
    DWPathToolkit* inq_curve_toolkit() const { return m_curve_toolkit; }
    const Vector2& inq_handle_position() const { return m_position; }
    const Vector2& inq_live_position() const { return m_live_position; }
    int inq_transform_count() const { return m_transform_count; }

  protected:
    // Reads the position, makes the inverter and shows the path in path
    // mode; subclass constructors call it once their fields are set.
    void set_up();

  private:
    void show_path();
    void take_down_path();
    void drop_toolkit();
    BoundingBox drawn_bounds() const;

    bool m_path_shown = false;
    bool m_reselect = false;
    DWPathToolkit* m_curve_toolkit = nullptr;
    DWInverterGlyph* m_inverter = nullptr;
    DWKeyMarkerGlyph* m_marker_glyph = nullptr;
    Vector2 m_position{0, 0};
    Vector2 m_live_position{1, 1};
    bool m_root_space;
    int m_transform_count = 0;
};
