#pragma once
// DWAxisTranslateEditGlyph: the editing glyph of the one-axis move nodes.
// A drag is held to the node's axis (the other axis's part of the drag is
// dropped); the glyph shows the node's box in grey (0.8, 0.8, 0.8) and,
// during a drag, a cyan (0, 0.8, 0.8) preview of the box moved along the
// axis. A glyph with an empty box writes nothing while dragging. The glyph
// owns its editor. Its glyph kind is 100 and its tag stays put.

#include <memory>

#include "drawwindow/DWCompositorGlyph.h"
#include "platform/krvlib/Vector2.h"

class DWAxisTranslateNodeEditor;

class DWAxisTranslateEditGlyph : public DWCompositorGlyph {
  public:
    // Takes ownership of editor.
    DWAxisTranslateEditGlyph(DWAxisTranslateNodeEditor* editor, DWFrameEditor* frame_editor,
                             DWNode* node);
    ~DWAxisTranslateEditGlyph() override;

    void set_bounds() override;
    // Re-reads the node's translation when the range holds the glyph's
    // frame, unless the editor is writing.
    void range_changed(int first, int last) override;
    void dw_glyph_will_drag(const Matrix44& m) override;
    void dw_glyph_transform(const Matrix44* m) override;
    // State KRVDrawDimmed: the box in grey; otherwise the cyan preview.
    void dw_glyph_draw_self(GraphicCanvasPainter_PBC* painter, const Matrix44* m,
                            KRVDrawState state) override;

    DWAxisTranslateNodeEditor* inq_editor() const { return m_editor.get(); }
    const Vector2& inq_position() const { return m_position; }
    const Vector2& inq_preview_position() const { return m_preview_position; }

  private:
    void read_position();
    // m with the other axis's translation dropped.
    Matrix44 held_to_axis(const Matrix44& m) const;

    std::unique_ptr<DWAxisTranslateNodeEditor> m_editor;
    Vector2 m_position{0, 0};
    Vector2 m_preview_position{1, 1};
    // Between the first live write and release the position before the
    // drag is kept, whatever re-reads the bounds.
    bool m_in_drag = false;
};
