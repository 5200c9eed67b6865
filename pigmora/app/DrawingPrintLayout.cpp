/*
 * Splits a printed page by taking bands off both ends: the title off the top, the palette and its
 * name off the bottom, with the drawing given what remains. lay_out stores the resulting
 * rectangles and zooms the drawing canvas, while check_fit does the same band arithmetic only to
 * answer what would fit. Both take the text widths and palette rows from the canvases, so the
 * canvas pointers must be set, and the canvases filled, before either is called.
 */
#include "pigmora/app/DrawingPrintLayout.h"

#include "pigmora/app/DrawingPrintOptions.h"
#include "pigmora/app/PrintDrawCanvas.h"
#include "pigmora/app/PrintPalCanvas.h"
#include "pigmora/app/PrintTitleCanvas.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "platform/krvlib/ScaleVector2.h"
#include "platform/krvlib/Zoom2.h"
#include "platform/pgfvui/DisplayDraw.h"

DrawingPrintLayout::~DrawingPrintLayout() = default;

// Without a palette the height is 0, so place_palette then gives a band of no height instead of
// failing.
double DrawingPrintLayout::palette_height() const {
    if (m_palette_canvas == nullptr || m_palette_canvas->inq_palette() == nullptr) {
        return 0;
    }
    return m_palette_canvas->inq_num_rows() * m_palette_canvas->inq_height_for_one_row();
}

KRVRectangle DrawingPrintLayout::place_title(double width, double height) const {
    const KRVRectangle before = m_title_canvas->inq_frame();
    // A trace of where the text put the frame, kept for print diagnostics.
    coutp << "the_title_canvas_frame ";
    BoundingBox(before).dump_on(coutp);
    coutp << "\n";
    // Centred at the top whatever frame an earlier placement left.
    const double w = before.inq_width();
    // The y axis points up, so the band starts title_height below the top edge. On a page 500 wide
    // and 700 high, a title 100 wide gets its lower left corner at (200, 686).
    const KRVRectangle frame(Vector2((width - w) * 0.5, height - title_height), w, title_height);
    m_title_canvas->set_frame(frame);
    return frame;
}

KRVRectangle DrawingPrintLayout::place_palette(double width) const {
    return KRVRectangle(Vector2(0, 0), width, palette_height());
}

KRVRectangle DrawingPrintLayout::place_palette_title(double width, double palette_top) const {
    const KRVRectangle text = m_palette_title_canvas->inq_frame();
    // With a page 500 wide, a name 100 wide and a palette 60 high, the name starts at (200, 62).
    return KRVRectangle(Vector2((width - text.inq_width()) * 0.5, palette_top + palette_title_gap),
                        text.inq_width(), text.inq_height());
}

void DrawingPrintLayout::lay_out(const KRVRectangle& page, const DrawingPrintOptions& options) {
    const double w = page.inq_width();
    const double h = page.inq_height();
    m_title_frame = place_title(w, h);
    const double top_band = title_height + band_gap;
    double bottom_band = 0;
    if (options.inq_show_palette()) {
        show_palette_parts();
        // The canvas is shown and its frame reset before place_palette reads the row count and row
        // height; check_fit keeps the same order.
        m_palette_canvas->reset_frame();
        m_palette_frame = place_palette(w);
        m_palette_title_frame = place_palette_title(w, m_palette_frame.inq_height());
        bottom_band = m_palette_frame.inq_height() + m_palette_title_frame.inq_height() + band_gap;
    } else {
        hide_palette_parts();
        // The stored rectangles are cleared so that those of an earlier layout with a palette do
        // not linger.
        m_palette_frame = KRVRectangle();
        m_palette_title_frame = KRVRectangle();
    }
    place_drawing(w, h, bottom_band, top_band, options);
}

void DrawingPrintLayout::place_drawing(double width, double height, double bottom_band,
                                       double top_band, const DrawingPrintOptions& options) {
    // Both tests are negated comparisons, so a NaN size also ends here. An exact meeting of the
    // bands counts as no room: height 100, top band 24 and bottom band 76 give 76 > 76, which is
    // false.
    if (!(width > 0) || !(height - top_band > bottom_band)) {
        // No room: nothing of the drawing goes on the page.
        m_drawing_area = KRVRectangle();
        return;
    }
    m_drawing_area = KRVRectangle(Vector2(0, bottom_band), Vector2(width, height - top_band));
    m_drawing_canvas->set_frame(m_drawing_area);
    m_drawing_canvas->resized(Vector2(m_drawing_area.inq_width(), m_drawing_area.inq_height()));
    KRVRectangle shown = m_visible_area;
    // Without a drawing, the visible area stays the range even when the whole drawing was asked
    // for.
    if (!options.inq_visible_area() && m_drawing != nullptr) {
        shown = m_drawing->inq_real_boundary_rectangle(true);
    }
    // This zoom is the final one for a best fit; otherwise it is the starting point that the
    // absolute zoom below replaces. When it fails, that second step is skipped too.
    if (!m_drawing_canvas->zoom_rect_to_win(shown, ZTCAN_MAX_ZOOM_IN, ZTCAN_MAX_ZOOM_OUT, false)) {
        return;
    }
    if (!options.inq_best_fit() && m_display_draw != nullptr) {
        const Zoom2 d2c = m_display_draw->inq_zoom_d2c();
        const double sum = d2c.inq_scale().x + d2c.inq_scale().y;
        if (sum > 0) {
            // This is 2 / sum, the reciprocal of the mean of the two d2c scales. Scales of 1 and 1
            // give 100 / 2 * 0.02 = 1, and scales of 2 and 2 give 0.5. The test above keeps a zero
            // sum out of the division.
            const double scale = 100.0 / sum * 0.02;
            m_drawing_canvas->zoom_abs(ScaleVector2(scale, scale), shown.inq_centre(),
                                       ZTCAN_MAX_ZOOM_IN, ZTCAN_MAX_ZOOM_OUT);
        }
    }
}

// A size exactly equal to the space left counts as fitting. On a page 700 high without the
// palette, 24 is used and heights up to 676 fit. With the palette, its parts are left showing; a
// later lay_out hides them if the options leave the palette out.
void DrawingPrintLayout::check_fit(const KRVRectangle& fit_page, bool with_palette,
                                   bool& drawing_fits, bool& visible_area_fits) {
    const double w = fit_page.inq_width();
    const double h = fit_page.inq_height();
    place_title(w, h);
    double used = title_height + band_gap;
    if (with_palette) {
        show_palette_parts();
        m_palette_canvas->reset_frame();
        const KRVRectangle palette = place_palette(w);
        const KRVRectangle name = place_palette_title(w, palette.inq_height());
        used += palette.inq_height() + name.inq_height() + band_gap;
    }
    const double available = h - used;
    drawing_fits =
        m_drawing != nullptr && m_drawing->inq_width() <= w && m_drawing->inq_height() <= available;
    visible_area_fits = m_visible_area.inq_width() <= w && m_visible_area.inq_height() <= available;
}
