#pragma once
// ZtRegionPickTool: the base of the tools that colour whole regions of one
// region layer of the shown drawing (Fill Paint, Ink, Copy Paint and their
// kin). While the pointer moves, or a rubber band is dragged, the tool keeps
// a pick map: the regions a release at that moment would change, each with
// the colour it would take. The map is outlined on the canvas and, when the
// button comes up, written into the layer as one undo step ("Paint" on the
// paint layer 0, "Ink" on any other).
//
// Layers: 0 paint, 1 the ink lines, n + 1 the reg layer the canvas calls
// ink index n; ink tools work on the toolkit's ink index + 1.
//
// Subclasses say which pick mode the pointer state asks for
// (inq_pick_mode, 0 for none), which layer they work on (inq_pick_layer)
// and may build their own maps (build_pick_map) for modes of their own.
// Box modes have bit 64 set, point modes bit 128.
//
// Nothing here reports errors: without a canvas, a shown processed
// drawing, or a drawing under the point or box, the builders answer an
// empty map and a release records nothing (the store closes no step for a
// fill that changed nothing either).
#include <functional>
#include <memory>

#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/drawstore/ztstore/ZtLColour.h"
#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/Timestamp.h"
#include "platform/krvlib/Vector2.h"
#include "zteditdrawui/tools/ZtTool.h"

class DrawRegionLColourMap;
class DrawRegionList;
class KRVPixmap;
class RegionLyrROInterface;

class ZtRegionPickTool : public ZtTool {
  public:
    static constexpr int pick_none = 0, pick_box = 64, pick_smart_box = 65,
                         pick_box_on_drawing = 66, pick_cleanup_box = 67, pick_point = 128,
                         pick_cleanup_point = 129, pick_fast_path = 130;

    ZtRegionPickTool(ZtDrawToolkit* toolkit, int id);
    ~ZtRegionPickTool() override;

    // Pointer motion without a button: the canvas takes the position, the
    // pick map and its outline follow, and the canvas repaints at once.
    void mouse_moved(const KRVMouseEvent* event) override;
    // The pointer left the view: the outline goes at once.
    void mouse_left() override;

    // Brings the pick map up to date. Answers 0 when it did not change, 1
    // when regions were only added (then *added, when given, receives a new
    // map of just those regions, owned by the caller) and 2 when it changed
    // in any other way. *added is reset unless the answer is 1. The map is
    // rebuilt only when the mode, the layer, the drawing's display time, or
    // the box (box modes) or the point and current colour (point modes)
    // changed; while frozen nothing changes. While the canvas's pick guard
    // is up (the view moved under the pointer) no pick is made until the
    // pointer has gone 12 screen pixels from where it was last picked;
    // while the pointer is off the view (or never came), point modes pick
    // nothing: an outline where the pointer is not reads as paint.
    int update_pick(std::unique_ptr<DrawRegionLColourMap>* added = nullptr);
    // Writes the pick map into the shown drawing's picked layer; true when
    // the map held regions (which does not say the drawing changed).
    bool apply_pick();
    bool inq_has_pick() const;
    // The next update_pick rebuilds the map.
    void force_repick() { m_picked_display_time = Timestamp(); }
    const DrawRegionLColourMap* inq_pick_map() const { return m_pick_map.get(); }
    int inq_picked_mode() const { return m_picked_mode; }
    int inq_picked_layer() const { return m_picked_layer; }
    bool inq_pick_frozen() const { return m_pick_frozen; }
    // The canvas area outlines have covered since it was last redrawn clean.
    const BoundingBox& inq_highlight_area() const { return m_highlight_area; }
    // Whether an outline waits to be drawn, and the fraction and width it
    // was built with (0 before any).
    bool inq_highlight_pending() const { return m_highlight != nullptr; }
    double inq_highlight_fraction() const { return m_highlight_fraction; }
    int inq_highlight_width() const { return m_highlight_width; }

    // The outline's interior opacity and width for a vertical scale of
    // screen pixels per drawing pixel.
    static double highlight_fraction(double z);
    static int highlight_width(double z);
    // System colour n, and the current colour.
    static TemplateColour system_colour(int n);
    static TemplateColour current_colour();

    // The three base builders, each a new map (empty when nothing
    // qualifies): the one region within 10 pixels of a canvas point that
    // does not have the current colour and whose colour the toolkit's
    // safety does not protect; the regions inside a canvas box, and those
    // of the shown drawing with no pixel in it, that inq_may_recolour lets
    // take the current colour.
    std::unique_ptr<DrawRegionLColourMap> pick_at_point(const Vector2& point, int layer);
    std::unique_ptr<DrawRegionLColourMap> pick_in_box(const BoundingBox& box, int layer);
    std::unique_ptr<DrawRegionLColourMap> pick_outside_box(const BoundingBox& box, int layer);
    // Adds to map every listed region that may take the current colour.
    void add_recolourable_regions(const RegionLyrROInterface* layer, const DrawRegionList* list,
                                  DrawRegionLColourMap* map) const;
    // A new map on the templates of dd's drawing, which fill adds regions
    // of the layer to when the drawing is processed; the drawing is
    // borrowed for reading meanwhile. Empty without a drawing.
    static std::unique_ptr<DrawRegionLColourMap> pick_on(
        DisplayDraw* dd, int layer,
        const std::function<void(const RegionLyrROInterface&, DrawRegionLColourMap&)>& fill);

    virtual int inq_pick_mode() const = 0;
    virtual int inq_pick_layer() const = 0;

  protected:
    // A new map for a mode (64, 66 and 128 here; the caller owns it).
    virtual std::unique_ptr<DrawRegionLColourMap> build_pick_map(int mode, int layer);
    // Whether a single picked region is outlined.
    virtual bool inq_highlight_region(const RegionLyrROInterface* layer, zt_region r) const;
    // Whether a region of colour old takes colour now when picked in a box.
    virtual bool inq_may_recolour(const TemplateColour& old, const TemplateColour& now) const;

    void zttool_mouse_up() override;
    void zttool_unselected() override;
    void zttool_update() override;
    void zttool_draw_self(GraphicCanvasPainter_PBC* painter) override;

    // The undo label of a release on a layer.
    virtual const char* inq_apply_label(int layer) const;

    void set_pick_frozen(bool frozen) { m_pick_frozen = frozen; }

  private:
    void drop_highlight();

    int m_picked_mode = -1;
    int m_picked_layer = 255;
    BoundingBox m_picked_box;
    Vector2 m_picked_point{-99999, -99999};
    TemplateColour m_picked_colour;
    Timestamp m_picked_display_time;
    bool m_pick_frozen = false;
    Vector2 m_watch_screen_point{-99999, -99999};
    std::unique_ptr<DrawRegionLColourMap> m_pick_map;
    BoundingBox m_highlight_area;
    // The outline built by the last update, waiting to be drawn once, and
    // the canvas rectangle it covers.
    std::unique_ptr<KRVPixmap> m_highlight;
    BoundingBox m_highlight_box;
    double m_highlight_fraction = 0;
    int m_highlight_width = 0;
};
