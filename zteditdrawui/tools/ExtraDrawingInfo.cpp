/*
 * Builds an extra layer for another drawing, lined up with the current one, and takes it apart
 * again. make borrows the drawing, prepares an image with palettes for an added drawing or a plain
 * greyscale source otherwise, and works out the graphic's corners; putting the graphic on a canvas
 * is left to the caller. The drawing stays borrowed until the destructor runs. A new colour takes
 * two steps, set_colour and then refresh.
 */
#include "zteditdrawui/tools/ExtraDrawingInfo.h"

#include <cmath>

#include "platform/drawstore/ztstore/ColModMap.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingImage.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/LCol2VisAttArray.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/SysPalPalette.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "zteditdrawui/tools/ExtraDrawingGraphic.h"

namespace {

// p turned by degrees about centre.
Vector2 rotate_about(const Vector2& p, const Vector2& centre, double degrees) {
    Vector2 d = p - centre;
    return centre + d.rotate(degrees * M_PI / 180.0);
}

}  // namespace

std::unique_ptr<ExtraDrawingInfo> ExtraDrawingInfo::make(int drawing_id, const Registration& reg,
                                                         int key, const Vector2& offset,
                                                         const LCol2VisAtt* level_map) {
    const Drawing* d = DrawingProvider::lock(drawing_id);
    if (!d) {
        return nullptr;
    }
    const BitmapAlignment& a = d->inq_align_info();
    // A zero resolution would divide the size by zero below. The loan is given back here because
    // no info object exists yet to do it.
    if (d->inq_width() <= 0 || d->inq_height() <= 0 || a.inq_dpcasi() <= 0) {
        DrawingProvider::unlock(drawing_id);
        return nullptr;
    }
    std::unique_ptr<ExtraDrawingInfo> info(new ExtraDrawingInfo());
    info->m_drawing_id = drawing_id;
    // Added drawings are drawn whole; the light box draws only the trace,
    // tinted, straight from the greyscale at screen resolution.
    if (key == ExtraDrawingGraphic::key_added) {
        info->m_system_palette = SysPalPalette::make_system_palette(nullptr, true);
        info->m_map = std::make_unique<LCol2VisAtt>(d->inq_templates_used(), false);
        info->m_map->set_palette(0, info->m_system_palette.get());
        info->hold_model_palettes(d, level_map);
        info->m_maps = std::make_unique<LCol2VisAttArray>(1, info->m_map.get(), 0, false);
        info->m_image = std::make_unique<DrawingImage>(d, info->m_maps.get(), nullptr, false, true,
                                                       false, true);
    }
    const double angle = a.inq_rotation() + reg.angle;
    // The origin turns about the current drawing's origin by reg.angle, then the corners turn
    // about that new origin by both angles. As reg.angle is the current rotation negated, a
    // drawing at 15 degrees over one at 10 shows at 5.
    const Vector2 origin = rotate_about(a.inq_fc_origin(), reg.origin, reg.angle);
    // From pixels to canvas units: 1200 pixels at 2 per unit make 600.
    const double w = d->inq_width() / a.inq_dpcasi();
    const double h = d->inq_height() / a.inq_dpcasi();
    const Vector2 tl = rotate_about(origin + Vector2(0, h), origin, angle);
    const Vector2 tr = rotate_about(origin + Vector2(w, h), origin, angle);
    info->m_graphic = new ExtraDrawingGraphic(key);
    if (info->m_image) {
        info->m_graphic->set_image(info->m_image.get());
    } else {
        info->m_graphic->set_grey_source(d);
    }
    info->m_graphic->place(origin + offset, tl + offset, tr + offset);
    info->m_graphic->set_visible(true);
    return info;
}

// The order matters: the graphic goes first because it points at the image or the drawing, then
// the image, then the palettes it shows, and last the loan of the drawing.
ExtraDrawingInfo::~ExtraDrawingInfo() {
    if (m_graphic) {
        if (GraphicCanvas_PBC* c = m_graphic->inq_canvas()) {
            // Asked for while the graphic is still on its canvas.
            m_graphic->need_redraw();
            c->remove_graphic(m_graphic);
        } else {
            delete m_graphic;
        }
    }
    m_image.reset();
    for (PalPalette* p : m_held) {
        PalPalette::release_palette(p);
    }
    DrawingProvider::unlock(m_drawing_id);
}

void ExtraDrawingInfo::hold_model_palettes(const Drawing* d, const LCol2VisAtt* level_map) {
    const PalTemplatesUsed* used = d->inq_templates_used();
    const std::unique_ptr<KRVFileReferenceList> models =
        d->inq_file() != nullptr ? d->inq_file()->inq_reference_list_value("Models") : nullptr;
    // Index 0 is the system palette's, given already.
    for (int t = 1; used != nullptr && t < used->size(); ++t) {
        const PalTemplate* templ = used->inq_template(t);
        if (templ == nullptr) {
            continue;
        }
        PalPalette* palette = nullptr;
        const PalPalette* shown =
            level_map != nullptr ? level_map->inq_palette_for(templ) : nullptr;
        if (shown != nullptr && shown->inq_location() != nullptr) {
            // Fetched again by location instead of sharing level_map's pointer, so this layer has
            // a reference of its own to release.
            palette =
                PalPalette::get_palette(*shown->inq_location(), nullptr, nullptr, nullptr, nullptr);
        }
        int index = -1;
        bool is_ref = false;
        // The index comes from the drawing's own map and may not fit the model list, so both ends
        // are checked before it is used.
        if (palette == nullptr && models && d->inq_colmod_map()->inq(t, index, is_ref) &&
            index >= 0 && static_cast<std::size_t>(index) < models->inq_size()) {
            const KRVFile model(
                models->inq_at(static_cast<std::size_t>(index)).inq_target().inq_local_path(),
                false, true);
            const std::unique_ptr<KRVFileReferenceList> palettes =
                model.inq_reference_list_value("Palettes");
            for (std::size_t i = 0; palettes && palette == nullptr && i < palettes->inq_size();
                 ++i) {
                palette = PalPalette::get_palette(palettes->inq_at(i).inq_target(), nullptr,
                                                  nullptr, nullptr, nullptr);
                // A palette made for another template is given back at once and the search goes
                // on, so the first one that matches templ wins.
                if (palette != nullptr && palette->inq_template() != templ) {
                    PalPalette::release_palette(palette);
                    palette = nullptr;
                }
            }
        }
        if (palette != nullptr) {
            m_map->set_palette(t, palette);
            // One entry per reference taken, so a palette serving two templates is listed, and
            // later released, twice.
            m_held.push_back(palette);
        }
    }
}

void ExtraDrawingInfo::set_colour(const KRVColour& colour) {
    // Set even when the colour equals the old one, so the next refresh still redraws.
    m_colour_changed = true;
    if (m_image) {
        m_image->setTraceColour(colour);
    }
    m_graphic->set_tint(colour);
}

void ExtraDrawingInfo::refresh() {
    if (!m_colour_changed) {
        return;
    }
    // draw_self compares the area, buffer size and source count but not the colour, so without
    // this it would paint the old buffer again.
    m_graphic->set_stale();
    if (m_graphic->inq_canvas()) {
        m_graphic->need_redraw();
    }
    m_colour_changed = false;
}
