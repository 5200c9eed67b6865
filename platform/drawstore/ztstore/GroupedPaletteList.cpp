/*
 * Groups palettes into one PaletteList per template, matched by the template's address. add finds
 * or creates the list for a palette's template, and m_lists keeps the lists in order of creation.
 * ordered derives a second order from the system's and the document's used templates, and inq_list
 * and inq_palette count in that order, whereas inq_list_at counts in creation order.
 */
#include "platform/drawstore/ztstore/GroupedPaletteList.h"

#include <algorithm>

#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/PaletteFileIO.h"

// Each PaletteList is copied into a new object, so adding to or removing from a list of the copy
// leaves the original's lists as they were.
GroupedPaletteList::GroupedPaletteList(const GroupedPaletteList& other) {
    for (const auto& list : other.m_lists) {
        m_lists.push_back(std::make_unique<PaletteList>(*list));
    }
}

// The lists are owned here, so PaletteList pointers handed out must not outlive this object.
GroupedPaletteList::~GroupedPaletteList() = default;

bool GroupedPaletteList::add(PalPalette* p, const KRVString& group_name) {
    if (p == nullptr || p->inq_template() == nullptr) {
        return false;
    }
    PalTemplate* t = p->inq_template4readwrite();
    PaletteList* list = inq_list_for(t);
    if (list == nullptr) {
        // The location stays empty for a template without a file. group_name is used just here: a
        // later palette of the same template joins the list under its first name.
        KRVString location;
        if (t->inq_file()) {
            location = PaletteFileIO::folder_of(t->inq_file()->inq_local_path());
        }
        m_lists.push_back(std::make_unique<PaletteList>(group_name, location, t));
        list = m_lists.back().get();
    }
    return list->add(p);
}

bool GroupedPaletteList::remove(PalPalette* p) {
    for (auto& list : m_lists) {
        // A list that loses its last palette stays in m_lists, so the positions of the others do
        // not shift.
        if (list->remove(p)) {
            return true;
        }
    }
    return false;
}

PaletteList* GroupedPaletteList::inq_list_at(int i) const {
    if (i < 0 || i >= size()) {
        return nullptr;
    }
    return m_lists[static_cast<size_t>(i)].get();
}

std::vector<PaletteList*> GroupedPaletteList::ordered(const PalTemplatesUsed* sys,
                                                      const PalTemplatesUsed* doc) const {
    std::vector<PaletteList*> out;
    auto take_used = [&](const PalTemplatesUsed* used) {
        if (used == nullptr) {
            return;
        }
        for (int t = 0; t < used->size(); ++t) {
            PaletteList* list = inq_list_for(used->inq_template(t));
            // A template may be in both tables or have no list; the search keeps a list from
            // appearing twice. With lists A, B, C, sys using B and doc using C and B, the result
            // is B, C, A.
            if (list && std::find(out.begin(), out.end(), list) == out.end()) {
                out.push_back(list);
            }
        }
    };
    take_used(sys);
    take_used(doc);
    for (const auto& list : m_lists) {
        if (std::find(out.begin(), out.end(), list.get()) == out.end()) {
            out.push_back(list.get());
        }
    }
    return out;
}

PaletteList* GroupedPaletteList::inq_list(int i, const PalTemplatesUsed* sys,
                                          const PalTemplatesUsed* doc) const {
    std::vector<PaletteList*> lists = ordered(sys, doc);
    if (i < 0 || i >= static_cast<int>(lists.size())) {
        return nullptr;
    }
    return lists[static_cast<size_t>(i)];
}

PaletteList* GroupedPaletteList::inq_list_for(const PalTemplate* t) const {
    // Null matches nothing, so ordered can pass on whatever a used-templates table returns for a
    // slot.
    if (t == nullptr) {
        return nullptr;
    }
    for (const auto& list : m_lists) {
        if (list->inq_template() == t) {
            return list.get();
        }
    }
    return nullptr;
}

PalPalette* GroupedPaletteList::inq_palette(int group, int index, const PalTemplatesUsed* sys,
                                            const PalTemplatesUsed* doc) const {
    PaletteList* list = inq_list(group, sys, doc);
    return list ? list->inq_palette(index) : nullptr;
}

std::vector<PalPalette*> GroupedPaletteList::all_palettes() const {
    std::vector<PalPalette*> out;
    // Follows creation order, not that of ordered, so positions in the result do not match the
    // group numbers of inq_palette.
    for (const auto& list : m_lists) {
        for (int i = 0; i < list->size(); ++i) {
            out.push_back(list->inq_palette(i));
        }
    }
    return out;
}
