/*
 * One table of looks, addressed by colour index, supplies both the default attributes and the
 * mappings of a newly built system palette. That palette belongs to the caller, while the two
 * arrangements are built once and shared by everyone who asks for them.
 */
#include "platform/drawstore/ztstore/SysPalPalette.h"

#include <array>
#include <optional>

#include "platform/drawstore/ztstore/PalArrangeMap.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/VisualAttribute.h"

namespace {

// Built on first use, so callers in other static initialisers need not worry about initialisation
// order. Index 3 has no look, and readers must test for that before dereferencing.
const std::array<std::optional<VisualAttribute>, 7>& looks() {
    static const std::array<std::optional<VisualAttribute>, 7> the_looks = {
        VisualAttribute(VisualAttribute::constant, KRVColour(1.0)),
        VisualAttribute(VisualAttribute::clear, KRVColour(1.0, 1.0, 1.0, 0.0)),
        VisualAttribute(VisualAttribute::constant, KRVColour(0.0)),
        std::nullopt,
        VisualAttribute(VisualAttribute::reg_off, KRVColour(0.55, 0.7, 1.0)),
        VisualAttribute(VisualAttribute::reg_over, KRVColour(0.0)),
        VisualAttribute(VisualAttribute::reg_under, KRVColour(0.0)),
    };
    return the_looks;
}

// Columns follow list order: {1, 4, 5, 6} places index 4 in column 1. Editing is switched off only
// once the row is filled.
PalArrangeMap* make_row(std::initializer_list<int> indices) {
    auto* map = new PalArrangeMap(static_cast<int>(indices.size()), nullptr);
    int column = 0;
    for (int i : indices) {
        map->place_no_undo(i, 0, column++);
    }
    map->set_is_editable(false);
    return map;
}

}  // namespace

std::unique_ptr<PalPalette> SysPalPalette::make_system_palette(ChangeMngr* undo, bool editable) {
    auto p = std::make_unique<PalPalette>(inq_syspal_arrangement(),
                                          SysPalTemplate::inq_syspal_template(), undo, nullptr);
    p->set_name_no_undo_redo("System");
    // Indices 4 to 6 are mapped too, although the arrangement used here holds only 0, 1 and 2.
    for (int i = 0; i < static_cast<int>(looks().size()); ++i) {
        if (looks()[static_cast<size_t>(i)]) {
            p->set_mapping_no_undo(i, *looks()[static_cast<size_t>(i)]);
        }
    }
    p->set_is_editable(editable);
    return p;
}

PalArrangeMap* SysPalPalette::inq_syspal_arrangement() {
    // This map is never deleted here, so callers receive the same pointer each time and must not
    // free it.
    static PalArrangeMap* const the_map = make_row({0, 1, 2});
    return the_map;
}

PalArrangeMap* SysPalPalette::inq_syspalreg_arrangement() {
    static PalArrangeMap* const the_map = make_row({1, 4, 5, 6});
    return the_map;
}

// Null for 3 as well as for anything outside 0 to 6; otherwise the pointer refers into the static
// table, so the caller does not own it.
const VisualAttribute* SysPalPalette::inq_default_attribute(int index) {
    if (index < 0 || index >= static_cast<int>(looks().size()) ||
        !looks()[static_cast<size_t>(index)]) {
        return nullptr;
    }
    return &*looks()[static_cast<size_t>(index)];
}
