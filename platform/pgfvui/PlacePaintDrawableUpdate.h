#pragma once
// PlacePaintDrawableUpdate: the paint of a drawing (no lines) at an
// opacity, for showing the previous drawing under the current one in track
// mode while its paint is placed. The colour map may be null; the paint
// takes its colours from map 0 of an array.
#include <memory>

#include "platform/pgfvui/DrawableUpdate.h"

class DrawingComposer;
class LCol2VisAtt;
class LCol2VisAttArray;

class PlacePaintDrawableUpdate : public DrawableUpdate {
  public:
    PlacePaintDrawableUpdate(const Drawing* drawing, const IntZoom2& zoom, const IntVector2& offset,
                             const LCol2VisAtt* map, double opacity);
    // The same over a colour map per layer (owned; null as a null map).
    PlacePaintDrawableUpdate(const Drawing* drawing, const IntZoom2& zoom, const IntVector2& offset,
                             std::unique_ptr<LCol2VisAttArray> maps, double opacity);
    ~PlacePaintDrawableUpdate() override;

  protected:
    void prepare() override;
    void compose_row(int y, int x0, int x1, uint8_t* out) const override;

  private:
    const LCol2VisAtt* m_map;
    int m_opacity255;
    std::unique_ptr<LCol2VisAtt> m_own_map;
    std::unique_ptr<LCol2VisAttArray> m_maps;
    std::unique_ptr<DrawingComposer> m_paint;
};
