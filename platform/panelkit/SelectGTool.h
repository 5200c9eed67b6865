#pragma once
// SelectGTool: the pointer of display-list canvases (tool 2).
//
// A press picks the nearest graphic (GraphicCanvas_PBC::pick_graphic). With
// Shift (modifier 1) the picked graphic's selection is toggled; without, a
// graphic that was not selected becomes the only selection, and a selected
// one keeps the whole selection so that it can be dragged together. A
// second plain press at the same place, with at most one graphic selected,
// picks the next graphic under the first (cyclic picking). A double click goes to the graphic's
// do_double_click. A press on nothing starts a rubber band, which at the
// release selects the graphics inside it (toggles them with Shift; without
// Shift the graphics outside it are unselected). Dragging a selection
// further than the pick distance moves it: the graphics are drawn dimmed at
// the new place while dragging and moved at the release
// (transform_selection, one translation for all of them).

#include "platform/krvlib/Matrix44.h"
#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/GraphicTool.h"
#include "platform/panelkit/ToolOverlay.h"
#include "platform/panelkit/VBoundingBox.h"

class DisplayGraphic;

class SelectGTool : public GraphicTool {
  public:
    static constexpr int kId = 2;

    explicit SelectGTool(Toolkit_PBC* toolkit = nullptr, int id = kId);
    ~SelectGTool() override;

    void mouse_down(const KRVMouseEvent* event) override;
    void mouse_dragged(const KRVMouseEvent* event) override;
    void mouse_up(const KRVMouseEvent* event) override;
    void draw_self(GraphicCanvasPainter_PBC* painter) override;

    // Moves every selected graphic by m.
    virtual void transform_selection(const Matrix44& m);
    // The pick filter handed to the graphics (0 in this tool).
    virtual unsigned inq_pick_type() const;

    bool inq_is_banding() const { return m_band.inq_is_active(); }
    bool inq_is_moving() const { return m_moving; }

  private:
    GraphicCanvas_PBC* m_canvas = nullptr;
    DisplayGraphic* m_picked = nullptr;
    VBoundingBox m_band;
    // Where the dimmed copies of a dragged selection are drawn.
    ToolOverlay m_feedback;
    Vector2 m_start;
    Vector2 m_delta;
    bool m_pressed = false;
    bool m_moving = false;
    bool m_extend = false;
    bool m_have_last_click = false;
    Vector2 m_last_click;
};
