/*
 * Answers each optional hook as a graphic that takes no part: no pick, the point itself as grab
 * point, empty redraw areas, the normal cursor and no text. draw_self settles the draw flag, then
 * hands over to the subclass's draw_graphic.
 */
#include "compositor/ui/SceneGraphGraphic.h"

SceneGraphGraphic::SceneGraphGraphic(SceneGraphContext* context) : m_context(context) {}

SceneGraphGraphic::~SceneGraphGraphic() = default;

int SceneGraphGraphic::inq_pick_priority(const Vector2&) {
    return 0;
}

bool SceneGraphGraphic::inq_is_dragging_part() const {
    return false;
}

Vector2 SceneGraphGraphic::start_drag(const Vector2& point, SceneGraphPointerTool*) {
    return point;
}

void SceneGraphGraphic::drag(SceneGraphPointerTool*) {}

BoundingBox SceneGraphGraphic::end_drag() {
    return BoundingBox();
}

void SceneGraphGraphic::select_with_descendents() {}

BoundingBox SceneGraphGraphic::double_click() {
    return BoundingBox();
}

BoundingBox SceneGraphGraphic::extended_double_click() {
    return BoundingBox();
}

int SceneGraphGraphic::inq_cursor_kind(const KRVMouseEvent*) {
    return 7;
}

KRVString SceneGraphGraphic::inq_message(const KRVMouseEvent*) {
    return KRVString();
}

void SceneGraphGraphic::prepare_drag() {
    m_needs_draw = true;
}

// The draw flag follows state only while needs_draw is raised; otherwise draw_graphic sees the
// value an earlier draw left.
void SceneGraphGraphic::draw_self(GraphicCanvasPainter_PBC* painter, KRVDrawState state) {
    if (m_needs_draw) {
        m_draw_flag = state != KRVDrawNormal;
    }
    draw_graphic(painter);
}

// Each call uses up a number, so a subclass must keep its answer.
int SceneGraphGraphic::next_graphic_type() {
    static int counter = 0;
    return ++counter;
}
