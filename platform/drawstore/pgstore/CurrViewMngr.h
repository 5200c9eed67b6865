#pragma once
// CurrViewMngr: the process-wide view rectangles of the painting canvas, in
// field units (1/60 inch): the current view (what the canvas shows, which
// the browser may set for the canvas to follow), the saved view ("Save
// zoom") and the union view (the union of the current document's drawings,
// "Zoom to drawing"). Each starts as the empty rectangle; the manager stores
// what it is given and checks nothing.
#include "platform/krvlib/KRVRectangle.h"

class CurrViewMngr {
  public:
    CurrViewMngr() = default;
    CurrViewMngr(const CurrViewMngr&) = delete;
    CurrViewMngr& operator=(const CurrViewMngr&) = delete;

    // The process's manager, made on first use and kept to the end.
    static CurrViewMngr* inq_sysmngr();

    const KRVRectangle& inq_current() const { return m_current; }
    void set_current(const KRVRectangle& r) { m_current = r; }
    const KRVRectangle& inq_saved() const { return m_saved; }
    void set_saved(const KRVRectangle& r) { m_saved = r; }
    const KRVRectangle& inq_union() const { return m_union; }
    void set_union(const KRVRectangle& r) { m_union = r; }

  private:
    KRVRectangle m_current;
    KRVRectangle m_saved;
    KRVRectangle m_union;
};
