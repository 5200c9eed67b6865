#pragma once
// Drawings with one reg layer for the reg-ink operations and the tools that
// run them, made by code: ink lines where line(x, y), reg lines along the
// given pixel segments. Colours are read and set by pixel.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/IntPoint2PixList.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/ProcessParams.h"
#include "platform/drawstore/ztstore/RegSource.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/drawstore/ztstore/RegionLyrRWInterface.h"
#include "platform/drawstore/ztstore/SysTempCol.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/rasterkit/AlignedPixmap.h"

using Segment = std::pair<IntVector2, IntVector2>;

// A processed w x h drawing, recorded on undo, whose reg layer holds the
// segments (none: no reg layer).
inline std::unique_ptr<Drawing> make_reg_drawing(int w, int h,
                                                 const std::function<bool(int, int)>& line,
                                                 const std::vector<Segment>& reg,
                                                 ChangeMngr* undo) {
    AlignedPixmap image(make_grey_pixmap(w, h, line), true, test_alignment(150.0), true);
    auto d = std::make_unique<Drawing>(&image, nullptr, undo, nullptr);
    if (!reg.empty()) {
        std::vector<RegSource> sources(1);
        sources[0].mask = DrawOneBitRLERunArray(w, h, 0);
        for (const Segment& s : reg) {
            IntPoint2PixList px;
            px.add(s.first, s.second);
            sources[0].mask.draw_line_into(px, true, nullptr);
        }
        d->set_reg_sources(std::move(sources));
    }
    d->process(ProcessParams());
    return d;
}

inline TemplateColour sys(int n) {
    return SysTempCol::inq_system_colour(n);
}

// "Default Ink", a palette colour every drawing has.
inline TemplateColour default_ink(const Drawing* d) {
    return d->inq_templates_used()->to_tcolour(511);
}

inline zt_region region_at(const Drawing* d, int layer, int x, int y) {
    return d->new_region_lyr_interface4read(layer)->region_at(IntVector2(x, y));
}

inline TemplateColour colour_at(const Drawing* d, int layer, int x, int y) {
    auto l = d->new_region_lyr_interface4read(layer);
    return l->region_colour(l->region_at(IntVector2(x, y)));
}

// Gives the region at (x, y) of layer colour c.
inline bool set_colour_at(Drawing* d, int layer, int x, int y, const TemplateColour& c) {
    auto l = d->new_region_lyr_interface4readwrite(layer);
    const zt_region r = l->region_at(IntVector2(x, y));
    DrawRegionLColourMap map(d->inq_templates_used());
    map.create_specific_region(r, l->region_bounds(r), c);
    return l->fill(map);
}
