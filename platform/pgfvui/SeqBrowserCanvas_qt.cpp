/*
 * Connects the portable browser canvas to Qt: create_view() makes the view and registers the
 * canvas as its partner, and inq_view() finds it again.
 */
#include "platform/pgfvui/SeqBrowserCanvas_qt.h"

#include "platform/panelkit/GraphicCanvasView_qt.h"

SeqBrowserCanvas::SeqBrowserCanvas() = default;
SeqBrowserCanvas::~SeqBrowserCanvas() = default;

GraphicCanvasView* SeqBrowserCanvas::create_view(QWidget* parent) {
    auto* view = new GraphicCanvasView(parent);
    view->set_partner(this);
    return view;
}

GraphicCanvasView* SeqBrowserCanvas::inq_view() const {
    return dynamic_cast<GraphicCanvasView*>(inq_partner());
}
