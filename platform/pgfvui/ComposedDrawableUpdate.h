#pragma once
// ComposedDrawableUpdate: a processed drawing by the composition rule
// (DrawingComposer) over one colour map per layer, with nothing laid under
// it: clear paint stays transparent, so whatever the canvas shows behind
// the drawing shows through it. The switches choose the paint, the lines
// and the reg lines, as MainColDrawableUpdate's do; with
// unpainted_shows_behind, unpainted regions (colour 0 of the paint layer)
// draw no paint either, only the lines over them.
//
// A null array draws with the drawing's own templates and the system
// colours.
#include <memory>

#include "platform/pgfvui/DrawableUpdate.h"

class DrawingComposer;
class LCol2VisAtt;
class LCol2VisAttArray;

class ComposedDrawableUpdate : public DrawableUpdate {
  public:
    ComposedDrawableUpdate(const Drawing* drawing, const IntZoom2& zoom, const IntVector2& offset,
                           std::unique_ptr<LCol2VisAttArray> maps, bool paint, bool lines, bool reg,
                           bool unpainted_shows_behind);
    ~ComposedDrawableUpdate() override;

  protected:
    void prepare() override;
    void compose_row(int y, int x0, int x1, uint8_t* out) const override;
    std::unique_ptr<RowState> new_row_state() const override;
    void compose_row_with(int y, int x0, int x1, uint8_t* out, RowState* state) const override;

  private:
    class Cache;
    void compose_cached(int y, int x0, int x1, uint8_t* out, Cache& cache) const;

    std::unique_ptr<LCol2VisAttArray> m_maps;
    std::unique_ptr<LCol2VisAtt> m_own_map;
    bool m_paint;
    bool m_lines;
    bool m_reg;
    bool m_unpainted_behind;
    std::unique_ptr<DrawingComposer> m_composer;
    std::unique_ptr<DrawingComposer> m_no_paint;
};
