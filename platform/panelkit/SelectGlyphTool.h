#pragma once
// SelectGlyphTool: the pointer of glyph canvases (tool 2).
//
// The key mode (set by the key operation of subclasses while a key is held;
// 0 otherwise) is the pick filter type handed to the glyphs. A press picks
// the nearest glyph instance (GlyphCanvas::pick). With Shift (modifier 1)
// its selection is toggled; otherwise an unselected instance becomes the
// only selection and a selected one keeps the selection for dragging. A
// second plain click at the same place, with at most one glyph selected,
// picks the next glyph under the first (cyclic picking); when the press
// lands on the one selected glyph itself, that glyph stays selected, so it
// can be dragged, and the next one below is picked at the release, when
// no drag came between. Selection by a press passes flags 2 to the
// glyph. A double click edits inside the glyph when it offers a toolkit for that (pushed on the
// camera). A press on nothing starts a rubber band that selects the pickable instances whose bounds
// it holds (toggling with Shift; without Shift the others are unselected). Dragging the selection
// further than the pick distance drags every selected instance by the translation
// (prepare_for_drag, drag, finished_drag at the release); while dragging
// the glyphs draw their feedback through do_draw_self with the matrix.

#include "platform/krvlib/Matrix44.h"
#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/GlyphTool.h"
#include "platform/panelkit/VBoundingBox.h"

class SelectGlyphTool : public GlyphTool {
  public:
    static constexpr int kId = 2;

    explicit SelectGlyphTool(GlyphToolkit* toolkit, int id = kId);
    ~SelectGlyphTool() override;

    void do_mouse_down(const KRVMouseEvent* event) override;
    void do_mouse_dragged(const KRVMouseEvent* event) override;
    void do_mouse_up(const KRVMouseEvent* event) override;
    void draw_self(GraphicCanvasPainter_PBC* painter) override;
    bool key_down(const KRVKeyEvent* event) override;
    bool key_up(const KRVKeyEvent* event) override;

    // A key went down (down true) or up; answers whether it was taken. The
    // base takes none.
    virtual bool key_operation(const KRVKeyEvent* event, bool down);
    void set_key_mode(int mode) { m_key_mode = mode; }
    int inq_key_mode() const { return m_key_mode; }

    bool inq_is_banding() const { return m_band.inq_is_active(); }
    bool inq_is_moving() const { return m_moving; }

  private:
    Matrix44 drag_matrix(const Vector2& p) const;

    int m_key_mode = 0;
    VBoundingBox m_band;
    Vector2 m_start;
    bool m_pressed = false;
    bool m_moving = false;
    bool m_extend = false;
    bool m_picked_something = false;
    bool m_have_last_click = false;
    // The press was on the one selected glyph, again: a release without a
    // drag picks the glyph below it.
    bool m_cycle_on_release = false;
    Vector2 m_last_click;
};
