/*
 * Passes a window's cursor and update requests on to the canvas that get_canvas answers. That is
 * null in the base, so each request checks for it first. The crosshair setting is asked for again
 * at each cursor change.
 */
#include "platform/panelkit/GraphicWindow.h"

#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVCreateCursor.h"

namespace {

// The crosshair among the framework's numbered cursors.
constexpr int crosshair_cursor = 7;

}  // namespace

GraphicWindow::GraphicWindow() = default;

GraphicWindow::~GraphicWindow() = default;

GraphicCanvas_PBC* GraphicWindow::get_canvas() {
    return nullptr;
}

void GraphicWindow::change_cursor() {
    GraphicCanvas_PBC* canvas = get_canvas();
    if (canvas == nullptr) {
        return;
    }
    if (inq_crosshair_cursor()) {
        canvas->set_cursor(KRVCreateCursor::inq_cursor(crosshair_cursor));
    } else {
        canvas->change_cursor();
    }
}

void GraphicWindow::set_crosshair_cursor(bool on) {
    // The base goes first, since change_cursor then reads inq_crosshair_cursor to choose the
    // cursor.
    KRVWindow::set_crosshair_cursor(on);
    change_cursor();
}

void GraphicWindow::update() {
    KRVWindow::update();
    if (GraphicCanvas_PBC* canvas = get_canvas()) {
        canvas->update();
    }
}
