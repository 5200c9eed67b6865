#pragma once
// GroupedPaletteListIter: walks the groups of a GroupedPaletteList in the
// order of GroupedPaletteList::inq_list (system templates first).
//   for (GroupedPaletteListIter it(g, sys, doc); it.ok(); it.next()) ...
#include <vector>

class GroupedPaletteList;
class PaletteList;
class PalTemplatesUsed;

class GroupedPaletteListIter {
  public:
    // The order is taken now; list may be null (an empty walk).
    GroupedPaletteListIter(const GroupedPaletteList* list, const PalTemplatesUsed* sys,
                           const PalTemplatesUsed* doc);
    void start() { m_i = 0; }
    bool ok() const { return m_i < static_cast<int>(m_lists.size()); }
    void next() { ++m_i; }
    // The current group, null past the end.
    PaletteList* inq_list() const;
    int inq_position() const { return m_i; }

  private:
    std::vector<PaletteList*> m_lists;
    int m_i = 0;
};
