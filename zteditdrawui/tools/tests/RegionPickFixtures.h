#pragma once
// A 10 x 10 drawing cut by line columns x = 3 and x = 6 into three paint
// regions, A (x 0-2), B (x 4-5) and C (x 7-9); A and B unpainted, C red;
// Blue current. The setup is one undo step "Setup", so the step a tool
// closes is the only one above it.
#include <string>

#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/VisAttAbility.h"
#include "zteditdrawui/tools/tests/ToolFixtures.h"

inline bool three_regions_lines(int x, int) {
    return x == 3 || x == 6;
}

// Painters' colours every test shares (paint and ink alike).
struct PickColours {
    PalTemplate model{KRVString("painters")};
    TemplateColour red{&model, 3};
    TemplateColour blue{&model, 4};
    TemplateColour green{&model, 5};
    PickColours() {
        model.add_lcol_info_no_undo(PalLColInfo(3, KRVString("Red"), VisAttAbility(true, true)));
        model.add_lcol_info_no_undo(PalLColInfo(4, KRVString("Blue"), VisAttAbility(true, true)));
        model.add_lcol_info_no_undo(PalLColInfo(5, KRVString("Green"), VisAttAbility(true, true)));
    }
    static PickColours& get() {
        static PickColours colours;
        return colours;
    }
};

inline TemplateColour sys_colour(int n) {
    return TemplateColour(SysPalTemplate::inq_syspal_template(), static_cast<uint8_t>(n));
}

inline void set_current(const TemplateColour& c) {
    CurrLColManager::inq_sysmanager()->set_currlcol(c);
}

// The colour at a pixel of a layer of the shown drawing.
inline TemplateColour colour_at(DisplayDraw* dd, int layer, int x, int y) {
    const Drawing* d = dd->inq_draw4read();
    TemplateColour c = d->new_region_lyr_interface4read(layer)->colour_at(IntVector2(x, y));
    dd->finished_with_draw(&d);
    return c;
}

inline zt_region region_at(DisplayDraw* dd, int layer, int x, int y) {
    const Drawing* d = dd->inq_draw4read();
    const zt_region r = d->new_region_lyr_interface4read(layer)->region_at(IntVector2(x, y));
    dd->finished_with_draw(&d);
    return r;
}

// Gives the regions of a layer under the pixels a colour, directly.
inline void paint_regions(DisplayDraw* dd, int layer, std::initializer_list<IntVector2> pixels,
                          const TemplateColour& c) {
    Drawing* d = dd->inq_draw4readwrite();
    d->inq_templates_used4readwrite()->add(&PickColours::get().model);
    DrawRegionLColourMap map(d->inq_templates_used());
    auto lyr = d->new_region_lyr_interface4read(layer);
    for (const IntVector2& p : pixels) {
        const zt_region r = lyr->region_at(p);
        map.create_specific_region(r, lyr->region_bounds(r), c);
    }
    d->fill(layer, map);
    dd->finished_with_draw(&d);
}

// The label of the newest undo step ("" for none).
inline std::string last_step(ChangeMngr& undo) {
    KRVString label;
    return undo.can_undo(&label) ? std::string(label.c_str()) : std::string();
}

struct ThreeRegions : ToolStage<ZtDrawToolkit> {
    PickColours& colours = PickColours::get();
    // Other sizes and lines for drawings whose region C holds pixel (8, 4).
    explicit ThreeRegions(bool red_c = true, int w = 10, int h = 10,
                          bool (*lines)(int, int) = three_regions_lines) {
        show(w, h, lines);
        paint_regions(dd, 0, {IntVector2(0, 0)}, sys_colour(0));
        if (red_c) {
            paint_regions(dd, 0, {IntVector2(8, 4)}, colours.red);
        }
        undo.end_update("Setup");
        set_current(colours.blue);
    }
    void move(const Vector2& screen) {
        const KRVMouseEvent e =
            event(KRVMouseEvent::MouseMoved, screen, 0, KRVMouseEvent::NoButton);
        canvas.mouse_moved(&e);
    }
    template <class T>
    T* tool() {
        return dynamic_cast<T*>(toolkit.inq_current_tool());
    }
};
