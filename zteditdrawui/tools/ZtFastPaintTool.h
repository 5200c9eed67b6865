#pragma once
// ZtFastPaintTool: paints many paint regions with one stroke. A press picks
// the region under it; a drag (past 15 screen pixels) picks every region it
// crosses, and with them every region of their bounding box that they
// enclose (one that touches the drawing's edge never is). Keys 60 and 61
// during the press exclude the region under the pointer, or pick it again.
// On release every picked and enclosed region that may take the current
// colour is painted in one undo step.
//
// On a drawing with reg layers a drag with modifier flag 4 also draws a reg
// stroke; after the paint the reg lines inside the painted area that the
// stroke reaches take "Reg Off" ("Clear" on the line layer when the current
// colour is "Unpainted" or "Clear"), and so do the uninked reg lines lying
// inside it, in the same step. Labels: "Paint" for a click, then "Reg Ink
// and Paint", "Reg Ink" or "Fast Paint". A release that changed nothing
// records no step.
#include <memory>

#include "platform/drawstore/ztstore/DrawOneBitRLERunArray.h"
#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/DrawRegionList.h"
#include "platform/drawstore/ztstore/IntPoint2PixList.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/krvlib/IntRect.h"
#include "zteditdrawui/tools/ZtFillPaintTool.h"

class Drawing;
class RegionLyrROInterface;

class ZtFastPaintTool : public ZtFillPaintTool {
  public:
    explicit ZtFastPaintTool(ZtDrawToolkit* toolkit);
    ~ZtFastPaintTool() override;

    int inq_id() const override;
    // Past the threshold the pick follows the stroke; a click picks the
    // region under it as Fill Paint does.
    int inq_pick_mode() const override;

    // The press's lists (null when no press is going on).
    const DrawRegionList* inq_picked_regions() const { return m_picked.get(); }
    const DrawRegionList* inq_excluded_regions() const { return m_excluded.get(); }
    // The reg stroke (null without reg layers or press).
    const DrawOneBitRLERunArray* inq_stroke_mask() const { return m_stroke_mask.get(); }
    // The segment of the last drag event, until it is drawn.
    const IntPoint2PixList* inq_stroke_segment() const { return m_stroke_segment.get(); }
    const KRVColour& inq_stroke_colour() const { return m_stroke_colour; }

    // The picked regions, then every other region of their bounding box that
    // does not touch the drawing's edge, is not excluded and borders only
    // picked or enclosed regions. Works on the region lists and the layer's
    // adjacency, never on pixels. New list, owned by the caller.
    std::unique_ptr<DrawRegionList> enclosed_regions(const RegionLyrROInterface& paint) const;
    // The picked and enclosed regions that may take the current colour;
    // empty while the pointer is off the drawing.
    std::unique_ptr<DrawRegionLColourMap> fast_paint_map() const;

  protected:
    void zttool_mouse_down(const KRVMouseEvent* event) override;
    void zttool_mouse_dragged(const KRVMouseEvent* event) override;
    void zttool_mouse_up() override;
    bool zttool_key_down(const KRVKeyEvent* event) override;
    int inq_drag_threshold() const override;
    void zttool_update() override;
    void zttool_draw_self(GraphicCanvasPainter_PBC* painter) override;
    std::unique_ptr<DrawRegionLColourMap> build_pick_map(int mode, int layer) override;

  private:
    bool off_drawing() const;
    zt_region region_at_pixel(const IntVector2& px) const;
    zt_region region_at_canvas_point(const Vector2& p) const;
    bool add_region_under(const IntVector2& px);
    std::unique_ptr<DrawOneBitRLERunArray> painted_mask(const Drawing* d, const TemplateColour& cur,
                                                        IntRect* rect) const;
    bool stroke_fill(Drawing* d, const IntRect& s, const TemplateColour& cur,
                     const DrawOneBitRLERunArray& p, const IntRect& r, int n) const;
    bool reg_ink_fast(Drawing* d, const IntRect& s) const;

    std::unique_ptr<DrawRegionList> m_picked;
    std::unique_ptr<DrawRegionList> m_excluded;
    std::unique_ptr<DrawOneBitRLERunArray> m_stroke_mask;
    KRVColour m_stroke_colour{0.0};
    std::unique_ptr<IntPoint2PixList> m_stroke_segment;
};
