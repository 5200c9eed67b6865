#pragma once
// What the painting tools' tests share: the one Qt application of the test
// program, and the small drawing most of them paint.
#include <QApplication>

#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingBorrow.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/IntRect.h"

// The test program's Qt application, made on the first call.
inline QApplication* tools_qt_app() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return app;
    }
    static int argc = 1;
    static char name[] = "zteditdrawui_tools_tests";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
}

// The lines of a 20 x 20 drawing: a one-pixel square outline from (2, 2) to
// (17, 17), so its paint layer has a region inside (holding (10, 10)) and
// one outside.
inline bool square_ring(int x, int y) {
    const bool in = x >= 2 && x <= 17 && y >= 2 && y <= 17;
    return in && (x == 2 || x == 17 || y == 2 || y == 17);
}

// Paints the inside region of stored drawing id (lines square_ring) in the
// system palette's colour 2 as one step "Fill" of undo. False, with the step
// left open, when the store refuses the fill.
inline bool fill_ring_inside(int id, ChangeMngr& undo) {
    DrawingBorrow d(id);
    const zt_region inside = d->inq_layers()->inq_layer(0)->label_at(10, 10);
    DrawRegionLColourMap m(d->inq_templates_used());
    m.create_specific_region(inside, IntRect(),
                             TemplateColour(SysPalTemplate::inq_syspal_template(), 2));
    if (!d->fill(0, m)) {
        return false;
    }
    undo.end_update("Fill");
    return true;
}
