/*
 * Merges in two passes. The first only reads: it sorts each selected colour that the source
 * defines and maps into a replacement or a new colour, and drops the others. If both lists stay
 * empty nothing has been touched, not even the out sets. The second pass applies the replacements,
 * then creates the new colours one by one.
 */
#include "platform/drawstore/ztstore/VisAttSelection.h"

#include <utility>
#include <vector>

#include "platform/drawstore/ztstore/PalArrangeMap.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"

bool VisAttSelection::merge_selection_into_target(PalPalette* target, const PalLColSet* target_set,
                                                  PalLColSet* out_added, PalLColSet* out_replaced,
                                                  bool can_create, bool in_place) const {
    if (target == nullptr || !target->inq_is_editable() || m_source == nullptr ||
        m_source->inq_template() == nullptr || target->inq_template() == nullptr) {
        return false;
    }
    const PalTemplate* from = m_source->inq_template();
    PalTemplate* into = target->inq_template4readwrite();
    // Decide everything first, so a merge that does nothing changes nothing.
    std::vector<std::pair<int, const VisualAttribute*>> replace;
    std::vector<std::pair<int, const VisualAttribute*>> create;
    for (int i : m_colours.inq_indices()) {
        const PalLColInfo* info = from->inq_lcol_info(i);
        const VisualAttribute* att = m_source->inq_mapping(i);
        if (info == nullptr || att == nullptr) {
            continue;
        }
        // Stays -1 until a match, which also ends the loop. Two source colours of one name can
        // find the same index; the later one's attribute then wins, being mapped last.
        int match = -1;
        for (int j = 0; j < 256 && match < 0; ++j) {
            const PalLColInfo* candidate = into->inq_lcol_info(j);
            if (candidate && candidate->inq_name() == info->inq_name() &&
                (target_set == nullptr || target_set->includes(j))) {
                match = j;
            }
        }
        if (match >= 0) {
            replace.emplace_back(match, att);
        } else if (can_create) {
            // Holds the source's index; the target's index is known only once create_colour has
            // given one.
            create.emplace_back(i, att);
        }
    }
    int room = into->inq_can_create() ? 255 - into->inq_num_colours() : 0;
    // Cuts from the end, so the colours inq_indices gave first are kept.
    if (static_cast<int>(create.size()) > room) {
        create.resize(static_cast<size_t>(room));
    }
    if (replace.empty() && create.empty()) {
        return false;
    }
    if (out_added) {
        *out_added = PalLColSet(into);
    }
    if (out_replaced) {
        *out_replaced = PalLColSet(into);
    }
    auto map = [&](int index, const VisualAttribute& att) {
        if (in_place) {
            target->set_mapping(index, att);
        } else {
            // Outside in_place the edit is not recorded for undo, and the palette is marked dirty
            // explicitly.
            target->set_mapping_no_undo(index, att);
            target->set_dirty(true);
        }
    };
    for (const auto& [index, att] : replace) {
        map(index, *att);
        if (out_replaced) {
            out_replaced->add(index);
        }
    }
    PalArrangeMap* grid = target->get_arrange4readwrite();
    for (const auto& [source_index, att] : create) {
        const PalLColInfo* info = from->inq_lcol_info(source_index);
        int index = into->create_colour(info->inq_name(), info->inq_ability());
        // A colour that could not be created is skipped, without a cell or a mapping.
        if (index < 0) {
            continue;
        }
        if (grid) {
            int row = 0;
            int column = 0;
            grid->inq_first_free_cell(row, column);
            // If place refuses, the same cell is filled without undo.
            if (!grid->place(index, row, column)) {
                grid->place_no_undo(index, row, column);
            }
        }
        map(index, *att);
        if (out_added) {
            out_added->add(index);
        }
    }
    return true;
}
