/*
 * Turns a print job into QPainter output on one QPrinter that the helper keeps for its whole life.
 * begin_job sets the format and paper but opens nothing; the first drawing or ended page goes
 * through open_output, which tries to start the painter once per job. Drawing calls get that
 * painter from inq_page_painter, print_page only notes that a page is over, and end_job closes the
 * painter and reports the result. The flags in Impl carry this state from call to call, so the
 * order is begin_job, then drawing and print_page, then end_job.
 */
#include "platform/panelkit/KRVPrintHelper_qt.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTransform>
#include <string>

#include "platform/krvlib/KRVUIServices.h"
#include "platform/panelkit/GraphicCanvas_qt.h"
#include "platform/panelkit/KRVApp_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/panelkit/KRVQtUIServices_qt.h"

struct KRVPrintHelper::Impl {
    std::unique_ptr<QPrinter> printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Declared after printer so that it is destroyed first: a QPainter must not outlive the device
    // it paints on.
    std::unique_ptr<QPainter> painter;
    bool output_tried = false;
    bool output_ok = false;
    bool page_has_content = false;  // something was drawn on the open page
    bool page_pending = false;      // a page was ended; the next one is not started yet
};

namespace {

QPageSize::PageSizeId page_size_id(int code) {
    switch (code) {
        case KRVPrintHelper_PBC::page_size_letter:
            return QPageSize::Letter;
        case KRVPrintHelper_PBC::page_size_legal:
            return QPageSize::Legal;
        case KRVPrintHelper_PBC::page_size_a3:
            return QPageSize::A3;
        case KRVPrintHelper_PBC::page_size_a5:
            return QPageSize::A5;
        default:
            return QPageSize::A4;
    }
}

// The reverse of page_size_id for the papers named here; a size outside them, such as Tabloid, is
// given as A4.
int code_for(QPageSize::PageSizeId id) {
    switch (id) {
        case QPageSize::Letter:
            return KRVPrintHelper_PBC::page_size_letter;
        case QPageSize::Legal:
            return KRVPrintHelper_PBC::page_size_legal;
        case QPageSize::A3:
            return KRVPrintHelper_PBC::page_size_a3;
        case QPageSize::A5:
            return KRVPrintHelper_PBC::page_size_a5;
        default:
            return KRVPrintHelper_PBC::page_size_a4;
    }
}

}  // namespace

KRVPrintHelper::KRVPrintHelper() : m_impl(std::make_unique<Impl>()) {}

KRVPrintHelper::~KRVPrintHelper() {
    if (m_impl->painter && m_impl->painter->isActive()) {
        m_impl->painter->end();
    }
}

KRVPrintHelper* KRVPrintHelper::inq_qt_print_helper() {
    static KRVPrintHelper* helper = nullptr;
    if (helper == nullptr) {
        helper = new KRVPrintHelper;  // lives to the end of the process
    }
    // Checked on every call, so the helper is put back if another one was installed since.
    if (inq_print_helper() != helper) {
        set_print_helper(helper);
    }
    return helper;
}

QPrinter* KRVPrintHelper::inq_qprinter() const {
    return m_impl->printer.get();
}

bool KRVPrintHelper::begin_job() {
    if (m_impl->painter && m_impl->painter->isActive()) {
        m_impl->painter->end();
    }
    m_impl->painter.reset();
    m_impl->output_tried = false;
    m_impl->output_ok = false;
    m_impl->page_has_content = false;
    m_impl->page_pending = false;
    QPrinter& printer = *m_impl->printer;
    // The printer is shared between jobs, so the format is set both ways: a file name selects PDF,
    // and without one a PDF setting left from before is undone.
    if (!inq_filename().is_null()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromUtf8(inq_filename().c_str()));
    } else if (printer.outputFormat() == QPrinter::PdfFormat) {
        printer.setOutputFileName(QString());
        printer.setOutputFormat(QPrinter::NativeFormat);
    }
    // Full page and zero margins put the device origin at the corner of the paper, which
    // inq_page_transform counts on when it measures from the whole page height.
    printer.setFullPage(true);
    printer.setPageLayout(
        QPageLayout(QPageSize(page_size_id(inq_page_size())),
                    inq_page_orient() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(0, 0, 0, 0)));
    KRVPrintHelper_PBC::begin_job();
    return true;
}

bool KRVPrintHelper::open_output() {
    if (!m_impl->output_tried) {
        m_impl->output_tried = true;
        m_impl->painter = std::make_unique<QPainter>();
        m_impl->output_ok = m_impl->painter->begin(m_impl->printer.get());
        if (!m_impl->output_ok) {
            const QPrinter& printer = *m_impl->printer;
            std::string why;
            if (!printer.outputFileName().isEmpty()) {
                why =
                    "The file " + printer.outputFileName().toStdString() + " could not be written.";
            } else if (printer.outputFormat() == QPrinter::PdfFormat ||
                       printer.printerName().isEmpty()) {
                // Without a printer Qt falls back on a PDF printer that has
                // nowhere to write.
                why =
                    "There is no printer. Choose \"Print to File (PDF)\" in the print "
                    "dialog to print into a PDF file.";
            } else {
                why =
                    "The printer " + printer.printerName().toStdString() + " could not be opened.";
            }
            set_error_msg(KRVString(why));
        }
    }
    return m_impl->output_ok;
}

QPainter* KRVPrintHelper::inq_page_painter() {
    if (!inq_printing() || !open_output()) {
        return nullptr;
    }
    // The painter's begin already opened the first page, so newPage runs only between pages: a job
    // that draws on three pages calls it twice.
    if (m_impl->page_pending) {
        m_impl->printer->newPage();
        m_impl->page_pending = false;
    }
    m_impl->page_has_content = true;
    QPainter* p = m_impl->painter.get();
    // Callers share one painter, so a clip or transform left by the last one is dropped here; pen,
    // brush and font carry over.
    p->resetTransform();
    p->setClipping(false);
    p->setTransform(inq_page_transform());
    return p;
}

bool KRVPrintHelper::print_canvas_region(GraphicCanvas_PBC* canvas, const KRVRectangle& bounds) {
    if (canvas == nullptr || bounds.is_empty()) {
        return false;
    }
    QPainter* p = inq_page_painter();
    if (p == nullptr) {
        return false;
    }
    // The canvas renders in device pixels itself: hand it the page's
    // rectangle for the region without a transform of ours.
    const KRVRectangle screen = canvas->canvas2screen(bounds);
    const QTransform page = inq_page_transform();
    // The transform flips y, which would turn the height negative; mapRect gives back a normal
    // rectangle whose top is the smaller y.
    const QRectF target = page.mapRect(
        QRectF(screen.inq_left(), screen.inq_bottom(), screen.inq_width(), screen.inq_height()));
    p->resetTransform();
    GraphicCanvas::render(canvas, p, bounds, target);
    return true;
}

// Scales points to device pixels and flips y, since device y grows downward. At 720 dpi s is 10;
// with a page height of 842 and an offset of (36, 36), canvas point (100, 200) lands at x = 1000 +
// 360 = 1360 and y = 8060 - 2000 = 6060.
QTransform KRVPrintHelper::inq_page_transform() const {
    const double s = m_impl->printer->resolution() / 72.0;
    const Vector2& o = inq_page_offset();
    return QTransform(s, 0, 0, -s, o.x * s, (inq_page_height() - o.y) * s);
}

void KRVPrintHelper::print_page() {
    if (!inq_printing() || !open_output()) {
        return;
    }
    if (m_impl->page_pending) {
        // Nothing was drawn on this page: it still counts, blank.
        m_impl->printer->newPage();
    }
    // The next page is only noted, not started, so the last print_page of a job leaves no empty
    // sheet behind it.
    m_impl->page_pending = true;
    m_impl->page_has_content = false;
    KRVPrintHelper_PBC::print_page();
}

bool KRVPrintHelper::end_job() {
    const bool was_printing = inq_printing();
    KRVPrintHelper_PBC::end_job();
    bool ok = was_printing;
    if (m_impl->painter && m_impl->painter->isActive()) {
        // end() stands first so that it runs even when ok is already false.
        ok = m_impl->painter->end() && ok;
    } else if (m_impl->output_tried) {
        // The output was tried but no painter is active, so opening it failed. A job that never
        // reached open_output skips this and keeps the answer from was_printing.
        ok = false;
    }
    m_impl->painter.reset();
    m_impl->output_tried = false;
    m_impl->page_pending = false;
    return ok;
}

bool KRVPrintHelper::run_page_setup() {
    if (dynamic_cast<KRVQtUIServices*>(KRVUIServices::inq_ui_services()) == nullptr) {
        return false;
    }
    KRVApp* app = KRVApp::inq_app();
    QPageSetupDialog dialog(m_impl->printer.get(),
                            app != nullptr ? app->inq_main_frame() : nullptr);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    const QPageLayout layout = m_impl->printer->pageLayout();
    set_page_size(code_for(layout.pageSize().id()));
    set_page_orient(layout.orientation() == QPageLayout::Landscape ? 1 : 0);
    return true;
}
