/*
 * Holds the program's single painting window in a function-local static, made by the first
 * inq_window and destroyed by delete_window.
 */
#include "zteditdrawui/tools/ZtDrawWindow.h"

#include <memory>

namespace {

std::unique_ptr<ZtDrawWindow>& the_window() {
    static std::unique_ptr<ZtDrawWindow> window;
    return window;
}

// Kept outside the window object, so both can be set before a window exists and keep their values
// after delete_window.
ChangeMngr* g_undo = nullptr;
bool g_fixed_toolkit = false;

}  // namespace

ZtDrawWindow* ZtDrawWindow::inq_window() {
    if (!the_window()) {
        the_window().reset(new ZtDrawWindow());
    }
    return the_window().get();
}

ZtDrawWindow* ZtDrawWindow::inq_curr_window() {
    return the_window().get();
}

void ZtDrawWindow::delete_window() {
    the_window().reset();
}

void ZtDrawWindow::set_changemngr(ChangeMngr* undo) {
    g_undo = undo;
}

ChangeMngr* ZtDrawWindow::inq_changemngr() {
    return g_undo;
}

void ZtDrawWindow::set_fixed_toolkit(bool fixed) {
    g_fixed_toolkit = fixed;
}

bool ZtDrawWindow::our_toolkit_is_fixed() {
    return g_fixed_toolkit;
}
