/*
 * Keeps a sparse grid of colour indices that can be edited with undo, written to a stream and
 * shared between users of the same file. An edit through place or set_num_columns builds an event,
 * toggles it to make the change, and passes it to record; the event works through the no-undo
 * methods, which change the grid alone. Maps read by get_arrangement enter a registry keyed by
 * canonical path, where references are counted until release_arrangement deletes the map.
 */
#include "platform/drawstore/ztstore/PalArrangeMap.h"

#include <string>

#include "platform/drawstore/ztstore/PaletteFileIO.h"
#include "platform/drawstore/ztstore/SharedPartRegistry.h"
#include "platform/krvlib/ChangeEvt.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/KRVOStream.h"

// storer and the stream constructor must keep to one order of fields, columns, count, then index,
// row and column per cell.
KRV_DEFINE_PERSISTENT(PalArrangeMap, "DirtyableOb", 1)

namespace {

// Never destroyed, so a map deleted during exit can still leave it.
SharedPartRegistry<PalArrangeMap>& shared_maps() {
    static auto* const the_registry = new SharedPartRegistry<PalArrangeMap>;
    return *the_registry;
}

// The columns of a map before and after an edit.
class ArrangeColumnsEvt : public ChangeEvt {
  public:
    ArrangeColumnsEvt(PalArrangeMap* map, int before, int after)
        : ChangeEvt(nullptr, true), m_map(map), m_before(before), m_after(after) {}

  protected:
    void do_opp_action() override { apply(m_before); }
    void do_action() override { apply(m_after); }

  private:
    void apply(int columns) {
        m_map->set_num_columns_no_undo(columns);
        m_map->set_dirty(true);
    }
    PalArrangeMap* m_map;
    int m_before;
    int m_after;
};

// Where one index is shown, and what the target cell showed, before and
// after a placement.
class ArrangePlaceEvt : public ChangeEvt {
  public:
    ArrangePlaceEvt(PalArrangeMap* map, int index, int row, int column)
        : ChangeEvt(nullptr, true), m_map(map), m_index(index), m_row(row), m_column(column) {
        // Both lookups have to happen before the first toggle, while the map still shows the old
        // state that undo needs.
        m_had = map->inq_position(index, m_old_row, m_old_column);
        m_displaced = map->inq_index_at(row, column);
    }

  protected:
    void do_opp_action() override {
        // Say 7 moved from (0, 2) to (0, 0), where 3 was shown. Undo takes 7 out, puts it back at
        // (0, 2), then puts 3 back at (0, 0). An index placed on its own cell counts as displacing
        // itself, so the test below skips it and the old position alone restores it.
        m_map->remove_no_undo(m_index);
        if (m_had) {
            m_map->place_no_undo(m_index, m_old_row, m_old_column);
        }
        if (m_displaced >= 0 && m_displaced != m_index) {
            m_map->place_no_undo(m_displaced, m_row, m_column);
        }
        m_map->set_dirty(true);
    }
    void do_action() override {
        m_map->place_no_undo(m_index, m_row, m_column);
        m_map->set_dirty(true);
    }

  private:
    PalArrangeMap* m_map;
    int m_index;
    int m_row;
    int m_column;
    bool m_had = false;
    int m_old_row = 0;
    int m_old_column = 0;
    int m_displaced = -1;
};

bool in_grid(int row, int column) {
    return row >= 0 && column >= 0 && row <= PalArrangeMap::max_coordinate &&
           column <= PalArrangeMap::max_coordinate;
}

}  // namespace

PalArrangeMap::PalArrangeMap(int columns, ChangeMngr* undo)
    : m_columns(columns), m_recorder(undo ? std::make_unique<ChangeRecorder>(undo) : nullptr) {}

PalArrangeMap::PalArrangeMap(KRVIStream& is) {
    is.register_object(this);
    int n = 0;
    is >> m_columns;
    // A cell takes at least 15 bytes, three ints of 5 bytes each.
    n = is.read_count(15);
    for (int k = 0; k < n && is.inq_error_state() == 0; ++k) {
        int index = 0;
        int row = 0;
        int column = 0;
        is >> index >> row >> column;
        if (is.inq_error_state() != 0) {
            break;
        }
        int r = 0;
        int c = 0;
        // A bad cell is left out and noted, and reading goes on; the last problem found is the one
        // kept. get_arrangement refuses a map with such a note.
        if (index < 0 || index > 255 || !in_grid(row, column)) {
            m_read_problem = "a cell (" + std::to_string(row) + ", " + std::to_string(column) +
                             ") of colour " + std::to_string(index) + " is out of range.";
        } else if (inq_index_at(row, column) >= 0 || inq_position(index, r, c)) {
            m_read_problem = "colour " + std::to_string(index) + " or its cell is listed twice.";
        } else {
            m_cells[{row, column}] = index;
        }
    }
}

PalArrangeMap::~PalArrangeMap() {
    // Leaves the registry however the map is deleted, so that a later lookup cannot return a dead
    // pointer.
    shared_maps().forget(this);
}

void PalArrangeMap::storer(KRVOStream& os) {
    DirtyableOb::storer(os);
    os << m_columns << static_cast<int>(m_cells.size());
    // The cells come out ordered by row, then column, so equal grids are written alike whatever
    // the order of their edits.
    for (const auto& [cell, index] : m_cells) {
        os << index << cell.first << cell.second;
    }
}

bool PalArrangeMap::place_no_undo(int index, int row, int column) {
    if (index < 0 || index > 255 || !in_grid(row, column)) {
        return false;
    }
    // Taking the index out first keeps it in at most one cell. The assignment below then
    // overwrites whatever the target showed, and that index is no longer in the grid.
    remove_no_undo(index);
    m_cells[{row, column}] = index;
    return true;
}

bool PalArrangeMap::place(int index, int row, int column) {
    if (!m_editable || index < 0 || index > 255 || !in_grid(row, column)) {
        return false;
    }
    auto* evt = new ArrangePlaceEvt(this, index, row, column);
    evt->toggle();
    record(evt);
    return true;
}

void PalArrangeMap::remove_no_undo(int index) {
    for (auto it = m_cells.begin(); it != m_cells.end(); ++it) {
        if (it->second == index) {
            m_cells.erase(it);
            return;
        }
    }
}

int PalArrangeMap::inq_index_at(int row, int column) const {
    auto it = m_cells.find({row, column});
    return it == m_cells.end() ? -1 : it->second;
}

bool PalArrangeMap::inq_position(int index, int& row, int& column) const {
    for (const auto& [cell, i] : m_cells) {
        if (i == index) {
            row = cell.first;
            column = cell.second;
            return true;
        }
    }
    return false;
}

void PalArrangeMap::inq_first_free_cell(int& row, int& column) const {
    // A column count below 1 would break the division. With 4 columns, k = 6 stands for row 1,
    // column 2.
    int columns = m_columns < 1 ? 1 : m_columns;
    // At most 256 cells are taken, so one of the first 257 is free.
    for (int k = 0;; ++k) {
        if (inq_index_at(k / columns, k % columns) < 0) {
            row = k / columns;
            column = k % columns;
            return;
        }
    }
}

bool PalArrangeMap::set_num_columns(int columns) {
    if (!m_editable) {
        return false;
    }
    auto* evt = new ArrangeColumnsEvt(this, m_columns, columns);
    evt->toggle();
    record(evt);
    return true;
}

ChangeMngr* PalArrangeMap::inq_changemngr() const {
    return m_recorder ? m_recorder->inq_change_mngr() : nullptr;
}

// Takes ownership of evt, whose change is already made. Without a change manager the event is
// deleted and the edit stays, but cannot be undone.
void PalArrangeMap::record(ChangeEvt* evt) {
    if (m_recorder && m_recorder->inq_change_mngr()) {
        m_recorder->add(evt);
    } else {
        delete evt;
    }
}

bool PalArrangeMap::save(KRVString* message) {
    if (m_file.inq_null()) {
        if (message) {
            *message = "Could not save a palette arrangement: it has no file.";
        }
        return false;
    }
    if (!PaletteFileIO::write_object_file(m_file.inq_local_path(), this, message)) {
        return false;
    }
    // Reached only after a successful write, so a failed save leaves the dirty state as it was.
    set_dirty_no_inform(false);
    return true;
}

PalArrangeMap* PalArrangeMap::get_arrangement(const KRVFile& file, ChangeMngr* undo,
                                              DirtyableOb* owner, KRVString* message) {
    std::string key = PaletteFileIO::canonical_key(file.inq_local_path());
    // A map already loaded keeps the recorder it has; undo is not used on this path.
    if (PalArrangeMap* map = shared_maps().find(key)) {
        shared_maps().retain(map);
        map->add_parent(owner);
        return map;
    }
    std::unique_ptr<KRVObject> obj =
        PaletteFileIO::read_object_file(file.inq_local_path(), inq_class_descriptor_s(), message);
    auto* map = dynamic_cast<PalArrangeMap*>(obj.get());
    if (map == nullptr) {
        return nullptr;
    }
    if (!map->m_read_problem.is_null()) {
        if (message) {
            *message =
                "Could not read " + file.inq_local_path().str() + ": " + map->m_read_problem.str();
        }
        return nullptr;
    }
    // Until here obj frees the map on each early return; from now on the registry's reference
    // count decides its life.
    obj.release();
    if (undo) {
        map->m_recorder = std::make_unique<ChangeRecorder>(undo);
    }
    map->m_file = KRVFile(file.inq_local_path(), false, false);
    map->add_parent(owner);
    shared_maps().add(key, map, 1);
    return map;
}

void PalArrangeMap::release_arrangement(PalArrangeMap* map) {
    // release yields the map only with its last reference and null otherwise, which delete
    // ignores.
    delete shared_maps().release(map);
}

void PalArrangeMap::retain_arrangement(PalArrangeMap* map) {
    shared_maps().retain(map);
}

bool PalArrangeMap::add_arrangement(PalArrangeMap* map) {
    if (map == nullptr || map->m_file.inq_null()) {
        return false;
    }
    // The count starts at 0, so the first user must call retain_arrangement or get_arrangement to
    // hold the map.
    return shared_maps().add(PaletteFileIO::canonical_key(map->m_file.inq_local_path()), map, 0);
}

int PalArrangeMap::inq_reference_count(const KRVFile& file) {
    return shared_maps().count_of(PaletteFileIO::canonical_key(file.inq_local_path()));
}

int PalArrangeMap::inq_num_shared() {
    return shared_maps().size();
}
