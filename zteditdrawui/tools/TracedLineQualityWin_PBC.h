#pragma once
// TracedLineQualityWin_PBC: the portable part of the Traced Line Quality
// window. It holds the trace brush's three settings (the grey value the
// Trace Brush paints toward, 0 black ... 255 white; the line width in
// drawing pixels, 1 ... 20; the smoothness of the brush's edge, 0 ... 255),
// builds from width and smoothness the brush pixmap every trace tool stamps
// with, and a 128 x 128 preview stroke drawn with that brush.
//
// One window exists for the program; the last one built is reached through
// inq_win(). The brush pixmap exists from construction on (built with the
// start values width 3, smoothness 26, grey 0), so a trace tool may stamp
// before the window was ever shown or updated. Setters hold their values to
// the ranges above silently and only mark what must be rebuilt; update()
// rebuilds the brush and the preview.

#include <array>
#include <memory>
#include <vector>

#include "platform/panelkit/KRVWindow_PBC.h"

class DisplayPixmap;
class GraphicCanvas_PBC;
class KRVPixmap;

class TracedLineQualityWin_PBC : public KRVWindow_PBC {
  public:
    static constexpr int preview_size = 128;
    static constexpr int min_width = 1;
    static constexpr int max_width = 20;

    TracedLineQualityWin_PBC();
    ~TracedLineQualityWin_PBC() override;

    // The window built last (null before any or after it is deleted).
    static TracedLineQualityWin_PBC* inq_win() { return our_tlq_win; }
    // Shows the window when one exists (the View menu's command).
    static void show_traced_qual();

    // Shows the window; the portable part only orders it to the front.
    virtual void show();

    virtual void set_grey_value(int v);
    virtual void set_smoothness(float v);
    virtual void set_line_width(int w);
    virtual int inq_grey_value() const { return m_grey_value; }
    virtual float inq_smoothness() const { return static_cast<float>(m_smoothness); }
    virtual int inq_line_width() const { return m_line_width; }

    // The brush: line width x line width, greyscale, each cell its coverage
    // 0 ... 255. Never null; the window keeps it (callers only read it, and
    // it is replaced by the next update that rebuilds the brush).
    KRVPixmap* inq_brush_pixmap() const { return m_brush_pixmap.get(); }
    // The 128 x 128 greyscale preview (a diagonal stroke with the brush).
    KRVPixmap* inq_preview_pixmap() const { return m_preview_pixmap.get(); }
    // The edge profile by distance index (entry 0 is the smoothness, entry
    // 255 is 255).
    const std::array<unsigned char, 256>& inq_gradation() const { return m_gradation; }

    bool inq_needs_ui_update() const { return m_needs_ui_update; }
    bool inq_brush_changed() const { return m_brush_changed; }

    // Rebuilds brush and preview when a setting changed since the last one.
    void update() override;

    // The Trace Brush's stamp: every cell of the brush's clip (brush cells)
    // moves the target cell at position + cell toward grey by the brush
    // cell's coverage; cells already as dark as grey or darker are never
    // lightened. Clip cells outside brush or target are skipped.
    static void stamp(KRVPixmap* target, const KRVPixmap& brush, int col, int row, int grey);

  protected:
    // Shows the preview on canvas (not owned): a graphic of the preview is
    // added to its display list. The graphic on an earlier canvas is removed
    // from it; null only removes. Call with null before deleting the canvas.
    void init_canvas(GraphicCanvas_PBC* canvas);
    void set_needs_ui_update(bool on) { m_needs_ui_update = on; }
    GraphicCanvas_PBC* inq_preview_canvas() const { return m_preview_canvas; }

  private:
    void rebuild();
    void build_gradation();
    void apply_gradation();
    void set_brush_pixmap();

    static TracedLineQualityWin_PBC* our_tlq_win;

    bool m_needs_ui_update = true;
    bool m_brush_changed = false;
    int m_grey_value = 0;
    int m_smoothness = 0;
    int m_line_width = 0;
    GraphicCanvas_PBC* m_preview_canvas = nullptr;
    std::vector<unsigned char> m_preview_cells;
    std::unique_ptr<KRVPixmap> m_preview_pixmap;
    // Owned by the preview canvas's display list.
    DisplayPixmap* m_preview_graphic = nullptr;
    std::unique_ptr<KRVPixmap> m_brush_pixmap;
    int m_box_start = 0;
    int m_box_end = 0;
    std::array<unsigned char, 256> m_gradation;
    std::vector<unsigned char> m_shape;
};
