#pragma once
// RecordingPainter: a painter that draws nothing and keeps a list of what it
// was asked to paint, so that tests can check what a display drew without
// pixels.
//
// Each item holds the resolved geometry in canvas units (the painter's
// transform already applied) and the state it was painted with. The view
// defaults to origin (0, 0), zoom 1 and a 1000 x 1000 screen area.

#include <vector>

#include "platform/panelkit/GraphicCanvasPainter_PBC.h"

class RecordingPainter : public GraphicCanvasPainter_PBC {
  public:
    enum ItemKind { Stroke, Fill, RectStroke, RectFill, Text, Image };

    struct Item {
        ItemKind kind = Stroke;
        KRVColour colour;
        double opacity = 1.0;
        double line_width = 0.0;
        bool has_clip = false;
        KRVRectangle clip;
        // Paths: the path; text: empty; images: the four corners as a closed path.
        PainterPath path;
        // The box around the geometry (for text: the anchor point only).
        BoundingBox bounds;
        KRVString text;
        Vector2 at;
        KRVFont font;
        int image_width = 0;
        int image_height = 0;
    };

    RecordingPainter();
    ~RecordingPainter() override;

    const std::vector<Item>& inq_items() const { return m_items; }
    void clear() { m_items.clear(); }
    int count(ItemKind kind) const;
    // The texts shown, in order.
    std::vector<KRVString> inq_texts() const;
    // The first item of the kind, or null.
    const Item* find_first(ItemKind kind) const;

  protected:
    void render_path(PaintOp op, const PainterPath& path, const State& state) override;
    void render_text(const KRVString& text, const Vector2& at, const State& state) override;
    void render_image(const PainterImage& image, const Vector2 corners[4],
                      const State& state) override;

  private:
    Item make_item(ItemKind kind, const State& state) const;

    std::vector<Item> m_items;
};
