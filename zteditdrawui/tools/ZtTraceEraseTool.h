#pragma once
// ZtTraceEraseTool: Trace Erase: turns the greyscale under a square brush
// white and keeps, in the drawing's erased-trace record, the darkest value
// it removed from each cell (so Trace Unerase can bring it back). With
// Control held a rubber-band rectangle is erased instead.
//
// While selected the Traced Line Quality width is multiplied by the setting
// "TraceEraserSizeMult" (1.0 when unset, not a number or not positive) and
// restored when the tool is put down.
#include "zteditdrawui/tools/ZtTraceTool.h"

class ZtTraceEraseTool : public ZtTraceTool {
  public:
    static constexpr int tool_id = 65202;
    static constexpr int rect_flag = 4;

    explicit ZtTraceEraseTool(ZtDrawToolkit* toolkit, int id = tool_id);
    ~ZtTraceEraseTool() override;

    // 0 no stroke, 1 freehand, 2 rectangle.
    int inq_erase_mode() const { return m_erase_mode; }
    double inq_size_mult() const { return m_size_mult; }
    // A multiplier setting: def when unset, unreadable or not positive.
    static double read_mult(const char* key, double def);

  protected:
    void zttool_selected() override;
    void zttool_unselected() override;
    void zttool_mouse_down(const KRVMouseEvent* event) override;
    void zttool_mouse_up() override;
    bool inq_collects_points() const override { return m_erase_mode != 2; }
    bool draw_pixel_segment(GraphicCanvasPainter_PBC* painter, const IntVector2& a,
                            const IntVector2& b, double width) override;
    void stamp(KRVPixmap* target, const KRVPixmap& brush, const IntVector2& pos,
               const IntRect& clip, int grey) override;
    void render_stroke() override;
    void record_before(const KRVPixmap& grey, const IntRect& area, Drawing* d, int id) override;
    void record_after(const KRVPixmap& grey, const IntRect& area, Drawing* d, int id) override;

    // Erases (Unerase: restores) every cell of area (drawing pixels).
    virtual void apply_to_rect(KRVPixmap* grey, const IntRect& area);
    virtual void load_size_mult();
    // The rectangle stroke over rect (drawing pixels).
    void trace_rect(const IntRect& rect);
    // What one cell becomes: t the greyscale cell, e its kept value (null
    // without a record).
    virtual void apply_cell(unsigned char* t, unsigned char* e) const;

    double m_size_mult = 0.0;

  private:
    void set_rect_cursor(bool on);
    void each_cell(KRVPixmap* grey, const IntVector2& pos, const IntRect& clip);
    int m_erase_mode = 0;
    int m_saved_width = 0;
    unsigned char* m_erased_cells = nullptr;
    int m_erased_stride = 0;
};
