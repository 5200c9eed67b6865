#pragma once
// DrawingPrintSettings: the print choices of the current run of the
// program, one object per process made on first use. The print job tells it
// the drawing's name and which ranges fit on the page before each print; the
// options dialog (DrawingPrintDialog) shows the rest as the user left them.
// Nothing is stored between runs.

#include <memory>

#include "platform/krvlib/KRVString.h"

class DrawingPrintOptions;

class DrawingPrintSettings {
  public:
    // Made with the choices of a first print: "Visible Area", "Current",
    // "Best Fit", "Show Markup" and "Show Palette", an empty title, and
    // "As Scanned" allowed everywhere.
    DrawingPrintSettings();
    virtual ~DrawingPrintSettings();

    // The process-wide settings, made on first use and never deleted.
    static DrawingPrintSettings* inq_settings();
    // Starts the process-wide settings afresh, as at the start of a run.
    static void reset_settings();

    void set_title(const KRVString& title) { m_title = title; }
    // Whether "As Scanned" may be chosen, in this order: the drawing
    // without the palette, the visible area without it, the drawing with
    // it, the visible area with it.
    void set_as_scanned_allowed(bool drawing, bool visible_area, bool drawing_with_palette,
                                bool visible_area_with_palette);

    // Shows the options dialog. Only OK takes the dialog's values over (the
    // "As Scanned" flags are never read back); Cancel changes nothing.
    // Answers whether OK was chosen.
    bool run_dialog();
    // The current choices; the caller owns the record.
    std::unique_ptr<DrawingPrintOptions> make_options() const;

    const KRVString& inq_title() const { return m_title; }
    bool inq_visible_area() const { return m_visible_area; }
    bool inq_final() const { return m_final; }
    bool inq_best_fit() const { return m_best_fit; }
    bool inq_show_markup() const { return m_show_markup; }
    bool inq_show_palette() const { return m_show_palette; }
    // The flag for a range and palette choice.
    bool inq_as_scanned_allowed(bool visible_area, bool with_palette) const;

  private:
    KRVString m_title;
    bool m_visible_area = true;
    bool m_final = false;
    bool m_best_fit = true;
    bool m_show_markup = true;
    bool m_show_palette = true;
    bool m_scanned_visible_with_palette = true;
    bool m_scanned_visible = true;
    bool m_scanned_drawing_with_palette = true;
    bool m_scanned_drawing = true;
};
