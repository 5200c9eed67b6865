#include "zteditdrawui/tools/ZtDrawCanvas.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/panelkit/GraphicWindow.h"
#include "platform/pgfvui/DisplayDraw.h"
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
    return false;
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
