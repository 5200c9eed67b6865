/*
 * Keeps one window for the whole program in a function-local static: inq_window makes it on
 * demand, while inq_curr_window only looks and may return null.
 */
#include "pigmora/app/ZtColModRefWindow.h"

#include <memory>

namespace {

std::unique_ptr<ZtColModRefWindow>& the_window() {
    static std::unique_ptr<ZtColModRefWindow> window;
    return window;
}

}  // namespace

ZtColModRefWindow* ZtColModRefWindow::inq_window() {
    if (!the_window()) {
        // make_unique could not reach the private constructor.
        the_window().reset(new ZtColModRefWindow());
    }
    return the_window().get();
}

ZtColModRefWindow* ZtColModRefWindow::inq_curr_window() {
    return the_window().get();
}

void ZtColModRefWindow::delete_window() {
    the_window().reset();
}
