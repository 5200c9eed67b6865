#pragma once
// ExtraDrawingInfo: one drawing shown as an extra layer of the painting
// canvas: the DrawingImage that renders it and its graphic, registered to
// the current drawing. The drawing stays lent (DrawingProvider::lock) for as
// long as the layer exists, so the image never outlives it.
//
// make answers null when the drawing cannot be lent or has no size; the
// graphic is then never made.
#include <memory>

#include "platform/krvlib/Vector2.h"

class DrawingImage;
class ExtraDrawingGraphic;
class KRVColour;
class LCol2VisAtt;
class LCol2VisAttArray;
class PalPalette;

class ExtraDrawingInfo {
  public:
    // The registration of the current drawing: its field-chart origin and
    // its alignment's rotation negated (degrees, anticlockwise).
    struct Registration {
        Vector2 origin;
        double angle = 0;
    };

    // The layer of drawing_id with stacking key: its own rotation plus
    // reg.angle about its bottom-left corner, its origin turned by reg.angle
    // about reg.origin, then moved by offset (canvas units).
    static std::unique_ptr<ExtraDrawingInfo> make(int drawing_id, const Registration& reg, int key,
                                                  const Vector2& offset);
    ~ExtraDrawingInfo();
    ExtraDrawingInfo(const ExtraDrawingInfo&) = delete;
    ExtraDrawingInfo& operator=(const ExtraDrawingInfo&) = delete;

    int inq_drawing_id() const { return m_drawing_id; }
    // Owned by the canvas once inserted there, else by this layer.
    ExtraDrawingGraphic* inq_graphic() const { return m_graphic; }
    DrawingImage* inq_image() const { return m_image.get(); }
    // Tints the drawing's trace with colour and notes the change.
    void set_colour(const KRVColour& colour);
    bool inq_colour_changed() const { return m_colour_changed; }
    // When the colour changed: marks the graphic stale and redraws it.
    void refresh();

  private:
    ExtraDrawingInfo() = default;
    // An added drawing's colours: the system palette over its templates
    // (its default ink shows black). The image goes before them.
    std::unique_ptr<PalPalette> m_system_palette;
    std::unique_ptr<LCol2VisAtt> m_map;
    std::unique_ptr<LCol2VisAttArray> m_maps;
    std::unique_ptr<DrawingImage> m_image;
    int m_drawing_id = -1;
    ExtraDrawingGraphic* m_graphic = nullptr;
    bool m_colour_changed = false;
};
