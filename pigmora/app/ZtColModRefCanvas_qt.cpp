/*
 * Hands the portable canvas's menu and zoom changes on to a control bar and makes the views that
 * show the canvas. Without a bar both notifications end here; set_control_bar brings a bar
 * attached later up to date.
 */
#include "pigmora/app/ZtColModRefCanvas_qt.h"

#include "pigmora/app/ZtColModRefControlBar_qt.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"

ZtColModRefCanvas::ZtColModRefCanvas() = default;

ZtColModRefCanvas::~ZtColModRefCanvas() = default;

GraphicCanvasView* ZtColModRefCanvas::create_view(QWidget* parent) {
    auto* view = new GraphicCanvasView(parent);
    view->set_partner(this);
    return view;
}

GraphicCanvasView* ZtColModRefCanvas::inq_view() const {
    // Null when the canvas has no partner or its partner is another kind of view.
    return dynamic_cast<GraphicCanvasView*>(inq_partner());
}

void ZtColModRefCanvas::set_control_bar(ZtColModRefControlBar* bar) {
    m_bar = bar;
    if (m_bar != nullptr) {
        m_bar->fill_menu();
        m_bar->show_zoom_state();
    }
}

void ZtColModRefCanvas::update_zoom_ui() {
    if (m_bar != nullptr) {
        m_bar->show_zoom_state();
    }
}

void ZtColModRefCanvas::menu_rebuilt() {
    if (m_bar != nullptr) {
        m_bar->fill_menu();
    }
}
