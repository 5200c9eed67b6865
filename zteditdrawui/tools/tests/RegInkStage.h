#pragma once
// A tool stage showing a drawing made by code (see RegInkFixtures.h).
#include <memory>

#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "zteditdrawui/tools/tests/RegInkFixtures.h"
#include "zteditdrawui/tools/tests/ToolFixtures.h"

// Adopts d into the store and shows it on the stage, fitted to the view.
inline void show_drawing(ToolStage<ZtDrawToolkit>* stage, std::unique_ptr<Drawing> d) {
    stage->id = DrawingProvider::adopt(d.release());
    stage->dd = new DisplayDraw(stage->id, KRVRectangle(), nullptr, false);
    stage->canvas.add_graphic(stage->dd);
    stage->canvas.zoom_rect_to_win(stage->dd->inq_frame(), ZTCAN_MAX_ZOOM_IN, ZTCAN_MAX_ZOOM_OUT,
                                   true);
}

// The shown drawing, lent for the duration of a check.
struct Lent {
    DisplayDraw* dd;
    Drawing* d;
    explicit Lent(DisplayDraw* display) : dd(display), d(display->inq_draw4readwrite()) {}
    ~Lent() { dd->finished_with_draw(&d); }
    Drawing* operator->() const { return d; }
};

inline void set_current_colour(const TemplateColour& c) {
    CurrLColManager::inq_sysmanager()->set_currlcol(c);
}

inline TemplateColour current_colour_now() {
    return CurrLColManager::inq_sysmanager()->inq_currlcol();
}
