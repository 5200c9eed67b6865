#pragma once
// ZtCopyPaintTool: Copy Paint. A press takes the paint colour under the
// pointer as the current colour (when it is legitimate and may paint); a
// drag of 5 screen pixels or more then picks the region under the pointer,
// and the release gives it that colour (one step "Paint"). A press and
// release on one spot only takes the colour. Where the drawing is
// unpainted and the canvas shows a drawing behind it (place paint), the
// colour behind is taken. Also the base of Copy Ink.
#include "zteditdrawui/tools/ZtRegionPickTool.h"

class ZtCopyPaintTool : public ZtRegionPickTool {
  public:
    explicit ZtCopyPaintTool(ZtDrawToolkit* toolkit);

    int inq_pick_mode() const override;
    int inq_pick_layer() const override;
    bool inq_took_colour() const { return m_took_colour; }
    // The colour a press at a canvas point would take (a null-template
    // colour for none).
    virtual TemplateColour colour_under(const Vector2& point);

  protected:
    // For subclasses: no cursor of its own.
    ZtCopyPaintTool(ZtDrawToolkit* toolkit, int id);

    void zttool_mouse_down(const KRVMouseEvent* event) override;
    void zttool_mouse_dragged(const KRVMouseEvent* event) override;
    int inq_drag_threshold() const override;

    // The paint colour at a canvas point: of the shown drawing, or, where
    // that is not legitimate or unpainted, of the drawing behind.
    TemplateColour paint_colour_under(const Vector2& point) const;

  private:
    bool m_took_colour = false;
};
