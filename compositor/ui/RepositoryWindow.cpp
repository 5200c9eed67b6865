#include "compositor/ui/RepositoryWindow.h"

#include "platform/panelkit/KRVMDIWindow_qt.h"
#include "platform/panelkit/KRVWindowStyle.h"

namespace {

RepositoryWindow*& the_panel() {
    static RepositoryWindow* panel = nullptr;
    return panel;
}

}  // namespace

RepositoryWindow::RepositoryWindow() {
    auto* frame = new KRVMDIWindow();
    frame->Create(this, "Node Panel", krv_ws_child | krv_ws_overlappedwindow, KRVRectangle());
}

RepositoryWindow* RepositoryWindow::inq_repository_window() {
    if (the_panel() == nullptr) {
        the_panel() = new RepositoryWindow();
    }
    return the_panel();
}

bool RepositoryWindow::inq_exists() {
    return the_panel() != nullptr;
}

void RepositoryWindow::arrange_nodes() {}
