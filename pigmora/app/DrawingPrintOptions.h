#pragma once
// DrawingPrintOptions: the choices one print of the current drawing is made
// with, copied from the print settings when the page is laid out, so a
// later change of the settings never alters a page being printed.

#include "platform/krvlib/KRVString.h"

class DrawingPrintOptions {
  public:
    DrawingPrintOptions(const KRVString& title, bool visible_area, bool final_mode, bool best_fit,
                        bool show_markup, bool show_palette);

    // Printed centred at the top of the page; may be empty.
    const KRVString& inq_title() const { return m_title; }
    // Range: the painting window's view (true) or the whole drawing.
    bool inq_visible_area() const { return m_visible_area; }
    // Mode: the final look (display mode 3) or the painting canvas's mode.
    bool inq_final() const { return m_final; }
    // Size: fitted to the page (true) or one drawing pixel per page unit.
    bool inq_best_fit() const { return m_best_fit; }
    bool inq_show_markup() const { return m_show_markup; }
    bool inq_show_palette() const { return m_show_palette; }

  private:
    KRVString m_title;
    bool m_visible_area;
    bool m_final;
    bool m_best_fit;
    bool m_show_markup;
    bool m_show_palette;
};
