/*
 * Puts the portable splice window on screen: the constructor makes the canvas, wraps the window in
 * an MDI frame and then lets the base class build the rest on that canvas. The bar is found
 * through the frame each time it is needed, so no pointer to it is held here. Teardown runs in a
 * fixed order, because toolkit, chart and canvas refer to one another and the frame outlives them
 * all.
 */
#include "scan/tessary/SpliceWindow_qt.h"

#include <QStatusBar>

#include "platform/panelkit/FieldChart.h"
#include "platform/panelkit/GraphicCanvas_qt.h"
#include "platform/panelkit/KRVApp_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/panelkit/KRVWindowStyle.h"
#include "scan/tessary/CompressionTypeDialog_qt.h"
#include "scan/tessary/MFCSpliceDialogBar_qt.h"
#include "scan/tessary/SpliceMDIWindow_qt.h"
#include "scan/tessary/SpliceToolkit_qt.h"

// The bar is marked ready last, once set_up() has run. Virtual calls made by set_up() reach the
// overrides of this class because its constructor body is already running.
SpliceWindow::SpliceWindow() {
    m_qt_canvas = new GraphicCanvas();
    m_qt_canvas->initialize(this);
    auto* frame = new SpliceMDIWindow(this);
    frame->Create(this, "Splice Window", 0, 0x50cf0000u, KRVRectangle());
    set_up(m_qt_canvas);
    set_bar_ready(true);
}

SpliceWindow::~SpliceWindow() {
    // The bar outlives this part of the window: its frame goes last, and a
    // field of it being typed into commits as the frame takes its focus.
    if (MFCSpliceDialogBar* bar = inq_bar()) {
        bar->forget_window();
    }
    delete_toolkit();
    // A chart taken off the canvas ("On" cleared) is not the canvas's to
    // delete.
    if (inq_chart() != nullptr && !m_qt_canvas->inq_has_graphic(inq_chart())) {
        delete inq_chart();
    }
    // Deleted only after the chart test above, which still asks the canvas what it holds.
    delete m_qt_canvas;
    m_qt_canvas = nullptr;
    forget_canvas();
}

SpliceMDIWindow* SpliceWindow::inq_mdi_frame() const {
    return dynamic_cast<SpliceMDIWindow*>(inq_frame_widget());
}

MFCSpliceDialogBar* SpliceWindow::inq_bar() const {
    // Null while there is no frame of the expected type, so callers test the answer.
    SpliceMDIWindow* frame = inq_mdi_frame();
    return frame != nullptr ? dynamic_cast<MFCSpliceDialogBar*>(frame->inq_dialog_bar()) : nullptr;
}

SpliceToolkit_PBC* SpliceWindow::make_toolkit() {
    return new SpliceToolkit(this);
}

void SpliceWindow::show_bar_values() {
    if (MFCSpliceDialogBar* bar = inq_bar()) {
        bar->show_values();
    }
}

bool SpliceWindow::ask_compression(int& compression, float& quality) {
    return CompressionTypeDialog::ask(inq_frame_widget(), compression, quality);
}

void SpliceWindow::show_status(const KRVString& message) {
    // Done first so that the message is remembered even when there is no main frame to show it.
    SpliceWindow_PBC::show_status(message);
    KRVApp* app = KRVApp::inq_app();
    KRVMainFrame* frame = app != nullptr ? app->inq_main_frame() : nullptr;
    if (frame == nullptr) {
        return;
    }
    if (message.is_null()) {
        frame->statusBar()->clearMessage();
    } else {
        frame->statusBar()->showMessage(QString::fromUtf8(message.c_str()));
    }
}
