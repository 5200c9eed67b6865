/*
 * Shifts the hue, saturation and brightness of selected palette entries and shows the result on a
 * drawing before it is committed. The setters clamp and store a shift, then call render_preview,
 * which corrects a copy of the palette and draws through it; only apply writes to the palette
 * itself. Both start from the palette's present colours, so moving a shift back and forth does not
 * add up. Nothing has a target until reset is called with a complete set of arguments. The drawing
 * lookup is a single one shared by all panels.
 */
#include "platform/huefixui/ColourCorrectPanel_PBC.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/LCol2VisAttArray.h"
#include "platform/drawstore/ztstore/MainColDrawableUpdate.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/IntVector2.h"
#include "platform/krvlib/IntZoom2.h"
#include "platform/rasterkit/KRVPixmap.h"

namespace {

// The drawing store lends drawings by id unless a program or test installs
// another lookup.
ColourCorrectPanel_PBC::DrawingLookup store_lookup() {
    return {[](int id) -> const Drawing* { return DrawingProvider::lock(id); },
            [](int id) { DrawingProvider::unlock(id); }};
}

// Built on first use, so it does not depend on the order in which static objects are initialised.
ColourCorrectPanel_PBC::DrawingLookup& lookup() {
    static ColourCorrectPanel_PBC::DrawingLookup l = store_lookup();
    return l;
}

// Channels are 0 to 1, the hue comes out as 0 to 360. Example: (0, 0.5, 1) has blue as its maximum
// and d = 1, so h = 60 * (-0.5 + 4) = 210, with s = 1 and v = 1.
void rgb_to_hsv(double r, double g, double b, double& h, double& s, double& v) {
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    const double d = mx - mn;
    v = mx;
    // Black would divide by zero; it gets saturation 0, and greys get hue 0 below.
    s = mx > 0 ? d / mx : 0;
    if (d <= 0) {
        h = 0;
    } else if (mx == r) {
        // Negative when blue exceeds green: (1, 0, 0.5) gives -30, which the last step turns into
        // 330.
        h = 60 * std::fmod((g - b) / d, 6.0);
    } else if (mx == g) {
        h = 60 * ((b - r) / d + 2);
    } else {
        h = 60 * ((r - g) / d + 4);
    }
    if (h < 0) {
        h += 360;
    }
}

// The inverse of rgb_to_hsv. For h = 210, s = v = 1: c = 1, hp = 3.5 and x = 0.5, so case 3 yields
// (0, 0.5, 1) again.
void hsv_to_rgb(double h, double s, double v, double& r, double& g, double& b) {
    const double c = v * s;
    const double hp = h / 60.0;
    const double x = c * (1 - std::fabs(std::fmod(hp, 2.0) - 1));
    double r1 = 0, g1 = 0, b1 = 0;
    switch (static_cast<int>(hp) % 6) {
        case 0:
            r1 = c, g1 = x;
            break;
        case 1:
            r1 = x, g1 = c;
            break;
        case 2:
            g1 = c, b1 = x;
            break;
        case 3:
            g1 = x, b1 = c;
            break;
        case 4:
            r1 = x, b1 = c;
            break;
        default:
            r1 = c, b1 = x;
            break;
    }
    // Raises all three channels equally, so that the largest one ends up at v.
    const double m = v - c;
    r = r1 + m;
    g = g1 + m;
    b = b1 + m;
}

}  // namespace

void ColourCorrectPanel_PBC::set_drawing_lookup(DrawingLookup l) {
    // Both functions are needed: a lock from one source must not be paired with the release of
    // another.
    lookup() = (l.lock && l.release) ? std::move(l) : store_lookup();
}

ColourCorrectPanel_PBC::ColourCorrectPanel_PBC() = default;

ColourCorrectPanel_PBC::~ColourCorrectPanel_PBC() = default;

VisualAttribute ColourCorrectPanel_PBC::correct(const VisualAttribute& attribute, double hue,
                                                double saturation, double brightness) {
    const KRVColour& c = attribute.getOldColour();
    double h = 0, s = 0, v = 0;
    rgb_to_hsv(c.inq_red(), c.inq_green(), c.inq_blue(), h, s, v);
    // The 720 keeps the argument of fmod positive, whose result would otherwise be negative: hue
    // 10 shifted by -30 gives 700, then 340.
    h = std::fmod(h + hue + 720.0, 360.0);
    // Percentages move towards the ends: +100 % is full, -100 % none.
    auto shift = [](double value, double percent) {
        // A value of 0.4 becomes 0.4 + 0.6 * 0.5 = 0.7 at +50 % and 0.4 * 0.5 = 0.2 at -50 %.
        const double p = std::clamp(percent, -100.0, 100.0) / 100.0;
        return std::clamp(p >= 0 ? value + (1 - value) * p : value * (1 + p), 0.0, 1.0);
    };
    s = shift(s, saturation);
    v = shift(v, brightness);
    double r = 0, g = 0, b = 0;
    hsv_to_rgb(h, s, v, r, g, b);
    return VisualAttribute(attribute.inq_kind(),
                           KRVColour(std::clamp(r, 0.0, 1.0), std::clamp(g, 0.0, 1.0),
                                     std::clamp(b, 0.0, 1.0), c.inq_alpha()));
}

void ColourCorrectPanel_PBC::reset(PalPalette* palette, const PalLColSet* selection,
                                   const LCol2VisAtt* map, int drawing_id,
                                   const KRVPixmap* background) {
    // All or nothing: one missing argument clears the whole target. The background is not needed
    // for it.
    const bool complete = palette && selection && map && drawing_id != -1;
    m_palette = complete ? palette : nullptr;
    // The selection is copied, so later changes to the caller's set need another reset. The
    // palette and the map are kept as pointers and must outlive their use here.
    m_selection = complete ? *selection : PalLColSet();
    m_map = complete ? map : nullptr;
    m_drawing_id = complete ? drawing_id : -1;
    m_background = complete ? background : nullptr;
    m_hue = m_saturation = m_brightness = 0;
    render_preview();
}

void ColourCorrectPanel_PBC::set_hue(double degrees) {
    m_hue = std::clamp(degrees, -180.0, 180.0);
    render_preview();
}

void ColourCorrectPanel_PBC::set_saturation(double percent) {
    m_saturation = std::clamp(percent, -100.0, 100.0);
    render_preview();
}

void ColourCorrectPanel_PBC::set_brightness(double percent) {
    m_brightness = std::clamp(percent, -100.0, 100.0);
    render_preview();
}

void ColourCorrectPanel_PBC::set_shifts(double hue, double saturation, double brightness) {
    m_hue = std::clamp(hue, -180.0, 180.0);
    m_saturation = std::clamp(saturation, -100.0, 100.0);
    m_brightness = std::clamp(brightness, -100.0, 100.0);
    render_preview();
}

void ColourCorrectPanel_PBC::set_preview_size(int width, int height) {
    // At least 1, because render_preview divides by both sizes.
    m_preview_width = std::max(1, width);
    m_preview_height = std::max(1, height);
    render_preview();
}

bool ColourCorrectPanel_PBC::inq_has_target() const {
    return m_palette != nullptr;
}

bool ColourCorrectPanel_PBC::inq_can_apply() const {
    return m_palette && m_palette->inq_is_editable() && !m_selection.empty();
}

KRVString ColourCorrectPanel_PBC::inq_message() const {
    if (!m_palette || m_selection.empty()) {
        return "No palette selection";
    }
    const int n = m_selection.size();
    return KRVString(std::to_string(n) + (n == 1 ? " colour selected" : " colours selected"));
}

std::optional<VisualAttribute> ColourCorrectPanel_PBC::inq_preview_attribute(int index) const {
    // Returned by value, since m_corrected is replaced at each render and a pointer into it would
    // dangle.
    const PalPalette* p = m_corrected ? m_corrected.get() : m_palette;
    const VisualAttribute* att = p ? p->inq_mapping(index) : nullptr;
    return att ? std::optional<VisualAttribute>(*att) : std::nullopt;
}

bool ColourCorrectPanel_PBC::apply() {
    if (!inq_can_apply() || (m_hue == 0 && m_saturation == 0 && m_brightness == 0)) {
        return false;
    }
    bool changed = false;
    for (int i : m_selection.inq_indices()) {
        const VisualAttribute* att = m_palette->inq_mapping(i);
        if (!att) {
            continue;
        }
        const VisualAttribute next = correct(*att, m_hue, m_saturation, m_brightness);
        if (next != *att) {
            // set_mapping stands first so that it runs for every entry; with changed first, the ||
            // would skip it after the first success.
            changed = m_palette->set_mapping(i, next) || changed;
        }
    }
    // Closes all the writes above as a single undo step, and makes no step when nothing was
    // written.
    if (changed) {
        if (ChangeMngr* undo = m_palette->inq_changemngr()) {
            undo->end_update("Color Correct");
        }
    }
    // The palette now contains the shifts. Left in place, an applied hue of +30 would be previewed
    // as +60.
    m_hue = m_saturation = m_brightness = 0;
    render_preview();
    return changed;
}

void ColourCorrectPanel_PBC::render_preview() {
    // Dropped first, so a failed lookup or render leaves no preview instead of an old one.
    m_corrected.reset();
    m_preview.reset();
    if (m_palette) {
        // The temporary, corrected palette (no file, no undo).
        m_corrected = std::make_unique<PalPalette>(*m_palette);
        for (int i : m_selection.inq_indices()) {
            if (const VisualAttribute* att = m_palette->inq_mapping(i)) {
                m_corrected->set_mapping_no_undo(i,
                                                 correct(*att, m_hue, m_saturation, m_brightness));
            }
        }
    }
    const DrawingLookup& find = lookup();
    // The lock is taken only when there is something to draw with, and released below only if it
    // returned a drawing.
    const Drawing* drawing =
        (m_corrected && m_map && find.lock) ? find.lock(m_drawing_id) : nullptr;
    if (drawing) {
        // A copy of the map, so that the caller's map keeps its own palette.
        LCol2VisAtt map(*m_map);
        map.set_palette(m_corrected.get());
        LCol2VisAttArray maps(1, &map, 0, false);
        // The largest whole reduction (or enlargement) that fits the view.
        const int w = std::max(1, drawing->inq_width());
        const int h = std::max(1, drawing->inq_height());
        IntZoom2 zoom;
        if (w > m_preview_width || h > m_preview_height) {
            // Rounded up so that the result fits: 1000 x 500 in 480 x 360 needs max(3, 2) = 3, as
            // half size would still be 500 wide.
            const int red = std::max((w + m_preview_width - 1) / m_preview_width,
                                     (h + m_preview_height - 1) / m_preview_height);
            zoom = IntZoom2(1, red);
        } else {
            // Rounded down: 100 x 100 allows min(4, 3) = 3, shown as 300 x 300.
            zoom = IntZoom2(std::max(1, std::min(m_preview_width / w, m_preview_height / h)), 1);
        }
        MainColDrawableUpdate render(drawing, zoom, IntVector2(), &maps, false, true, true, true);
        if (render.update()) {
            m_preview = render.get_allocated_pixmap();
        }
        if (find.release) {
            find.release(m_drawing_id);
        }
    }
    // Called last on every path, so an override sees the finished state. An override that calls a
    // setter comes straight back into render_preview.
    refresh_ui();
}
