#include "zteditdrawui/tools/ZtDrawCanvas.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/LCol2VisAttArray.h"
#include "platform/drawstore/ztstore/VisualAttribute.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVFileReferenceListIter.h"
#include "platform/krvlib/KRVReporting.h"
#include "platform/panelkit/DisplayMipMap.h"
#include "platform/panelkit/GraphicWindow.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/rasterkit/TiledMipMap.h"
#include "zteditdrawui/tools/DisplayBackgroundPixmap.h"
#include "zteditdrawui/tools/InkPrefListView.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"
#include "zteditdrawui/tools/ZtDrawWindow_PBC.h"

namespace {

KRVColour& background_colour() {
    static KRVColour colour(0.833);
    return colour;
}

// Every painting canvas that exists, oldest first.
std::vector<ZtDrawCanvas*>& canvases() {
    static std::vector<ZtDrawCanvas*> all;
    return all;
}

}  // namespace

ZtDrawCanvas::ZtDrawCanvas() {
    set_clear_colour(background_colour());
    canvases().push_back(this);
}

ZtDrawCanvas::~ZtDrawCanvas() {
    auto& all = canvases();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

ZtDrawCanvas* ZtDrawCanvas::inq_curr_canvas() {
    return canvases().empty() ? nullptr : canvases().back();
}

void ZtDrawCanvas::set_background_colour(const KRVColour& colour) {
    background_colour() = colour;
    for (ZtDrawCanvas* canvas : canvases()) {
        canvas->set_clear_colour(colour);
        canvas->need_redraw();
    }
}

const KRVColour& ZtDrawCanvas::inq_background_colour() {
    return background_colour();
}

bool ZtDrawCanvas::apply_edits() {
    end_text_editing();
    auto* toolkit = dynamic_cast<ZtDrawToolkit*>(inq_toolkit());
    return toolkit && toolkit->apply_edits();
}

DisplayDraw* ZtDrawCanvas::inq_displaydraw() const {
    for (DisplayGraphic* g = inq_first_graphic(); g != nullptr; g = g->inq_next()) {
        if (auto* dd = dynamic_cast<DisplayDraw*>(g)) {
            return dd;
        }
    }
    return nullptr;
}

void ZtDrawCanvas::set_non_place_paint_background(DisplayGraphic* background) {
    set_background(background);
    m_background_installed = background != nullptr;
    need_redraw();
}

void ZtDrawCanvas::update() {
    need_redraw(m_changes.unite_changes());
    ZtCanvas_PBC::update();
}

double ZtDrawCanvas::inq_zoom_factor() const {
    const ScaleVector2 s = inq_zoom();
    ScaleVector2 d;
    if (const DisplayDraw* dd = inq_displaydraw()) {
        d = dd->inq_zoom_d2c().inq_scale();
    }
    return (s.x + s.y) * (d.x + d.y) * 0.25;
}

KRVString ZtDrawCanvas::zoom_factor_text(double factor) {
    if (!(factor > 0) || !std::isfinite(factor)) {
        return KRVString();
    }
    return KRVString(
        (std::to_string(static_cast<long long>(std::floor(factor * 100 + 0.5))) + "%").c_str());
}

bool ZtDrawCanvas::zoom_abs_ui(int z) {
    const ScaleVector2 s = inq_zoom();
    ScaleVector2 scale;
    if (z >= -9 && z <= -1) {
        scale = ScaleVector2(s.x / -z, s.y / -z);
    } else if (z >= 1 && z <= 9) {
        scale = ScaleVector2(s.x * z, s.y * z);
    } else if (z >= 10 && z <= 10000) {
        ScaleVector2 d;
        if (const DisplayDraw* dd = inq_displaydraw()) {
            d = dd->inq_zoom_d2c().inq_scale();
        }
        if (!(d.x + d.y > 0)) {
            return false;
        }
        const double k = z / (d.x + d.y) * 0.02;
        scale = ScaleVector2(k, k);
    } else {
        return false;
    }
    if (scale.x == s.x && scale.y == s.y) {
        return false;
    }
    zoom_abs(scale, inq_area().inq_centre(), ZTCAN_MAX_ZOOM_IN, ZTCAN_MAX_ZOOM_OUT);
    report_zoom();
    return true;
}

void ZtDrawCanvas::report_zoom() {
    if (inq_displaydraw() != nullptr) {
        m_ui_zoom = zoom_factor_text(inq_zoom_factor());
    }
}

KRVString ZtDrawCanvas::short_draw_desc(const KRVString& name) {
    const std::string& n = name.str();
    if (n.size() <= 5) {
        return name;
    }
    const std::size_t blank = n.find_last_of(' ');
    if (blank == std::string::npos) {
        return name;
    }
    return KRVString(n.substr(blank + 1).c_str());
}

KRVString ZtDrawCanvas::make_title(const KRVString& name, const KRVString& location,
                                   bool processed) {
    std::string title = name.str() + " (in " + location.get_path().get_file().str() + ")";
    if (!processed) {
        title += " UNPROCESSED";
    }
    return KRVString((title + " - Painting Window").c_str());
}

void ZtDrawCanvas::set_win_characteristics() {
    KRVString title = "[No drawing] - Painting Window";
    if (DisplayDraw* dd = inq_displaydraw()) {
        const Drawing* d = dd->inq_draw4read();
        if (d != nullptr) {
            m_ui_desc = short_draw_desc(d->inq_name());
            title = make_title(d->inq_name(), d->inq_location(), d->inq_is_processed());
            dd->finished_with_draw(&d);
            report_zoom();
        }
    }
    m_ui_title = title;
    if (auto* window = dynamic_cast<ZtDrawWindow_PBC*>(inq_window())) {
        window->set_win_title(title);
    }
    ZtCanvas_PBC::set_win_characteristics();
}

void ZtDrawCanvas::set_override_trace_colour(const std::optional<KRVColour>& colour) {
    m_trace_colour = colour;
    need_redraw();
}

int ZtDrawCanvas::inq_curr_ink_index() const {
    return m_prefs != nullptr ? m_prefs->inq_current_layer() : 0;
}

std::unique_ptr<LCol2VisAtt> ZtDrawCanvas::inq_lcol2visatt(const LCol2VisAtt& map,
                                                           int ink_index) const {
    auto copy = std::make_unique<LCol2VisAtt>(map);
    if (m_trace_colour) {
        const VisualAttribute trace(VisualAttribute::constant, *m_trace_colour);
        copy->set_override_trace_att(&trace);
        return copy;
    }
    if (m_prefs != nullptr) {
        const InkPref& pref = m_prefs->inq_list()->inq_pref_at(ink_index);
        if (pref.shown) {
            const VisualAttribute reg(VisualAttribute::constant, pref.colour);
            copy->set_reg_override_att(&reg);
            if (pref.reg_off_shown) {
                const VisualAttribute reg_off(VisualAttribute::constant, pref.reg_off_colour);
                copy->set_reg_off_override_att(&reg_off);
            }
        }
    }
    return copy;
}

std::unique_ptr<LCol2VisAttArray> ZtDrawCanvas::inq_lcol2visatt_array(
    const LCol2VisAtt* map) const {
    if (map != nullptr && m_trace_colour) {
        return std::make_unique<LCol2VisAttArray>(1, inq_lcol2visatt(*map, 0).release(), 0, true);
    }
    const int n = m_prefs != nullptr ? m_prefs->inq_list()->inq_num_prefs() : 0;
    if (map == nullptr || n <= 0) {
        return std::make_unique<LCol2VisAttArray>(1, map, 0, false);
    }
    auto array = std::make_unique<LCol2VisAttArray>(n, map, 0, false);
    for (int i = 1; i < n; ++i) {
        if (m_prefs->inq_list()->inq_pref_at(i).shown) {
            array->set(i, inq_lcol2visatt(*map, i).release(), true);
        }
    }
    return array;
}

bool ZtDrawCanvas::reset_inkpreflist(bool force) {
    DisplayDraw* dd = inq_displaydraw();
    if (m_prefs == nullptr || dd == nullptr) {
        return false;
    }
    const Drawing* d = dd->inq_draw4read();
    if (d == nullptr) {
        return false;
    }
    const RegInfoArray* reg = d->inq_reg_info4read();
    const int n = (reg != nullptr ? reg->size() : 0) + 1;
    dd->finished_with_draw(&d);
    if (n != m_prefs->inq_list()->inq_num_prefs() || force) {
        if (n > 1) {
            std::vector<KRVString> names(static_cast<std::size_t>(n), KRVString("Reg to"));
            names[0] = "Reg";
            m_prefs->set_layers(n, names.data());
        } else {
            m_prefs->set_layers(n, nullptr);
        }
        need_redraw();
    }
    return n > 1;
}

void ZtDrawCanvas::reset_bg_ref(const Drawing* d) {
    KRVString new_ref;
    if (d != nullptr && d->inq_file() != nullptr) {
        if (auto list = d->inq_file()->inq_reference_list_value("RefImages")) {
            for (KRVFileReferenceListIter it(*list); it.ok(); it.next()) {
                if (!it.inq_target().inq_null()) {
                    new_ref = it.inq_target().inq_local_path();
                }
            }
        }
    }
    if (new_ref == m_bg_ref) {
        return;
    }
    if (new_ref.str().empty()) {
        set_non_place_paint_background(m_saved_background.release());
        m_bg_ref = new_ref;
        return;
    }
    auto image = std::make_unique<TiledMipMap>(new_ref, nullptr, nullptr, 0, false);
    if (!image->inq_is_loaded()) {
        KRV_REPORT_ERROR() << "Failed to load bg " << new_ref.c_str() << "\n";
        return;
    }
    if (m_bg_ref.str().empty() && m_background_installed) {
        if (auto* user = dynamic_cast<DisplayBackgroundPixmap*>(inq_background())) {
            m_saved_background = user->copy_detached();
        }
    }
    auto* shown = new DisplayMipMap(image.release(), true);
    shown->set_place(shown->inq_mipmap()->get_frame());
    set_non_place_paint_background(shown);
    m_bg_ref = new_ref;
}
