#pragma once
// SceneGraphGraphic: the base of every graphic on a scene-graph canvas
// (node and wire displays, the zoom gauge). It holds the context and what
// the scene-graph pointer tool asks of a graphic: a pick priority (the
// highest wins; 0 is a miss), the drag steps, the cursor kind and status
// text under the pointer, and double clicks.
//
// Each subclass has a process-wide graphic type drawn from one counter on
// first use (next_graphic_type: 1, 2, ...). needs_draw is raised by
// prepare_drag and cleared when the graphic draws.

#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/DisplayGraphic.h"

class KRVMouseEvent;
class SceneGraphContext;
class SceneGraphPointerTool;

class SceneGraphGraphic : public DisplayGraphic {
  public:
    explicit SceneGraphGraphic(SceneGraphContext* context);
    ~SceneGraphGraphic() override;

    SceneGraphContext* inq_context() const { return m_context; }

    virtual void draw_graphic(GraphicCanvasPainter_PBC* painter) = 0;
    virtual int inq_graphic_type() const = 0;
    virtual int inq_pick_priority(const Vector2& point);
    // True while a part of the graphic (a wire end, a resize edge) rather
    // than the graphic itself is being dragged.
    virtual bool inq_is_dragging_part() const;
    // Answers the grab point the tool measures the drag from.
    virtual Vector2 start_drag(const Vector2& point, SceneGraphPointerTool* tool);
    virtual void drag(SceneGraphPointerTool* tool);
    // Ends the gesture; answers the area to redraw.
    virtual BoundingBox end_drag();
    virtual void select_with_descendents();
    virtual BoundingBox double_click();
    virtual BoundingBox extended_double_click();
    // Cursor kinds: 0 drop, 1 channel, 2 wire end, 4 refused, 5 gauge edge,
    // 6 resize, 7 normal.
    virtual int inq_cursor_kind(const KRVMouseEvent* event);
    virtual KRVString inq_message(const KRVMouseEvent* event);
    virtual void prepare_drag();

    void draw_self(GraphicCanvasPainter_PBC* painter, KRVDrawState state) override;
    bool inq_needs_draw() const { return m_needs_draw; }

    static int next_graphic_type();

  protected:
    void clear_needs_draw() { m_needs_draw = false; }
    void set_needs_draw() { m_needs_draw = true; }
    bool inq_draw_flag() const { return m_draw_flag; }

  private:
    SceneGraphContext* m_context;
    bool m_needs_draw = false;
    bool m_draw_flag = false;
};
