#include "platform/panelkit/GraphicWindow.h"

GraphicWindow::GraphicWindow() = default;

GraphicWindow::~GraphicWindow() = default;

GraphicCanvas* GraphicWindow::get_canvas() {
    return nullptr;
}
