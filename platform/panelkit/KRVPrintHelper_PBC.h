#pragma once
// KRVPrintHelper_PBC: the printing service: the paper, the job's settings and
// the steps of a print job, in page units of points (1/72 inch) with y
// growing upward from the paper's bottom-left corner.
//
// A job: set the canvas, the page count, the file name and the orientation,
// begin_job, then for each page set the page offset and the print bounds,
// let the canvas print the bounds (GraphicCanvas_PBC::print_canvas, which
// draws through the windowed service's page painter), and print_page; at the
// end end_job. The page offset is added to canvas screen coordinates
// (y upward, one unit a point) to place them on the paper; the print bounds
// are the canvas region the page shows.
//
// Page sizes by code: 1 Letter (612 x 792), 2 Legal (612 x 1008), 3 A3
// (842 x 1191), 4 A4 (595 x 842), 5 A5 (420 x 595); other codes are taken
// as A4. Orientation 0 is portrait, 1 landscape (width and height swap).
// A non-empty file name prints to that file as PDF; an empty one prints on
// the printer chosen in the print dialog. The print dialog may itself choose
// a PDF file (its print-to-file choice, always offered): the print commands
// then pass inq_dialog_file as the job's file name.
//
// inq_print_helper answers the installed service; until the windowed
// application installs its own, one that only counts pages (a program
// without a user interface prints nothing). User-interface thread only.

#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/Vector2.h"

class GraphicCanvas_PBC;

class KRVPrintHelper_PBC {
  public:
    static constexpr int page_size_letter = 1;
    static constexpr int page_size_legal = 2;
    static constexpr int page_size_a3 = 3;
    static constexpr int page_size_a4 = 4;
    static constexpr int page_size_a5 = 5;

    KRVPrintHelper_PBC() = default;
    KRVPrintHelper_PBC(const KRVPrintHelper_PBC&) = delete;
    KRVPrintHelper_PBC& operator=(const KRVPrintHelper_PBC&) = delete;
    virtual ~KRVPrintHelper_PBC();

    static KRVPrintHelper_PBC* inq_print_helper();
    // Installs helper (not owned; null puts the counting one back) and
    // answers the one before (null for the counting one).
    static KRVPrintHelper_PBC* set_print_helper(KRVPrintHelper_PBC* helper);

    // Paper.
    virtual void set_page_size(int code);
    int inq_page_size() const { return m_page_size; }
    virtual void set_page_orient(int orientation);
    int inq_page_orient() const { return m_orientation; }
    double inq_page_width() const;
    double inq_page_height() const;
    // The margins kept clear on the paper (36 points each by default).
    void set_page_margins(double left, double top);
    double inq_page_margin_left() const { return m_margin_left; }
    double inq_page_margin_top() const { return m_margin_top; }
    // Width and height in points of a page size code, portrait.
    static void page_size_in_points(int code, double& width, double& height);

    // Job settings.
    void set_canvas(GraphicCanvas_PBC* canvas) { m_canvas = canvas; }
    GraphicCanvas_PBC* inq_canvas() const { return m_canvas; }
    void set_num_pages(int pages) { m_num_pages = pages < 0 ? 0 : pages; }
    int inq_num_pages() const { return m_num_pages; }
    void set_filename(const KRVString& name) { m_filename = name; }
    const KRVString& inq_filename() const { return m_filename; }
    // Where the last confirmed print dialog chose to print: a PDF file, or
    // empty for its printer. The windowed print dialog sets it.
    void set_dialog_file(const KRVString& path) { m_dialog_file = path; }
    const KRVString& inq_dialog_file() const { return m_dialog_file; }

    // Per page.
    void set_page_offset(double x, double y) { m_offset = Vector2(x, y); }
    const Vector2& inq_page_offset() const { return m_offset; }
    void set_print_bounds(const KRVRectangle& bounds) { m_bounds = bounds; }
    const KRVRectangle& inq_print_bounds() const { return m_bounds; }
    // Where a canvas screen point lands on the paper.
    Vector2 page_point(const Vector2& screen_point) const {
        return Vector2(screen_point.x + m_offset.x, screen_point.y + m_offset.y);
    }

    // Prints the canvas region bounds (canvas units) on the current page:
    // the region goes where the canvas shows it on screen, moved by the page
    // offset. What GraphicCanvas_PBC's printing calls; false (nothing
    // printed) outside a job, for an empty region, or here, where there is no
    // paper.
    virtual bool print_canvas_region(GraphicCanvas_PBC* canvas, const KRVRectangle& bounds);

    // Job steps. begin_job answers false when nothing can be printed (the
    // output cannot be opened); the steps after it then do nothing.
    virtual bool begin_job();
    // Ends the current page (a page with nothing drawn prints blank).
    virtual void print_page();
    // Ends the job; answers whether the output was written without error.
    virtual bool end_job();
    bool inq_printing() const { return m_printing; }
    // Pages ended in the current or last job.
    int inq_pages_printed() const { return m_pages_printed; }
    // Why the current or last job could not print, in the user's words
    // (which printer or file could not be opened); empty while nothing went
    // wrong. begin_job clears it.
    const KRVString& inq_error_msg() const { return m_error_msg; }

  protected:
    void set_error_msg(const KRVString& message) { m_error_msg = message; }

  private:
    int m_page_size = page_size_a4;
    int m_orientation = 0;
    double m_margin_left = 36;
    double m_margin_top = 36;
    GraphicCanvas_PBC* m_canvas = nullptr;
    int m_num_pages = 0;
    KRVString m_filename;
    KRVString m_dialog_file;
    Vector2 m_offset;
    KRVRectangle m_bounds;
    bool m_printing = false;
    int m_pages_printed = 0;
    KRVString m_error_msg;
};
