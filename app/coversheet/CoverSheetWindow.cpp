/*
 * Gives the window its MDI frame on construction and makes its scene current when it becomes the
 * main window.
 */
#include "app/coversheet/CoverSheetWindow.h"

#include "app/UIKRVScene.h"
#include "platform/panelkit/KRVMDIWindow_qt.h"
#include "platform/panelkit/KRVWindowStyle.h"

CoverSheetWindow::CoverSheetWindow(CoverSheet* cover_sheet, UIKRVScene* ui_scene)
    : m_cover_sheet(cover_sheet), m_ui_scene(ui_scene) {
    auto* frame = new KRVMDIWindow();
    frame->Create(this, "Cover Sheet", krv_ws_child | krv_ws_overlappedwindow, KRVRectangle());
}

// Neither the cover sheet nor the scene is deleted here; both are only pointed at.
CoverSheetWindow::~CoverSheetWindow() = default;

void CoverSheetWindow::attach_cover_sheet(CoverSheet* cover_sheet) {
    m_cover_sheet = cover_sheet;
}

void CoverSheetWindow::became_main() {
    KRVWindow::became_main();
    if (m_ui_scene != nullptr) {
        m_ui_scene->become_main();
    }
}
