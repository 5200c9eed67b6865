#pragma once
// ExtraDrawingGraphic: one extra layer of the painting canvas (a light-box
// drawing, an added drawing, or the Erased layer), tinted and registered to
// the current drawing.
//
// With an image (a drawing's RenderableImage) it renders the part of the
// image's parallelogram the painter shows into its buffer at screen
// resolution, again only when it is stale or the shown area changed. Without
// an image it paints the buffer a caller filled (the Erased layer) through
// the tint table.
//
// The tint table maps a grey level g to premultiplied RGBA:
// entry(g) = tint × (255 - g) / 255 per byte, so black takes the full tint
// and white is transparent. A new graphic starts with opaque black.
#include <array>
#include <cstdint>

#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/panelkit/DisplayPixmapImage.h"

class Drawing;
class KRVPixmap;
class RenderableImage;

class ExtraDrawingGraphic : public DisplayPixmapImage {
  public:
    // The display type of every extra layer.
    static constexpr int display_type = 35;
    // Stacking keys: added drawings, Erased layer, previous, next; every
    // other graphic of the canvas counts as other_key.
    static constexpr int key_added = 3;
    static constexpr int key_erased = 4;
    static constexpr int key_previous = 5;
    static constexpr int key_next = 6;
    static constexpr int other_key = 7;

    explicit ExtraDrawingGraphic(int key);
    ~ExtraDrawingGraphic() override;

    int inq_DG_type() const override { return display_type; }
    int inq_key() const { return m_key; }
    // The stacking key of any graphic (other_key for non-layers).
    static int key_of(const DisplayGraphic* g);
    // Adds g to canvas in key order: after the last graphic whose key is
    // not above g's, so layers come before the canvas's other graphics.
    static void insert_ordered(GraphicCanvas_PBC* canvas, ExtraDrawingGraphic* g);

    // Not owned; null for the Erased layer.
    void set_image(RenderableImage* image) {
        m_image = image;
        m_stale = true;
    }
    // A tinted layer: the drawing's greyscale drawn through the tint table,
    // sampled at screen resolution (not owned; the drawing must stay lent
    // while set). Takes the place of the image.
    void set_grey_source(const Drawing* drawing) {
        m_source = drawing;
        m_stale = true;
    }
    // Corners in canvas units; redraws the old and new bounds on a canvas.
    void place(const Vector2& bottom_left, const Vector2& top_left, const Vector2& top_right);
    void set_stale() { m_stale = true; }
    bool inq_stale() const { return m_stale; }

    // Rebuilds the table when the tint's four bytes differ; answers whether
    // they did.
    bool set_tint(const KRVColour& colour);
    const std::array<uint8_t, 4>& inq_tint() const { return m_tint; }
    // entry g of the table: premultiplied red, green, blue, alpha.
    const std::array<uint8_t, 4>& inq_tint_entry(int g) const { return m_table[g & 255]; }
    // The tint table's rule for one tint.
    static std::array<uint8_t, 4> tint_entry(const std::array<uint8_t, 4>& tint, int g);

    // Fills the buffer from a grey pixmap through the table: when changed,
    // or the buffer has another size, it is sized to grey's and placed on
    // bounds. Answers whether the picture changed (the tint changed,
    // counts_differ, or the buffer was resized).
    bool fill_from_grey(const KRVPixmap& grey, const KRVRectangle& bounds, const KRVColour& colour,
                        bool counts_differ, bool changed);

    void set_visible(bool visible) override;
    bool is_visible() const override { return m_visible; }
    void draw_self(GraphicCanvasPainter_PBC* painter, KRVDrawState state) override;

  private:
    // Renders the shown part of the greyscale through the tint table.
    void render_grey(KRVPixmap* buffer, const KRVRectangle& area);
    int m_key;
    std::array<uint8_t, 4> m_tint{0, 0, 0, 255};
    bool m_tint_changed = true;
    std::array<std::array<uint8_t, 4>, 256> m_table;
    RenderableImage* m_image = nullptr;
    const Drawing* m_source = nullptr;
    unsigned m_source_count = 0;
    KRVRectangle m_rendered;
    bool m_stale = true;
    bool m_visible = true;
};
