#pragma once
// DrawingList: the ordered drawing ids of a document (browser order).
//
// The list holds ids only; the load references that keep the drawings in
// the store are taken and given back by DrawingListUtils (get_drawings,
// insert_drawing, release_drawings). Every change of order marks the list
// dirty; the drawings it lists name it as a dirty parent, so an edited
// drawing marks it dirty too.
#include <vector>

#include "platform/krvlib/DirtyableOb.h"

class ChangeMngr;

class DrawingList : public DirtyableOb {
  public:
    // An empty list whose drawings are made on mngr (may be null).
    explicit DrawingList(ChangeMngr* mngr);
    ~DrawingList() override;

    int size() const { return static_cast<int>(m_ids.size()); }
    // The id at pos, -1 outside the list.
    int inq_id(int pos) const;
    // Puts id before pos; a pos past the end appends, a negative one puts it
    // first.
    void insert(int id, int pos);
    // Takes the id at pos out; nothing outside the list.
    void remove_at(int pos);
    // Moves the n ids from start: with dest > start the block ends at dest
    // (dest exclusive), else it starts at dest. False, changing nothing,
    // when n < 1 or the block or its new place leaves the list.
    bool move(int start, int dest, int n);
    // The position of id, -1 when absent.
    int index_of(int id) const;

    ChangeMngr* inq_changemngr() const { return m_mngr; }
    // Whether a selection may rewrite the document's lists (DPEditableFlags).
    bool inq_is_editable() const { return m_editable; }
    void set_is_editable(bool editable) { m_editable = editable; }

    // The place the block [start, start + n) takes under move's rule; -1
    // when the move is refused. Shared with the name moves.
    static int moved_start(int size, int start, int dest, int n);

  private:
    ChangeMngr* m_mngr;
    std::vector<int> m_ids;
    bool m_editable = true;
};
