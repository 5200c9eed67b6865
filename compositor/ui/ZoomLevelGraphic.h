#pragma once
// ZoomLevelGraphic: the three fixed views of a scene graph, "Full Size"
// (level 1, zoom 1), "Intermediate" (level 2, zoom 0.5) and "Global" (level
// 3, the whole graph fitted, never enlarged beyond 0.5), and the gauge: at
// levels 2 and 3 outline frames centred on one point of the graph showing
// what the finer levels will show. At level 3 the gauge can be dragged to
// choose that area.
//
// The level number is one for the whole program: the last level chosen in
// any scene-graph window. "In" and "Out" step from it, so a window at level
// 1 jumps to 3 on "Out" when another window chose 3.

#include <vector>

#include "compositor/ui/SceneGraphGraphic.h"
#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVRectangle.h"

class ZoomLevelGraphic : public SceneGraphGraphic {
  public:
    explicit ZoomLevelGraphic(SceneGraphContext* context);

    // -2 "In" (one level finer), -1 "Out" (one level coarser), 1 to 3 that
    // level; answers the level reached.
    int set_level(int command);
    void select_level(int index);
    int inq_level() const { return m_current + 1; }
    static int inq_process_level();
    static void set_process_level(int level);

    void rebuild();
    void move_by(double dx, double dy);
    const Vector2& inq_gauge_centre() const { return m_centre; }
    const std::vector<KRVRectangle>& inq_frames() const { return m_frames; }
    double inq_item_zoom(int index) const { return m_items[index].zoom; }
    Vector2 inq_item_view(int index) const { return m_items[index].view; }

    void set_bounds() override;
    void draw_graphic(GraphicCanvasPainter_PBC* painter) override;
    int inq_graphic_type() const override;
    static int graphic_type();
    int inq_pick_priority(const Vector2& point) override;
    double get_selection_distance(const Vector2& p, unsigned type, bool cyclic) override;
    int inq_cursor_kind(const KRVMouseEvent* event) override;
    Vector2 start_drag(const Vector2& point, SceneGraphPointerTool* tool) override;
    void drag(SceneGraphPointerTool* tool) override;
    // The gauge's centre at the drag's start moved by offset (the pan
    // tool's drag).
    void drag_by(const Vector2& offset);
    BoundingBox end_drag() override;
    void set_selected(bool selected) override;

  private:
    struct Item {
        Vector2 view;
        double zoom;
        KRVColour colour;
    };
    void apply_current();
    void fit_global();
    void update_views();
    bool in_edge_band(const Vector2& point) const;

    Vector2 m_centre{0, -88};
    std::vector<KRVRectangle> m_frames;
    std::vector<Item> m_items;
    int m_current = 0;
    Vector2 m_grab;
};
