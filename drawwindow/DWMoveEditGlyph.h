#pragma once
// DWMoveEditGlyph: the base of the editing glyphs of the nodes placed by a
// move column (DWTransformEditGlyph, DWCameraEditGlyph,
// DWTranslateEditGlyph). It owns its editor (DWMoveNodeEditor), shows the
// node's box and drags the node's position with the select tool: the
// position follows the drag live, and the release writes it once more as
// one undo step "Move". In path mode, and for a glyph in root space (the
// camera's), the body drags no position.
//
// The path display and the path toolkit come from DWPathEditGlyph, fed by
// the node editor's path sub-editor: in path mode the glyph shows one curve
// glyph per segment and the key markers, and edits them in the toolkit.
//
// Picking: a glyph answers pick type 0 and its own (inq_pick_type) and
// only with its box drawn; its distance is half the box distance, so a
// handle measured at the full squared distance wins over the body nearby.
//
// One gesture moves the node once: a second final transform before the
// next drag starts writes nothing.

#include <memory>

#include "drawwindow/DWMoveNodeEditor.h"
#include "drawwindow/DWPathEditGlyph.h"
#include "platform/krvlib/Vector2.h"

class DWMoveEditGlyph : public DWPathEditGlyph {
  public:
    // Takes ownership of editor. root_space: the glyph draws with its
    // untransformed box and its body drags no position.
    DWMoveEditGlyph(DWMoveNodeEditor* editor, DWFrameEditor* frame_editor, DWNode* node,
                    bool root_space);
    ~DWMoveEditGlyph() override;

    // Reads the position and shows the path in path mode; called once by
    // the editor after construction.
    void set_up();
    // The node's tracks changed: re-read, show the path again, resize and
    // render again.
    virtual void update();
    // The path changed: re-read the position.
    void path_edited() override;

    DWMoveNodeEditor* inq_node_editor() const override { return m_editor.get(); }
    // The node editor's path sub-editor; null only while it is destroyed.
    DWPathSubNodeEditor* inq_path_editor() const override;
    bool inq_is_path_mode() const override;
    Vector2 inq_position() const override;
    void set_position(const Vector2& old_pos, const Vector2& new_pos, bool record) override;
    // The position when last read (the body's handle).
    const Vector2& inq_handle() const { return m_position; }
    int inq_transform_count() const { return m_transform_count; }

    double get_selection_distance(const Vector2& p, unsigned type, bool cyclic) override;
    bool do_select(int flags) override;
    void do_draw_self(GraphicCanvasPainter_PBC* painter) override;
    using DWPathEditGlyph::do_draw_self;
    void dw_glyph_will_drag(const Matrix44& m) override;
    void dw_glyph_transform(const Matrix44* m) override;
    void dw_glyph_draw_self(GraphicCanvasPainter_PBC* painter, const Matrix44* m,
                            KRVDrawState state) override;

  protected:
    // The box this glyph draws: untransformed in root space.
    BoundingBox drawn_bounds() const;
    void draw_outline(GraphicCanvasPainter_PBC* painter, const Matrix44& m,
                      const KRVColour& colour) const;
    void set_handle(const Vector2& p) { m_position = p; }
    // A drag starts: the count of final transforms restarts and the node
    // is read again.
    virtual void start_gesture();
    // start_gesture unless a drag is under way.
    void begin_drag_step();

  private:
    std::unique_ptr<DWMoveNodeEditor> m_editor;
    Vector2 m_position{0, 0};
    Vector2 m_live_position{1, 1};
    int m_transform_count = 0;
    bool m_in_drag = false;
};
