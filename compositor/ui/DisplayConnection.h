#pragma once
// DisplayConnection: one CNodeConnection shown as a wire from an output
// channel to an input channel. The wire's style is chosen afresh from the
// state of its two end nodes at every operation:
//   0 normal: a red line between the channels (grey 0.667 when selected),
//     with end handles at zoom levels 1 and 2; the only style that can be
//     picked, selected and dragged;
//   1 group: to or from a collapsed group, a green line between the groups'
//     wire anchors with short vertical ticks at both ends;
//   2 internal: both ends inside one collapsed group (or into a hidden
//     output node): not drawn;
//   3 hidden channel: into a node showing fewer inputs than it has, drawn as
//     style 1 in blue.
// Everything of a wire from inside a macro is half-faded toward white.
//
// Dragging an end of a selected normal wire onto another channel moves
// that end ("Change Connection"); dropping it on nothing breaks the wire
// ("Break Connection"). A wire touching a macro breaks the macro first,
// without asking.

#include <memory>

#include "compositor/ui/SceneGraphGraphic.h"

class CNodeChannel;
class CNodeConnection;
class CNodeGraph;
class ConnectionDrag;

class DisplayConnection : public SceneGraphGraphic {
  public:
    DisplayConnection(CNodeConnection* connection, SceneGraphContext* context);
    ~DisplayConnection() override;

    CNodeConnection* inq_connection() const { return m_connection; }
    int inq_style() const;
    bool inq_is_folded() const { return inq_style() != 0; }
    // Recomputes both ends and the bounds.
    void update_ends();
    const Vector2& inq_start() const { return m_start; }
    const Vector2& inq_end() const { return m_end; }
    double inq_fade() const { return m_fade; }

    int inq_DG_type() const override { return 30; }
    void set_bounds() override;
    void draw_graphic(GraphicCanvasPainter_PBC* painter) override;
    int inq_graphic_type() const override;
    static int graphic_type();
    int inq_pick_priority(const Vector2& point) override;
    double get_selection_distance(const Vector2& p, unsigned type, bool cyclic) override;
    bool inq_is_dragging_part() const override;
    Vector2 start_drag(const Vector2& point, SceneGraphPointerTool* tool) override;
    void drag(SceneGraphPointerTool* tool) override;
    BoundingBox end_drag() override;
    void set_selected(bool selected) override;
    bool inq_is_inside(const KRVRectangle& r) const override;
    int inq_cursor_kind(const KRVMouseEvent* event) override;
    void prepare_drag() override;

    // Whether the point lies within distance of the segment.
    bool hits(const Vector2& point, double distance) const;
    // The radius within which a press grabs an end: 20 screen pixels, at
    // most half the wire's length.
    double inq_end_radius() const;
    ConnectionDrag* inq_drag() const { return m_drag.get(); }

    // The bounds of the wires of every connection of the channel.
    static void refresh_wire_bounds(CNodeChannel* channel);
    static BoundingBox wires_area(CNodeChannel* channel);
    // The first normal wire within distance of the point that lies in
    // neither end node's box; null when none.
    static CNodeConnection* find_wire_near(CNodeGraph* graph, const Vector2& point,
                                           double distance);

  private:
    Vector2 end_location(CNodeChannel* channel, int style) const;
    int pick_end(const Vector2& point) const;

    CNodeConnection* m_connection;
    Vector2 m_end;
    Vector2 m_start;
    double m_fade = 1.0;
    std::unique_ptr<ConnectionDrag> m_drag;
    int m_dragged_end = 0;
    Vector2 m_old_start;
    Vector2 m_old_end;
};
