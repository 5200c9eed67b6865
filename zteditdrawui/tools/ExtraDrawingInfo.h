#pragma once
// ExtraDrawingInfo: one drawing shown as an extra layer of the painting
// canvas: the DrawingImage that renders it and its graphic, registered to
// the current drawing. The drawing stays lent (DrawingProvider::lock) for as
// long as the layer exists, so the image never outlives it.
//
// make answers null when the drawing cannot be lent or has no size; the
// graphic is then never made.
#include <memory>
#include <vector>

#include "platform/krvlib/Vector2.h"

class Drawing;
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
    // about reg.origin, then moved by offset (canvas units). An added
    // drawing shows the colours of its models: the palette level_map (the
    // painting window's, may be null) shows for a model, else the model's
    // first palette read from its folder; a model neither gives shows as
    // the missing colour.
    static std::unique_ptr<ExtraDrawingInfo> make(int drawing_id, const Registration& reg, int key,
                                                  const Vector2& offset,
                                                  const LCol2VisAtt* level_map = nullptr);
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
    // Puts into the map, for each model of drawing d, the palette described
    // above, holding a reference of its own.
    void hold_model_palettes(const Drawing* d, const LCol2VisAtt* level_map);

    // An added drawing's colours: the system palette over its templates
    // (its default ink shows black). The image goes before them.
    std::unique_ptr<PalPalette> m_system_palette;
    std::unique_ptr<LCol2VisAtt> m_map;
    std::unique_ptr<LCol2VisAttArray> m_maps;
    std::unique_ptr<DrawingImage> m_image;
    // The models' palettes the map shows, one reference each, given back
    // after the image.
    std::vector<PalPalette*> m_held;
    int m_drawing_id = -1;
    ExtraDrawingGraphic* m_graphic = nullptr;
    bool m_colour_changed = false;
};
