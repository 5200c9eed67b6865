/*
 * Keeps the last proportion and position of each bar and sends them to the host when they or the
 * host change. The constructor, set_scroll_bars and set_view all end in push_to_view, which does
 * nothing without a host, so values set early wait in the fields. The host is not owned and must
 * outlive its use here.
 */
#include "platform/panelkit/ScrollHandler.h"

#include <algorithm>

#include "platform/panelkit/ScrollBarHost.h"

ScrollHandler::ScrollHandler(ScrollBarHost* view, bool horizontal, bool vertical)
    : m_view(view), m_horizontal(horizontal), m_vertical(vertical) {
    push_to_view();
}

ScrollHandler::~ScrollHandler() = default;

void ScrollHandler::set_scroll_bars(double h_size, double h_pos, double v_size, double v_pos) {
    // Each value is judged alone: (-1, 0.5, -1, -1) moves just the horizontal slider.
    if (h_size >= 0) {
        m_h_size = std::min(h_size, 1.0);
    }
    if (h_pos >= 0) {
        m_h_pos = std::min(h_pos, 1.0);
    }
    if (v_size >= 0) {
        m_v_size = std::min(v_size, 1.0);
    }
    if (v_pos >= 0) {
        m_v_pos = std::min(v_pos, 1.0);
    }
    push_to_view();
}

void ScrollHandler::did_scroll(double, double) {}

void ScrollHandler::doing_scroll() {}

void ScrollHandler::done_scroll() {}

void ScrollHandler::canvas_view_changed(GraphicCanvas_PBC*) {}

void ScrollHandler::set_view(ScrollBarHost* view) {
    m_view = view;
    push_to_view();
}

void ScrollHandler::push_to_view() {
    if (!m_view) {
        return;
    }
    m_view->enable_scroll_bar(true, m_horizontal);
    m_view->enable_scroll_bar(false, m_vertical);
    if (m_horizontal) {
        m_view->set_scroll_bar(true, m_h_size, m_h_pos);
    }
    if (m_vertical) {
        m_view->set_scroll_bar(false, m_v_size, m_v_pos);
    }
}
