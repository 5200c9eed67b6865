#pragma once
// PalArrangeMap: the grid a palette's colours are shown in: a number of
// columns and, per cell (row, column), the logical colour index shown there.
// Each index sits in at most one cell and each cell holds at most one index.
//
// Arrangements loaded from files are shared per file, as templates are
// (PalTemplate): get_arrangement counts references, release_arrangement
// gives one back and deletes the map with the last; add_arrangement shares
// a map made in memory.
//
// File form (class "PalArrangeMap", version 1): the columns, the cell
// count, then per cell its index, row and column (docs/drawing-formats.md).
#include <map>
#include <memory>
#include <utility>

#include "platform/krvlib/DirtyableOb.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVString.h"

class ChangeEvt;
class ChangeMngr;
class ChangeRecorder;

class PalArrangeMap : public DirtyableOb {
  public:
    // Rows and columns of cells lie in [0, max_coordinate].
    static constexpr int max_coordinate = 65535;

    // An empty, editable map with columns columns on undo (may be null).
    PalArrangeMap(int columns, ChangeMngr* undo);
    explicit PalArrangeMap(KRVIStream& is);
    PalArrangeMap(const PalArrangeMap&) = delete;
    PalArrangeMap& operator=(const PalArrangeMap&) = delete;
    ~PalArrangeMap() override;

    KRV_DECLARE_PERSISTENT(PalArrangeMap)
    void storer(KRVOStream& os) override;

    // Shows index at (row, column), moving it from any other cell and
    // replacing what the cell showed; without undo. False, changing nothing,
    // for an index outside 0-255 or a cell outside the grid.
    bool place_no_undo(int index, int row, int column);
    // The same as one undoable change that marks the map dirty; false also
    // when the map is not editable.
    bool place(int index, int row, int column);
    // Takes index out of the grid, without undo.
    void remove_no_undo(int index);
    // The index shown at (row, column), -1 for an empty cell.
    int inq_index_at(int row, int column) const;
    // Where index is shown; false when it is not.
    bool inq_position(int index, int& row, int& column) const;
    int inq_num_cells() const { return static_cast<int>(m_cells.size()); }
    // The first empty cell reading rows from the top, left to right, with
    // the map's columns (at least one).
    void inq_first_free_cell(int& row, int& column) const;

    int inq_num_columns() const { return m_columns; }
    // Changes the columns as one undoable change and marks the map dirty;
    // false, changing nothing, when not editable.
    bool set_num_columns(int columns);
    void set_num_columns_no_undo(int columns) { m_columns = columns; }
    bool inq_is_editable() const { return m_editable; }
    void set_is_editable(bool editable) { m_editable = editable; }
    ChangeMngr* inq_changemngr() const;

    // The map's file; null when it has none (the system arrangements).
    const KRVFile* inq_file() const { return m_file.inq_null() ? nullptr : &m_file; }
    void set_file(const KRVFile& file) { m_file = file; }
    // Writes the map to its file atomically and marks it clean; false with
    // *message naming the file otherwise.
    bool save(KRVString* message);
    // Empty for a consistent stream, else what was wrong with it.
    const KRVString& inq_read_problem() const { return m_read_problem; }

    // The shared map of the file (loaded on first use); one reference.
    // Null with *message naming the file when it cannot be read.
    static PalArrangeMap* get_arrangement(const KRVFile& file, ChangeMngr* undo, DirtyableOb* owner,
                                          KRVString* message = nullptr);
    // Gives back one reference; the last deletes the map. Nothing for a map
    // that is not shared.
    static void release_arrangement(PalArrangeMap* map);
    static void retain_arrangement(PalArrangeMap* map);
    // Shares map (which must have a file) with no reference yet.
    static bool add_arrangement(PalArrangeMap* map);
    static int inq_reference_count(const KRVFile& file);
    static int inq_num_shared();

  private:
    void record(ChangeEvt* evt);

    int m_columns = 1;
    std::map<std::pair<int, int>, int> m_cells;  // (row, column) -> index
    KRVFile m_file;
    std::unique_ptr<ChangeRecorder> m_recorder;
    bool m_editable = true;
    KRVString m_read_problem;
};
