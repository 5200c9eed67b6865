/*
 * Holds the settings of a print job and finds the service to print with: the installed helper, or
 * else a shared one that counts pages and draws nothing. Page width and height are worked out from
 * size code and orientation on each call. begin_job opens the job, print_page counts while it is
 * open, and end_job closes it.
 */
#include "platform/panelkit/KRVPrintHelper_PBC.h"

#include "platform/krvlib/KRVUIServices.h"

namespace {

KRVPrintHelper_PBC*& installed() {
    static KRVPrintHelper_PBC* helper = nullptr;
    return helper;
}

KRVPrintHelper_PBC* counting() {
    static KRVPrintHelper_PBC helper;
    return &helper;
}

}  // namespace

KRVPrintHelper_PBC::~KRVPrintHelper_PBC() {
    // A helper destroyed while installed takes itself out, so inq_print_helper falls back to the
    // counting one rather than a dangling pointer.
    if (installed() == this) {
        installed() = nullptr;
    }
}

KRVPrintHelper_PBC* KRVPrintHelper_PBC::inq_print_helper() {
    return installed() != nullptr ? installed() : counting();
}

KRVPrintHelper_PBC* KRVPrintHelper_PBC::set_print_helper(KRVPrintHelper_PBC* helper) {
    // The counting helper is stored as null, so a caller can hand back what inq_print_helper gave
    // it.
    if (helper == counting()) {
        helper = nullptr;
    }
    KRVPrintHelper_PBC* before = installed();
    installed() = helper;
    return before;
}

void KRVPrintHelper_PBC::page_size_in_points(int code, double& width, double& height) {
    // The page codes are the paper codes of the page set-up question.
    KRVUIServices::page_size_in_points(code, 0, width, height);
}

void KRVPrintHelper_PBC::set_page_size(int code) {
    m_page_size = (code >= page_size_letter && code <= page_size_a5) ? code : page_size_a4;
}

void KRVPrintHelper_PBC::set_page_orient(int orientation) {
    m_orientation = orientation == 1 ? 1 : 0;
}

double KRVPrintHelper_PBC::inq_page_width() const {
    double w = 0;
    double h = 0;
    page_size_in_points(m_page_size, w, h);
    // In landscape, A4 (595 x 842) answers 842 here and 595 from inq_page_height.
    return m_orientation == 1 ? h : w;
}

double KRVPrintHelper_PBC::inq_page_height() const {
    double w = 0;
    double h = 0;
    page_size_in_points(m_page_size, w, h);
    return m_orientation == 1 ? w : h;
}

void KRVPrintHelper_PBC::set_page_margins(double left, double top) {
    m_margin_left = left < 0 ? 0 : left;
    m_margin_top = top < 0 ? 0 : top;
}

bool KRVPrintHelper_PBC::print_canvas_region(GraphicCanvas_PBC*, const KRVRectangle&) {
    return false;
}

bool KRVPrintHelper_PBC::begin_job() {
    m_error_msg = KRVString();
    m_printing = true;
    m_pages_printed = 0;
    return true;
}

void KRVPrintHelper_PBC::print_page() {
    // Outside a job nothing is counted, so the last total stays until begin_job resets it.
    if (m_printing) {
        ++m_pages_printed;
    }
}

bool KRVPrintHelper_PBC::end_job() {
    // Read before it is cleared, so end_job without an open job answers false.
    const bool was = m_printing;
    m_printing = false;
    return was;
}
