#pragma once
// ZtFillPaintTool: Fill Paint, the region-pick tool of the paint layer.
// Pointing shows the one region a click would paint; a press freezes that
// pick, so a click (less than 15 screen pixels of path) paints the region
// outlined at the press even when the pointer ends elsewhere. Past the
// threshold the rubber band picks every region inside it that the paint
// rule lets take the current colour. Also the base of Ink, Fast Paint and
// Smart Fill.
//
// Paint rule: a box recolours only unpainted regions (system colour 0), or,
// with system colour 0 current, clears every other colour; a click is
// decided by the Paint Toggle instead. A system-1 region reaching two or
// more edges of the drawing (the surround) is not outlined, though a click
// still paints it.
#include "zteditdrawui/tools/ZtRegionPickTool.h"

class ZtFillPaintTool : public ZtRegionPickTool {
  public:
    explicit ZtFillPaintTool(ZtDrawToolkit* toolkit);

    int inq_pick_mode() const override;
    int inq_pick_layer() const override;

  protected:
    // For subclasses: no cursor of its own.
    ZtFillPaintTool(ZtDrawToolkit* toolkit, int id);

    void zttool_mouse_down(const KRVMouseEvent* event) override;
    void zttool_mouse_dragged(const KRVMouseEvent* event) override;
    void zttool_mouse_up() override;
    int inq_drag_threshold() const override;
    bool inq_highlight_region(const RegionLyrROInterface* layer, zt_region r) const override;
    bool inq_may_recolour(const TemplateColour& old, const TemplateColour& now) const override;
};
