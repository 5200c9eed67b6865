#pragma once
// DrawingImage: a drawing seen as a rasterkit RenderableImage, drawn by the
// composition rule (DrawingComposer) at full size and then placed by
// compositeAffine like any pixmap.
//
// The rendering is cached and made again when the drawing's modification
// counter moves, the trace colour changes or completeLuts is called. With a
// trace colour only the drawing's darkness is drawn, in that colour: a
// pixel of grey g gets the colour with alpha (255 - g) / 255 (premultiplied).
// The drawing and maps must outlive the image.
#include <memory>
#include <optional>

#include "platform/krvlib/KRVColour.h"
#include "platform/rasterkit/RenderableImage.h"

class Drawing;
class KRVPixmap;
class LCol2VisAttArray;
class Lut;

class DrawingImage : public RenderableImage {
  public:
    // lut is accepted for callers and not used (drawings carry their grey
    // transfer already); transparent_clear false draws clear paint as white.
    DrawingImage(const Drawing* drawing, const LCol2VisAttArray* maps, const Lut* lut, bool paint,
                 bool lines, bool reg, bool transparent_clear);
    ~DrawingImage() override;

    int inq_width() const override;
    int inq_height() const override;
    // False, drawing nothing, without a drawing, with a target without
    // pixels, or a placement without area.
    bool compositeAffine(double x3, double y3, double x0, double y0, double x1, double y1,
                         DirectTarget& target, int flags) override;

    void setTraceColour(const KRVColour& colour);
    void clearTraceColour();
    // Renders now from the maps as they are, so the first draw costs
    // nothing more.
    void completeLuts();

  private:
    void render();

    const Drawing* m_drawing;
    const LCol2VisAttArray* m_maps;
    bool m_paint;
    bool m_lines;
    bool m_reg;
    bool m_transparent_clear;
    std::optional<KRVColour> m_trace;
    std::unique_ptr<KRVPixmap> m_cache;
    unsigned m_cache_count = 0;
};
