#pragma once
// Small colour models made by code for the palette tests.
#include <memory>

#include "platform/drawstore/ztstore/PalArrangeMap.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"

// A model in memory: a template with named colours, an arrangement of
// `columns` columns showing them in index order, and one palette mapping
// each to a constant colour.
struct MemoryModel {
    std::unique_ptr<PalTemplate> tmpl;
    std::unique_ptr<PalArrangeMap> grid;
    std::unique_ptr<PalPalette> palette;
};

struct FixtureColour {
    int index;
    const char* name;
    bool paint, ink;
    KRVColour colour;
};

inline MemoryModel make_model(std::initializer_list<FixtureColour> colours, int columns = 5,
                              ChangeMngr* undo = nullptr) {
    MemoryModel m;
    m.tmpl = std::make_unique<PalTemplate>(undo, nullptr);
    m.grid = std::make_unique<PalArrangeMap>(columns, undo);
    m.palette = std::make_unique<PalPalette>(m.grid.get(), m.tmpl.get(), undo, nullptr);
    int cell = 0;
    for (const FixtureColour& c : colours) {
        m.tmpl->add_lcol_info_no_undo(
            PalLColInfo(static_cast<uint8_t>(c.index), c.name, VisAttAbility(c.paint, c.ink)));
        m.grid->place_no_undo(c.index, cell / columns, cell % columns);
        ++cell;
        m.palette->set_mapping_no_undo(c.index,
                                       VisualAttribute(VisualAttribute::constant, c.colour));
    }
    return m;
}

inline const KRVColour kRed(1, 0, 0);
inline const KRVColour kGreen(0, 1, 0);
inline const KRVColour kBlue(0, 0, 1);
inline const KRVColour kBlack(0, 0, 0);
inline const KRVColour kWhite(1, 1, 1);
inline const KRVColour kMagenta(1, 0, 1);
