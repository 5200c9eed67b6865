/*
 * Links the scroll bars with the editor: did_scroll passes a bar's movement on to the editor and
 * repaints, and the two scroll bar setters place the bars. Vertical positions are turned over on
 * the way in and on the way out, so m_vertical_position has the same sense whichever side set it.
 */
#include "xsheet/ui/paramgraph/ParameterGraphScrollHandler.h"

#include "platform/panelkit/GraphicCanvasRedrawController.h"
#include "xsheet/ui/paramgraph/ParameterFairingEditor.h"

ParameterGraphScrollHandler::ParameterGraphScrollHandler(ParameterFairingEditor* editor,
                                                         ScrollBarHost* view, bool horizontal,
                                                         bool vertical)
    : ScrollHandler(view, horizontal, vertical), m_editor(editor) {}

ParameterGraphScrollHandler::~ParameterGraphScrollHandler() = default;

void ParameterGraphScrollHandler::did_scroll(double h, double v) {
    if (h >= 0) {
        do_horiz_scroll(h);
    }
    if (v >= 0) {
        // A bar position of 0.25 scrolls the editor to 0.75, three quarters of the way down.
        do_vert_scroll(1 - v);
        m_vertical_position = 1 - v;
    }
    if (auto* redraw = GraphicCanvasRedrawController::inq_redraw_controller()) {
        redraw->redraw();
    }
}

void ParameterGraphScrollHandler::doing_scroll() {}

void ParameterGraphScrollHandler::done_scroll() {}

void ParameterGraphScrollHandler::set_horiz_scrollbar(double size, double position) {
    set_scroll_bars(size, position, -1, -1);
}

void ParameterGraphScrollHandler::set_vert_scrollbar(double size, double position) {
    // The bar gets the position turned over, the field below gets it as given.
    set_scroll_bars(-1, -1, size, 1 - position);
    m_vertical_position = position;
}

void ParameterGraphScrollHandler::do_horiz_scroll(double p) {
    if (m_editor) {
        m_editor->scroll_horizontally_to(p);
    }
}

void ParameterGraphScrollHandler::do_vert_scroll(double p) {
    if (m_editor) {
        m_editor->scroll_vertically_to(p);
    }
}
