#include "xsheet/ui/XSheetWindow_qt.h"

#include <QWidget>

#include "platform/panelkit/KRVMDIWindow_qt.h"
#include "platform/panelkit/KRVWindowStyle.h"

namespace {

class XSheetFrame : public KRVMDIWindow {
  protected:
    void create_client() override {
        auto* sheet = new QWidget;
        sheet->setAutoFillBackground(true);
        QPalette palette = sheet->palette();
        palette.setColor(QPalette::Window, Qt::white);
        sheet->setPalette(palette);
        set_client(sheet);
        resize(420, 360);
    }
};

}  // namespace

XSheetWindow::XSheetWindow(UIKRVScene* ui_scene) : XSheetWindow_PBC(ui_scene) {
    auto* frame = new XSheetFrame();
    frame->Create(this, "XSheet", krv_ws_child | krv_ws_visible | krv_ws_overlappedwindow,
                  KRVRectangle());
}

XSheetWindow::~XSheetWindow() = default;
