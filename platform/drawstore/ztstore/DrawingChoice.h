#pragma once
// DrawingChoice: the reference drawings offered for one colour model (one
// template) of a document: entries of a drawing id and the colour map it is
// shown with, and which entry is chosen. Ids only: the load references are
// the caller's (DrawPalListUtils::release_drawings gives them back).
#include <vector>

class LCol2VisAtt;

class DrawingChoice {
  public:
    struct Entry {
        int id;
        const LCol2VisAtt* map;  // not owned
    };

    int inq_num_entries() const { return static_cast<int>(m_entries.size()); }
    // The id of entry i, -1 outside.
    int inq_entry(int i) const;
    const LCol2VisAtt* inq_map(int i) const;
    // Appends (id, map); an id already there only updates its map. With
    // make_chosen the entry becomes the chosen one; the first entry is
    // always chosen when none was.
    void add(int id, const LCol2VisAtt* map, bool make_chosen);
    // Takes id's entry out; the choice moves to the first entry left. False
    // when id is absent.
    bool remove(int id);
    // The position of id, -1 when absent.
    int index_of(int id) const;
    // The chosen entry's position, -1 when there is none.
    int inq_chosen() const { return m_chosen; }
    // False (nothing changed) outside the entries.
    bool set_chosen(int i);
    // The chosen drawing's id, -1 when none.
    int inq_chosen_id() const { return inq_entry(m_chosen); }

  private:
    std::vector<Entry> m_entries;
    int m_chosen = -1;
};
