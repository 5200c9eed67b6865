#pragma once
// DrawingPrintLayout: where the parts of a printed drawing page go. On a
// page W wide and H high (page units, y upward) the title sits centred in a
// band 14 high at the top with 10 below it; the palette, when shown, sits
// at y 0 with its name centred 2 above it and 10 above that; the drawing
// fills what is left, fitted to it ("Best Fit") or at one drawing pixel per
// page unit ("As Scanned").
//
// check_fit tells beforehand whether the drawing's pixel size and the
// visible area fit in what is left with and without the palette; the
// options dialog offers "As Scanned" only where they do.
//
// The canvases are the print job's; the layout only points at them and
// stores where it put them.

#include "platform/krvlib/KRVRectangle.h"

class DisplayDraw;
class Drawing;
class DrawingPrintOptions;
class LCol2VisAtt;
class PalPalette;
class PrintDrawCanvas;
class PrintPalCanvas;
class PrintTitleCanvas;

class DrawingPrintLayout {
  public:
    // Height of the title band, and the gap below it and above the palette
    // name.
    static constexpr double title_height = 14;
    static constexpr double band_gap = 10;
    static constexpr double palette_title_gap = 2;

    DrawingPrintLayout() = default;
    DrawingPrintLayout(const DrawingPrintLayout&) = delete;
    DrawingPrintLayout& operator=(const DrawingPrintLayout&) = delete;

    virtual void show_palette_parts() = 0;
    virtual void hide_palette_parts() = 0;
    // Places the title, the palette parts (with "Show Palette") and the
    // drawing on a page whose size is page's, and zooms the drawing canvas.
    // Without room for the drawing (a page lower than the bands) the
    // drawing area is left empty and its zoom untouched.
    virtual void lay_out(const KRVRectangle& page, const DrawingPrintOptions& options);
    virtual ~DrawingPrintLayout();
    // Prints the drawing on one page; answers the printing service's result
    // (false when nothing was printed).
    virtual bool print_drawing(int drawing_id, const LCol2VisAtt* map, const KRVRectangle& visible,
                               int display_mode, PalPalette* palette, int rows_text,
                               char va_display) = 0;

    // Whether the drawing's pixel size and the visible area fit on the fit
    // page below the title band (and above the palette band with_palette).
    // Sets the canvases' frames but not the layout's rectangles.
    void check_fit(const KRVRectangle& fit_page, bool with_palette, bool& drawing_fits,
                   bool& visible_area_fits);

    const KRVRectangle& inq_title_frame() const { return m_title_frame; }
    const KRVRectangle& inq_drawing_area() const { return m_drawing_area; }
    const KRVRectangle& inq_palette_title_frame() const { return m_palette_title_frame; }
    const KRVRectangle& inq_palette_frame() const { return m_palette_frame; }
    const KRVRectangle& inq_visible_area() const { return m_visible_area; }
    int inq_drawing_id() const { return m_drawing_id; }
    const Drawing* inq_drawing() const { return m_drawing; }

  protected:
    // The palette canvas's height for all its rows (0 without a palette).
    double palette_height() const;
    KRVRectangle place_title(double width, double height) const;
    // The palette band across the page, as high as all its rows.
    KRVRectangle place_palette(double width) const;
    KRVRectangle place_palette_title(double width, double palette_top) const;
    void place_drawing(double width, double height, double bottom_band, double top_band,
                       const DrawingPrintOptions& options);

    PrintTitleCanvas* m_title_canvas = nullptr;
    PrintDrawCanvas* m_drawing_canvas = nullptr;
    PrintTitleCanvas* m_palette_title_canvas = nullptr;
    PrintPalCanvas* m_palette_canvas = nullptr;
    DisplayDraw* m_display_draw = nullptr;  // on the drawing canvas
    Drawing* m_drawing = nullptr;           // lent by the store while printing
    int m_drawing_id = -1;
    KRVRectangle m_visible_area;
    KRVRectangle m_title_frame;
    KRVRectangle m_drawing_area;
    KRVRectangle m_palette_title_frame;
    KRVRectangle m_palette_frame;
};
