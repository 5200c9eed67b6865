#pragma once
// GroupedPaletteList: the open palettes of a document, one PaletteList per
// template (colour model).
//
// Order: inq_list(i, sys, doc) counts first the groups whose templates the
// system templates-used lists (in its order), then those of the document's
// templates-used (in its order), then any other group in the order added.
// The system group therefore always comes first.
#include <memory>
#include <vector>

#include "platform/drawstore/ztstore/PaletteList.h"

class PalPalette;
class PalTemplate;
class PalTemplatesUsed;

class GroupedPaletteList {
  public:
    GroupedPaletteList() = default;
    GroupedPaletteList(const GroupedPaletteList& other);
    GroupedPaletteList& operator=(const GroupedPaletteList&) = delete;
    ~GroupedPaletteList();

    // Adds p to the group of its template, making the group (named
    // group_name, located in the folder of the template's file) when there
    // is none. False for null, a palette without template or one listed.
    bool add(PalPalette* p, const KRVString& group_name);
    // Takes p out of its group (the group stays, perhaps empty).
    bool remove(PalPalette* p);
    // The number of groups.
    int size() const { return static_cast<int>(m_lists.size()); }
    // Group i in the order added.
    PaletteList* inq_list_at(int i) const;
    // Group i in the order above; null outside.
    PaletteList* inq_list(int i, const PalTemplatesUsed* sys, const PalTemplatesUsed* doc) const;
    PaletteList* inq_list_for(const PalTemplate* t) const;
    // Palette index of group group in the order above; null outside.
    PalPalette* inq_palette(int group, int index, const PalTemplatesUsed* sys,
                            const PalTemplatesUsed* doc) const;
    // Every group in the order above.
    std::vector<PaletteList*> ordered(const PalTemplatesUsed* sys,
                                      const PalTemplatesUsed* doc) const;
    // Every palette of every group, in the order added.
    std::vector<PalPalette*> all_palettes() const;
    // Forgets every group (the palettes are not touched).
    void clear() { m_lists.clear(); }

  private:
    std::vector<std::unique_ptr<PaletteList>> m_lists;
};
