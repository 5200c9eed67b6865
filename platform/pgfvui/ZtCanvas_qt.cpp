/*
 * Makes Qt views partnered with the canvas and finds the current one again by casting the partner.
 */
#include "platform/pgfvui/ZtCanvas_qt.h"

#include "platform/panelkit/GraphicCanvasView_qt.h"

ZtCanvas::ZtCanvas() = default;

ZtCanvas::~ZtCanvas() = default;

GraphicCanvasView* ZtCanvas::create_view(QWidget* parent) {
    auto* view = new GraphicCanvasView(parent);
    view->set_partner(this);
    return view;
}

GraphicCanvasView* ZtCanvas::inq_view() const {
    return dynamic_cast<GraphicCanvasView*>(inq_partner());
}
