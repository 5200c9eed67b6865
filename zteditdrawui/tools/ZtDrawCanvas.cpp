#include "zteditdrawui/tools/ZtDrawCanvas.h"

#include <algorithm>
#include <vector>

#include "platform/pgfvui/DisplayDraw.h"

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
