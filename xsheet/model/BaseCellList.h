#pragma once
// BaseCellList: the frame-ordered, owning list of cells of a track (its
// keys, its header cells, or a key's inbetweens), with a search cursor.
//
// Cells are held in ascending order of number; cells of equal number keep
// the order they were added in. The list remembers the cell its last frame
// search found, so lookups of nearby frames walk only a few links.
//
// Stream form: the number of cells (int), then each cell as an object with
// class header.

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"

class BaseCell;

class BaseCellList : public KRVObject {
  public:
    BaseCellList();
    // Reads the cells and links them in order of number (a file written by
    // this program is already in that order).
    explicit BaseCellList(KRVIStream& is);
    BaseCellList(const BaseCellList&) = delete;
    BaseCellList& operator=(const BaseCellList&) = delete;
    // Destroys every cell.
    ~BaseCellList() override;

    KRV_DECLARE_PERSISTENT(BaseCellList)
    void storer(KRVOStream& os) override;

    BaseCell* inq_first_cell() const { return m_first; }
    BaseCell* inq_last_cell() const { return m_last; }
    int inq_count() const { return m_count; }

    // Links cell in after the cells of lower or equal number; the list owns
    // it from then on and it becomes the cursor. A cell already linked into
    // a list is refused (false).
    bool add_cell(BaseCell* cell);
    // Sets the cell's number (through its set_number), then add_cell.
    bool add_cell_at(BaseCell* cell, int number);
    // Unlinks cell and hands it back to the caller; null when cell is not in
    // this list. Takes the same time wherever cell lies.
    BaseCell* remove_cell(BaseCell* cell);
    // The cell numbered exactly number; null when none.
    BaseCell* find_cell(int number);
    // The last cell numbered at or below number: null when the list is
    // empty or number lies below the first cell, the last cell when number
    // lies beyond it. Moves the cursor to the answer.
    BaseCell* find_cell_at_or_before(int number);
    // The cell before number: as find_cell_at_or_before, stepping back one
    // cell when that cell is numbered exactly number.
    BaseCell* find_cell_before(int number);
    // 1-based position of cell in the list; -1 when absent.
    int inq_key_order(const BaseCell* cell) const;
    // Destroys every cell.
    void delete_all_cells();

    // True when cell is linked into this list.
    bool contains(const BaseCell* cell) const;

  private:
    BaseCell* m_first = nullptr;
    BaseCell* m_last = nullptr;
    BaseCell* m_cursor = nullptr;
    int m_count = 0;
};
