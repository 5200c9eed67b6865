#pragma once
// ModeDrawableUpdate: a drawing rendered with the look of a canvas display
// mode (ZtCanvasMode). The colour map may be null: the system colours and
// the default ink are shown then. An unprocessed drawing shows its
// greyscale over white in every mode. Notes and arrows are graphics of
// their own, so markup draws nothing here; ink mode draws every ink layer
// full, so ink_layer is kept for callers and changes nothing yet.
#include <cstdint>
#include <memory>

#include "platform/krvlib/KRVColour.h"

#include "platform/pgfvui/DrawableUpdate.h"

class DrawingComposer;
class LCol2VisAtt;
class LCol2VisAttArray;

class ModeDrawableUpdate : public DrawableUpdate {
  public:
    ModeDrawableUpdate(const Drawing* drawing, const IntZoom2& zoom, const IntVector2& offset,
                       const LCol2VisAtt* map, int mode, bool markup, int ink_layer);
    ~ModeDrawableUpdate() override;

    int inq_mode() const { return m_mode; }
    // Whether reg lines show (they do unless turned off).
    void set_reg_shown(bool on) { m_reg_shown = on; }
    // The maps the lines are drawn with, one per ink layer (the reg-layer
    // colours, the override trace colour); paint keeps the plain map.
    // Null draws everything with the plain map.
    void set_layer_maps(std::unique_ptr<LCol2VisAttArray> maps);
    // With something shown behind the drawing (a light box, a background
    // image), the fix and ink modes leave blank paper (and in ink mode
    // unpainted regions, and everywhere the darkness of an unprocessed
    // drawing's trace leaves) transparent so that it shows through; the
    // other modes are unchanged.
    void set_paper_clear(bool on) { m_paper_clear = on; }
    // What shows through clear paint in the modes that lay a colour under
    // the drawing (see-thru, ink, paint, track, check): white unless set.
    void set_under_colour(const KRVColour& c);

  protected:
    void prepare() override;
    void compose_row(int y, int x0, int x1, uint8_t* out) const override;
    std::unique_ptr<RowState> new_row_state() const override;
    void compose_row_with(int y, int x0, int x1, uint8_t* out, RowState* state) const override;
    const KRVPixmap* inq_grey_look() const override;
    void finish_row(uint8_t* row, int width) const override;

  private:
    class Caches;
    void compose_cached(int y, int x0, int x1, uint8_t* out, Caches& caches) const;
    // Lays the under colour beneath the pixels of regions painted with a
    // clear colour; unpainted paper keeps the white finish_row lays.
    void lay_under_clear_paint(int y, int x0, int x1, uint8_t* out) const;
    // Row y of an unprocessed drawing as its trace alone: the darkness in
    // m_trace_ink, premultiplied, over nothing.
    void compose_trace_row(int y, int x0, int x1, uint8_t* out) const;

    const LCol2VisAtt* m_map;
    int m_mode;
    int m_ink_layer;
    std::unique_ptr<LCol2VisAtt> m_own_map;
    std::unique_ptr<LCol2VisAttArray> m_maps;
    std::unique_ptr<LCol2VisAttArray> m_layer_maps;
    std::unique_ptr<DrawingComposer> m_full;
    std::unique_ptr<DrawingComposer> m_paint;
    std::unique_ptr<DrawingComposer> m_lines;
    bool m_processed = false;
    bool m_reg_shown = true;
    bool m_white_under = false;
    bool m_paper_clear = false;
    // An unprocessed drawing drawn as its trace alone (compose_trace_row).
    bool m_trace_only = false;
    uint8_t m_trace_ink[3] = {0, 0, 0};
    uint8_t m_under[3] = {255, 255, 255};
    const LCol2VisAtt* m_paint_map = nullptr;
    const KRVPixmap* m_grey_look = nullptr;
};
