#pragma once
// ColourCorrectPanel_PBC: the portable side of the "Color Correct Palette"
// window: hue, saturation and brightness shifts for the selected colours of
// a palette, a preview of the current drawing with the shifts applied, and
// Apply.
//
// The preview renders the drawing (MainColDrawableUpdate) through a
// temporary copy of the colour map whose palette is a temporary, corrected
// copy of the target palette: the palette itself changes only on Apply,
// which is one undoable step "Color Correct" on the palette's undo manager.
//
// A drawing id becomes a drawing through the drawing store (DrawingProvider
// lock and unlock) or a lookup installed with set_drawing_lookup (an empty
// one puts the store back). When the lookup finds nothing the preview is
// empty and Apply still works.
#include <functional>
#include <memory>
#include <optional>

#include "platform/drawstore/ztstore/PalLColSet.h"
#include "platform/drawstore/ztstore/VisualAttribute.h"
#include "platform/krvlib/KRVString.h"

class Drawing;
class KRVPixmap;
class LCol2VisAtt;
class PalPalette;

class ColourCorrectPanel_PBC {
  public:
    struct DrawingLookup {
        // The drawing of an id, held until release is called; null: none.
        std::function<const Drawing*(int id)> lock;
        std::function<void(int id)> release;
    };
    static void set_drawing_lookup(DrawingLookup lookup);

    ColourCorrectPanel_PBC();
    virtual ~ColourCorrectPanel_PBC();
    ColourCorrectPanel_PBC(const ColourCorrectPanel_PBC&) = delete;
    ColourCorrectPanel_PBC& operator=(const ColourCorrectPanel_PBC&) = delete;

    // What to correct: the palette (not owned), its selected colours, the
    // map the drawing is shown with, the drawing and a background (not
    // owned; kept for callers). Nulls or id -1: nothing ("No palette
    // selection", Apply disabled). The shifts go back to zero.
    void reset(PalPalette* palette, const PalLColSet* selection, const LCol2VisAtt* map,
               int drawing_id, const KRVPixmap* background);

    // Shifts: hue in degrees (-180 to 180), saturation and brightness in
    // percent (-100 to 100); values outside are clamped. Each change
    // renders the preview again.
    void set_hue(double degrees);
    void set_saturation(double percent);
    void set_brightness(double percent);
    // All three at once, rendering once.
    void set_shifts(double hue, double saturation, double brightness);
    double inq_hue() const { return m_hue; }
    double inq_saturation() const { return m_saturation; }
    double inq_brightness() const { return m_brightness; }

    // The size (pixels) the preview is fitted into.
    void set_preview_size(int width, int height);
    // The last preview (RGBA 8-bit, premultiplied); null when there is none.
    const KRVPixmap* inq_preview() const { return m_preview.get(); }
    // The attribute a colour shows in the preview (the palette's own for
    // colours outside the selection); none without a target or mapping.
    std::optional<VisualAttribute> inq_preview_attribute(int index) const;

    bool inq_has_target() const;
    bool inq_can_apply() const;
    // "No palette selection", or how many colours are selected.
    KRVString inq_message() const;
    // Applies the shifts to the palette (one step "Color Correct") and
    // sets them back to zero. False, changing nothing, when Apply is
    // disabled or nothing would change.
    bool apply();

    // attribute with the colour shifted (kind and alpha kept).
    static VisualAttribute correct(const VisualAttribute& attribute, double hue, double saturation,
                                   double brightness);

  protected:
    // The shown values changed; the window re-reads them.
    virtual void refresh_ui() {}

  private:
    void render_preview();

    PalPalette* m_palette = nullptr;
    PalLColSet m_selection;
    const LCol2VisAtt* m_map = nullptr;
    int m_drawing_id = -1;
    const KRVPixmap* m_background = nullptr;
    double m_hue = 0;
    double m_saturation = 0;
    double m_brightness = 0;
    int m_preview_width = 480;
    int m_preview_height = 360;
    std::unique_ptr<PalPalette> m_corrected;
    std::unique_ptr<KRVPixmap> m_preview;
};
