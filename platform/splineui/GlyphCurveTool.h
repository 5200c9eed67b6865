#pragma once
// GlyphCurveTool: one curve-editing tool of a GlyphCurveToolkit (pen,
// pencil, knot, marker and shape tools, by the toolkit's tool numbers). The
// tool only passes the mouse through; the toolkit does the editing, so that
// a gesture's state outlives a change of tool.

#include "platform/panelkit/GlyphTool.h"

class GlyphCurveToolkit;

class GlyphCurveTool : public GlyphTool {
  public:
    GlyphCurveTool(GlyphCurveToolkit* toolkit, int id);
    ~GlyphCurveTool() override;

    void do_mouse_down(const KRVMouseEvent* event) override;
    void do_mouse_dragged(const KRVMouseEvent* event) override;
    void do_mouse_up(const KRVMouseEvent* event) override;
    // Leaving the tool closes a gesture still open and ends a pen path.
    void do_tool_unselected() override;
    void draw_self(GraphicCanvasPainter_PBC* painter) override;

  private:
    GlyphCurveToolkit* m_curve_toolkit;
};
