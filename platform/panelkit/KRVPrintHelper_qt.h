#pragma once
// KRVPrintHelper: the printing service of the windowed programs, printing
// through a QPrinter: to a PDF file when the job has a file name, otherwise
// on the printer chosen in the print dialog (KRVQtUIServices).
//
// While a job runs, inq_page_painter gives the painter of the current page,
// transformed so that one unit is a point, y grows upward and the page
// offset is applied: a canvas that draws its screen coordinates through it
// lands where the job placed it. A canvas clips to its print bounds itself
// (they are in its own units). Each page is started when something is first
// drawn on it or when it is ended; a job without pages writes nothing. When
// the printer or the file cannot be opened, nothing is printed, end_job
// answers false and inq_error_msg says which output failed.

#include <memory>

#include "platform/panelkit/KRVPrintHelper_PBC.h"

class QPainter;
class QPrinter;
class QTransform;

class KRVPrintHelper : public KRVPrintHelper_PBC {
  public:
    KRVPrintHelper();
    ~KRVPrintHelper() override;

    // The windowed service, made and installed on first use.
    static KRVPrintHelper* inq_qt_print_helper();

    QPrinter* inq_qprinter() const;

    bool print_canvas_region(GraphicCanvas_PBC* canvas, const KRVRectangle& bounds) override;
    bool begin_job() override;
    void print_page() override;
    bool end_job() override;

    // The current page's painter (see above); null outside a job or when
    // the output could not be opened.
    QPainter* inq_page_painter();
    // The transform from canvas screen coordinates to printer pixels.
    QTransform inq_page_transform() const;

    // The page set-up dialog for this printer, when the windowed
    // user-interface services are installed; a chosen paper and orientation
    // become the service's. False when cancelled or unavailable.
    bool run_page_setup();

  private:
    bool open_output();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
