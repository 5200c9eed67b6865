/*
 * Keeps one track of an exposure sheet as a list of keys in frame order, with a second list for
 * the header rows. A frame without a key is answered by the nearest key before it, so a change to
 * one key also touches the reach and the inbetweens of its predecessor. Edits therefore follow a
 * pattern: clear inbetweens, change the list, settle the keys concerned, then tell the watchers.
 * Change marks climb from the track through its column towards the sheet. Watchers are held in two
 * lists, one for notices and one for clearing their pointers when the track dies.
 */
#include "xsheet/model/SubColumn.h"

#include <algorithm>
#include <set>
#include <utility>

#include "platform/krvlib/IntArray.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVOStream.h"
#include "platform/krvlib/SlotList.h"
#include "platform/splinelib/Fairing.h"
#include "xsheet/model/CellData.h"
#include "xsheet/model/ChangeMarkCount.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/ColumnHeaderCell.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/SubColumnWatcher.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/model/XSheetFinderFlags.h"
#include "xsheet/store_control/XSheetStoreController.h"

KRV_DEFINE_PERSISTENT(SubColumn, "KRVObject", -1)

bool SubColumn::shuffle_to_make_space_for_keys = false;

namespace {

// Null and cells of another kind both give null, so the result of a list search can be passed in
// directly.
KeyCell* as_key(BaseCell* cell) {
    return cell != nullptr && cell->is_a_key() ? static_cast<KeyCell*>(cell) : nullptr;
}

// The keys of a track whose frames lie in frames, ascending. Walks the keys
// rather than the set, so a set of huge ranges costs no more than the track.
std::vector<KeyCell*> keys_in(BaseCellList& keys, const SlotList& frames) {
    // The cast below relies on the key list holding nothing but keys, which the stream constructor
    // enforces for data read in.
    std::vector<KeyCell*> found;
    for (BaseCell* c = keys.inq_first_cell(); c != nullptr; c = c->inq_next()) {
        if (frames.contains_slot(c->inq_number())) {
            found.push_back(static_cast<KeyCell*>(c));
        }
    }
    return found;
}

// Showing what is shown already (a search revealing its find) is no change
// to save: the flags are replaced, and the track marked, only when they
// differ.
bool replace_flags(int& flags, int wanted) {
    if (flags == wanted) {
        return false;
    }
    flags = wanted;
    return true;
}

}  // namespace

SubColumn::SubColumn() = default;

// Column and watchers are not taken over from the source. The label counter is, so that new keys
// in the copy do not repeat the labels of copied ones.
SubColumn::SubColumn(const SubColumn* source, bool copy_cells)
    : m_label(source->m_label),
      m_next_key_label(source->m_next_key_label),
      m_display_flags(source->m_display_flags) {
    // Without copy_cells the header rows are left out as well as the keys.
    if (!copy_cells) {
        return;
    }
    for (BaseCell* c = source->m_key_cells.inq_first_cell(); c != nullptr; c = c->inq_next()) {
        auto* key = static_cast<KeyCell*>(c->duplicate());
        // The copied key is tied to this track before it enters the list.
        key->set_sub_column(this);
        m_key_cells.add_cell(key);
    }
    for (BaseCell* c = source->m_misc_cells.inq_first_cell(); c != nullptr; c = c->inq_next()) {
        m_misc_cells.add_cell(c->duplicate());
    }
}

// Reads in the order storer writes: keys, header cells, column link, label, next key label,
// display flags. Changing one side alone makes the following fields unreadable.
SubColumn::SubColumn(KRVIStream& is) : KRVObject(is), m_key_cells(is), m_misc_cells(is) {
    // The stored column link is consumed but not kept: the column that reads
    // this track takes it in, and a track read on its own is detached.
    Column::read_from(is);
    long label = 0;
    long next_key_label = 1;
    is >> label >> next_key_label >> m_display_flags;
    m_label = static_cast<unsigned long>(label);
    m_next_key_label = static_cast<unsigned long>(next_key_label);
    m_needs_saving = 0;

    // A damaged stream may put other cells among the keys, two keys on one
    // frame, keys before frame 1, or keys among the header rows. Such cells
    // are taken out of the lists.
    // The list is in order of frame, so a second key on a frame follows the
    // one kept there.
    int last_kept = 0;
    // Starting last_kept at 0 makes one comparison catch both early and doubled frames: of keys on
    // 0, 3, 3 and 7, the first fails 0 <= 0, the second 3 fails 3 <= 3, and one 3 and the 7 stay.
    for (BaseCell* c = m_key_cells.inq_first_cell(); c != nullptr;) {
        // The successor is fetched first, because removing c takes it out of the chain.
        BaseCell* next = c->inq_next();
        if (!c->is_a_key() || c->inq_number() <= last_kept) {
            m_unused_from_stream.emplace_back(m_key_cells.remove_cell(c));
        } else {
            last_kept = c->inq_number();
            static_cast<KeyCell*>(c)->set_sub_column(this);
        }
        c = next;
    }
    for (BaseCell* c = m_misc_cells.inq_first_cell(); c != nullptr;) {
        BaseCell* next = c->inq_next();
        if (c->is_a_key()) {
            m_unused_from_stream.emplace_back(m_misc_cells.remove_cell(c));
        }
        c = next;
    }
}

// Hook that the destructor calls with the display object still attached to a dying track; while it
// is null, nobody is told.
void (*SubColumn::display_orphaned)(DisplaySubColumn*) = nullptr;

SubColumn::~SubColumn() {
    if (m_display_graphic != nullptr && display_orphaned != nullptr) {
        display_orphaned(m_display_graphic);
    }
    m_display_graphic = nullptr;
    // The column drops its pointer before the track is gone; otherwise it would keep a dangling
    // one.
    if (m_column != nullptr) {
        m_column->forget_sub_column(this);
        m_column = nullptr;
    }
    // Each watcher is unregistered before it hears the news, so it may
    // unregister or destroy itself (or others) while it is told.
    if (m_watchers) {
        while (!m_watchers->is_empty()) {
            auto* w = static_cast<SubColumnWatcher*>(m_watchers->take_at(0));
            w->scene_closing();
        }
    }
    // Watchers that still point here, registered for notices or not, lose their pointer, so none
    // is left holding a destroyed track.
    while (!m_watcher_links.empty()) {
        SubColumnWatcher* w = m_watcher_links.back();
        m_watcher_links.pop_back();
        w->m_sub_column = nullptr;
    }
}

// Must write the parts in the order the stream constructor reads them. The labels go out as long,
// and the constructor casts them back.
void SubColumn::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os.insert_without_class_hdr(&m_key_cells);
    os.insert_without_class_hdr(&m_misc_cells);
    os.insert_with_class_hdr(m_column);
    os << static_cast<long>(m_label) << static_cast<long>(m_next_key_label) << m_display_flags;
}

// ---- Virtual operations.

SubColumn* SubColumn::duplicate() const {
    return new SubColumn(this, true);
}

// Runs after construction because the header line and text come from virtual calls, which a base
// constructor could not pass to the derived track.
void SubColumn::init_after_construction() {
    int h = inq_header_line();
    int lines = inq_header_lines();
    // A header line outside the header area, from -lines to 0, means that no header cells are
    // made.
    if (h < -lines || h > 0) {
        return;
    }
    auto* header = new ColumnHeaderCell(h, 0);
    CellData* data = header->create_data();
    data->set_string(inq_default_header_string());
    header->set_data(data);
    add_misc_cell(header);
    // Blank rows fill the space between the header and the frames: with h = -3 the header sits on
    // -3 and fillers go on -1 and -2; with h = 0 or -1 there are none.
    for (int row = -1; row > h; --row) {
        auto* filler = new BaseCell(row, 0);
        CellData* d = filler->create_data();
        d->set_string(" ");
        filler->set_data(d);
        add_misc_cell(filler);
    }
}

// Keys beyond the new column's scene length are deleted here by set_length. With a null column the
// detached length applies, since m_column is already cleared when it is asked.
void SubColumn::added_to_column(Column* column) {
    m_column = column;
    set_length(column != nullptr ? column->inq_scene_length() : inq_scene_length());
}

unsigned long SubColumn::inq_type() const {
    return 1;
}

KRVString SubColumn::inq_default_header_string() const {
    return KRVString();
}

// Gives "..." when the track holds more than a single key on frame 1, and an empty string for no
// key or just that one.
KRVString SubColumn::inq_summary() {
    KeyCell* first = inq_first_key();
    if (first == nullptr) {
        return KRVString();
    }
    if (first == inq_last_key() && first->inq_number() == 1) {
        return KRVString();
    }
    return KRVString("...");
}

KRVString SubColumn::inq_header_path() const {
    if (m_column == nullptr) {
        return KRVString();
    }
    const KRVString* text = inq_header_text();
    return m_column->inq_header_path() + " - " + (text != nullptr ? *text : KRVString());
}

// The caller gets a new list to delete; it does not own its elements, so deleting it leaves the
// keys in the track.
KRVLinkedList* SubColumn::key_cells() const {
    auto* list = new KRVLinkedList(false);
    for (BaseCell* c = m_key_cells.inq_first_cell(); c != nullptr; c = c->inq_next()) {
        list->add(c);
    }
    return list;
}

// A detached track has no scene to ask, so a large length is assumed, which lets keys be placed
// before a column takes it in.
int SubColumn::inq_scene_length() const {
    return m_column != nullptr ? m_column->inq_scene_length() : 1000000;
}

int SubColumn::inq_header_lines() const {
    return m_column != nullptr ? m_column->inq_header_lines() : 7;
}

int SubColumn::inq_footer_lines() const {
    return m_column != nullptr ? m_column->inq_footer_lines() : 5;
}

int SubColumn::inq_header_line() const {
    return 0;
}

bool SubColumn::can_make_key(int frame) {
    return frame >= 1 && frame <= inq_scene_length() && key_at(frame) == nullptr;
}

// Places a new key that starts with what the frame shows already, then returns it still owned by
// the track. Null means the frame was out of range or occupied, or that no key could be created or
// inserted.
KeyCell* SubColumn::make_key(int frame) {
    if (!can_make_key(frame)) {
        return nullptr;
    }
    KeyCell* key = create_new_key();
    if (key == nullptr) {
        return nullptr;
    }
    KeyCell* prev = as_key(m_key_cells.find_cell_before(frame));
    // Type and shown cell are read before the insertion, because afterwards the frame would answer
    // with the new key itself.
    CellType type = inq_celltype(frame);
    BaseCell* shown = inq_cell(frame);
    CellData* shown_data = shown != nullptr ? shown->inq_data() : nullptr;
    if (shown_data != nullptr) {
        key->set_data(shown_data->duplicate());
        // A ring belongs to the copied cell, not to the new key. ring_unring toggles, so it is
        // called just when the copy is ringed.
        if (key->inq_data() != nullptr && key->inq_data()->inq_cell_ringed()) {
            key->ring_unring();
        }
    } else {
        key->set_data(key->create_data());
    }
    // Inside an inbetween stretch the timing curve is divided at the new key, at its distance from
    // the previous one: a key on 10 and a new one on 14 split at 4.
    if (type == cell_type_inbetween && prev != nullptr && prev->inq_fairing() != nullptr) {
        key->set_fairing(prev->inq_fairing()->split(frame - prev->inq_number()));
        prev->fairing_changed();
        key->fairing_changed();
    }
    if (!insert_key(key, frame)) {
        // A refused key was never taken into the list, so it is still this method's to delete.
        delete key;
        return nullptr;
    }
    // With the mode of its predecessor, the new key carries on the stretch it interrupts in the
    // same way, held or inbetweened.
    if (prev != nullptr) {
        key->set_mode(prev->inq_mode());
    }
    return key;
}

KeyCell* SubColumn::create_new_key_with_label(unsigned long label) {
    return new KeyCell(this, -1, label);
}

// Takes the key over on success; on false nothing has changed and the caller still owns it. The
// key must not be linked into a list yet.
bool SubColumn::insert_key(KeyCell* key, int frame) {
    // The kind is compared here, not through can_insert_key_type: that rule
    // is what callers ask before pasting, and some tracks (paths) refuse
    // pasted keys but place the keys of their own edits.
    if (key == nullptr || !can_insert_key(key, frame) || key->inq_type() != inq_type() ||
        key->inq_prev() != nullptr || key->inq_next() != nullptr ||
        m_key_cells.inq_first_cell() == key) {
        // A key that is alone in this track's list has no neighbours, so the first-cell test is
        // needed beside the two link tests.
        return false;
    }
    if (key->inq_sub_column() != this) {
        key->set_sub_column(this);
    }
    key->set_number(frame);
    // The number is set before this call, since the list is ordered by it.
    m_key_cells.add_cell(key);
    KeyCell* prev = key->inq_prev_key();
    settle(key);
    // The previous key used to reach past this frame; its length is worked out anew and its
    // inbetweens, made towards a later key, are dropped.
    if (prev != nullptr) {
        settle(prev);
        prev->clear_inbetweens();
    }
    key->clear_inbetweens();
    tell_watchers_frame_changed(frame);
    key->added_to_subcolumn(this);
    return true;
}

bool SubColumn::can_remove_key(KeyCell*) {
    return true;
}

// Takes the key out without deleting it: the returned pointer is the caller's to keep or delete.
// Null means the key is not in this track.
KeyCell* SubColumn::remove_key(KeyCell* key) {
    // can_remove_key is the user's permission, asked by the commands; the
    // edits that own a track's keys (a path's markers) take them out here.
    if (key == nullptr || !m_key_cells.contains(key)) {
        return nullptr;
    }
    int frame = key->inq_number();
    key->removed_from_subcolumn(this);
    // This and the lookup of the previous key come before the removal, while the links to the
    // neighbours still exist.
    fully_dirty_inbetweens_around(key);
    KeyCell* prev = key->inq_prev_key();
    m_key_cells.remove_cell(key);
    if (prev != nullptr) {
        prev->reset_interp_len();
    }
    tell_watchers_frame_changed(frame);
    // The removed key can no longer carry a mark to the track, so the track is marked directly.
    set_needs_saving();
    return key;
}

void SubColumn::column_being_removed() {}

void SubColumn::column_being_added() {}

bool SubColumn::can_remove() const {
    return false;
}

// Renumbers a run of keys in place. The run is found from the first entry of from and the count
// alone: it is that key and the ones that follow it. A failed check returns before anything has
// changed.
void SubColumn::move_key_cells(IntArray* from, IntArray* to) {
    if (from == nullptr || to == nullptr || from->is_empty() || from->count() != to->count()) {
        return;
    }
    int n = from->count();
    std::vector<KeyCell*> run;
    for (KeyCell* k = key_at(from->inq(0)); k != nullptr && static_cast<int>(run.size()) < n;
         k = k->inq_next_key()) {
        run.push_back(k);
    }
    if (static_cast<int>(run.size()) < n) {
        return;
    }
    // The new frames must keep the run in order between its neighbours.
    for (int i = 1; i < n; ++i) {
        // Equal or falling targets are refused, since the keys keep their positions in the list
        // and their numbers must go on rising.
        if (to->inq(i) <= to->inq(i - 1)) {
            return;
        }
    }
    KeyCell* before = run.front()->inq_prev_key();
    KeyCell* after = run.back()->inq_next_key();
    if ((before != nullptr && before->inq_number() >= to->inq(0)) ||
        (after != nullptr && after->inq_number() <= to->inq(n - 1))) {
        return;
    }
    long long length = inq_scene_length();
    for (int i = 0; i < n; ++i) {
        long long here = to->inq(i);
        run[i]->set_number(to->inq(i));
        // Between two keys of the run the length is the number of frames that lie between them:
        // targets 5 and 9 give 9 - 5 - 1 = 3. Wide arithmetic and the clamp keep extreme frames
        // from overflowing int.
        long long len = i + 1 < n ? to->inq(i + 1) - here - 1 : length - here;
        run[i]->set_interp_len(static_cast<int>(std::clamp(len, -2147483647LL, 2147483647LL)));
    }
    // The keys' stored frames changed, though no watcher is told.
    set_needs_saving();
}

// Moves the whole selection or nothing, as can_move_key_cells_by is asked first. Insert mode hands
// the job to move_keys_in_insert_mode, which lets other keys change sides; otherwise the keys move
// one at a time.
void SubColumn::move_key_cells_by(SlotList& frames, int delta) {
    if (delta == 0 || !can_move_key_cells_by(frames, delta)) {
        return;
    }
    if (inq_insert_edit_mode()) {
        move_keys_in_insert_mode(frames, delta);
        return;
    }
    std::vector<int> key_frames;
    for (KeyCell* k : keys_in(m_key_cells, frames)) {
        key_frames.push_back(k->inq_number());
    }
    // Later keys first when moving later, earlier keys first when moving
    // earlier, so no key lands on a selected key that has not moved yet.
    if (delta > 0) {
        // For keys on 3 and 4 moving by 1, 4 goes to 5 first and 3 then finds 4 free.
        std::reverse(key_frames.begin(), key_frames.end());
    }
    for (int f : key_frames) {
        if (KeyCell* k = key_at(f)) {
            move_key_to(k, f + delta);
        }
    }
}

// Each selected key must land inside the scene. In insert mode the selection must also be one
// unbroken run; otherwise a target may be occupied just by a key that is itself selected. A
// selection without keys passes, as there is nothing to refuse.
bool SubColumn::can_move_key_cells_by(SlotList& frames, int delta) {
    bool contiguous = inq_if_keys_are_contiguous(frames, nullptr);
    bool insert_mode = inq_insert_edit_mode();
    long long length = inq_scene_length();
    for (KeyCell* k : keys_in(m_key_cells, frames)) {
        long long t = static_cast<long long>(k->inq_number()) + delta;
        if (t < 1 || t > length) {
            return false;
        }
        if (insert_mode && !contiguous) {
            return false;
        }
        if (!insert_mode && key_at(static_cast<int>(t)) != nullptr &&
            !frames.contains_slot(static_cast<int>(t))) {
            return false;
        }
    }
    return true;
}

void SubColumn::set_needs_saving() {
    if (!inq_xs_store_control()->update_dirty_flags()) {
        return;
    }
    // Reached only while the controller lets marks be set. A track with no column that is not the
    // sheet itself keeps the mark to itself.
    m_needs_saving |= XSheetStoreController::DirtyChanged;
    if (m_column != nullptr) {
        m_column->set_needs_saving();
    } else if (inq_xsheet() == this) {
        // Every mark ends at the sheet: counted there for the windows.
        ChangeMarkCount::add(this);
    }
}

// The controller decides which flags outlive the save. Header cells and keys are cleared with the
// track, but the column is not told.
void SubColumn::set_just_saved() {
    m_needs_saving = inq_xs_store_control()->clear_flags_after_save(m_needs_saving);
    for (BaseCell* c = m_misc_cells.inq_first_cell(); c != nullptr; c = c->inq_next()) {
        c->set_just_saved();
    }
    for (BaseCell* c = m_key_cells.inq_first_cell(); c != nullptr; c = c->inq_next()) {
        c->set_just_saved();
    }
}

// Stops with true at the first key that reports an abort, and then leaves the display flags as
// they were loaded.
bool SubColumn::load_finished_with_abort() {
    for (BaseCell* c = m_key_cells.inq_first_cell(); c != nullptr; c = c->inq_next()) {
        if (c->load_finished_with_abort()) {
            return true;
        }
    }
    // Plain tracks always open expanded; columns keep their state.
    if (!is_column()) {
        // The flag is cleared directly, not through clear_display_flags, so that opening a scene
        // does not mark the track as changed.
        m_display_flags &= ~DisplayCollapsed;
    }
    return false;
}

// Asks whether set_length would keep every key; set_length itself does not ask and deletes those
// beyond the end.
bool SubColumn::can_set_length(int length) {
    KeyCell* last = inq_last_key();
    return last == nullptr || last->inq_number() <= length;
}

void SubColumn::set_length(int length) {
    KeyCell* last = inq_last_key();
    bool cut = false;
    // Works back from the end: with keys on 1, 20 and 50 and a length of 30, the key on 50 is
    // deleted and the one on 20 becomes the last.
    while (last != nullptr && last->inq_number() > length) {
        KeyCell* prev = last->inq_prev_key();
        m_key_cells.remove_cell(last);
        delete last;
        last = prev;
        cut = true;
    }
    // Done even when nothing was cut, because the last key's reach depends on the scene end, which
    // may have moved.
    if (last != nullptr) {
        last->reset_interp_len();
    }
    if (cut) {
        set_needs_saving();
    }
}

bool SubColumn::is_column() const {
    return false;
}

bool SubColumn::can_insert_key_type(KeyCell* key) const {
    return key != nullptr && key->inq_type() == inq_type();
}

XSheet* SubColumn::inq_xsheet() const {
    return m_column != nullptr ? m_column->inq_xsheet() : nullptr;
}

// Compares identity, not content: frames showing one and the same data object match, while two
// keys with equal but separate data do not. Two frames without a cell match; a cell and no cell do
// not.
bool SubColumn::is_frame_the_same(int a, int b) {
    BaseCell* ca = inq_cell(a);
    BaseCell* cb = inq_cell(b);
    if (ca == nullptr || cb == nullptr) {
        return ca == cb;
    }
    CellData* da = ca->inq_data();
    CellData* db = cb->inq_data();
    // Cells without data are the same only when they are one cell.
    return da != nullptr ? da == db : ca == cb;
}

// Widens the given range and never narrows it, so it can be run over several tracks in turn: 10 to
// 20 with keys on 5 and 15 becomes 5 to 20. A track without keys leaves it alone.
void SubColumn::inq_key_range(int* first, int* last) {
    KeyCell* f = inq_first_key();
    KeyCell* l = inq_last_key();
    if (f == nullptr || first == nullptr || last == nullptr) {
        return;
    }
    *first = std::min(*first, f->inq_number());
    *last = std::max(*last, l->inq_number());
}

const KRVColour* SubColumn::inq_bg_colour() const {
    return nullptr;
}

int SubColumn::inq_colour_type() const {
    return -1;
}

SubColPrefs* SubColumn::create_preferences_object() {
    return nullptr;
}

void SubColumn::apply_preferences_object(SubColPrefs*) {}

// Returns 0 for no match, -1 for a match in the header rows, and otherwise the non-zero answer of
// the key that matched. Header mode does not look at the keys.
int SubColumn::find(const KRVString& text, int frame, int flags) {
    if (compare_display_flags(DisplayCollapsed) &&
        (flags & XSheetFinderFlags::FlagSearchColapsed) == 0) {
        return 0;
    }
    if ((flags & XSheetFinderFlags::FlagHeaderMode) != 0) {
        for (BaseCell* c = m_misc_cells.inq_first_cell(); c != nullptr; c = c->inq_next()) {
            if (c->find(text, frame, flags) != 0) {
                return -1;
            }
        }
        return 0;
    }
    bool forwards = (flags & XSheetFinderFlags::FlagForwards) != 0;
    // The search starts at the key governing the frame. Before the first key there is none: a
    // forward search then begins with the first key, a backward one ends at once.
    KeyCell* k = as_key(m_key_cells.find_cell_at_or_before(frame));
    if (k == nullptr && forwards) {
        k = inq_first_key();
    }
    while (k != nullptr) {
        int found = k->find(text, frame, flags);
        if (found != 0) {
            return found;
        }
        k = forwards ? k->inq_next_key() : k->inq_prev_key();
    }
    return 0;
}

void SubColumn::get_dependencies(KRVStringList&, bool) {}

void SubColumn::mark_used_assets() {}

// Header cells do not count: a track that has just those is empty.
bool SubColumn::is_empty() {
    return m_key_cells.inq_first_cell() == nullptr;
}

void SubColumn::convert_ratio_column_to_key_based() {}

void SubColumn::clear_all_inbetweens() {
    for (BaseCell* c = m_key_cells.inq_first_cell(); c != nullptr; c = c->inq_next()) {
        static_cast<KeyCell*>(c)->clear_inbetweens();
    }
}

// ---- Keys.

KeyCell* SubColumn::create_new_key() {
    // The counter moves on with each call, even when no key comes back or the key is later
    // refused, so a label is not handed out twice.
    KeyCell* key = create_new_key_with_label(m_next_key_label);
    ++m_next_key_label;
    return key;
}

// Asks whether the frame is free and nothing else; the limits of the scene are tested in
// can_make_key.
bool SubColumn::can_insert_key(KeyCell*, int frame) {
    return key_at(frame) == nullptr;
}

bool SubColumn::insert_keys(int frame, KeyCell** keys, int count) {
    if (keys == nullptr || count <= 0 || keys[0] == nullptr) {
        return true;
    }
    // The spacing of the keys is kept: keys numbered 3, 5 and 9 inserted at 10 get the offset 7
    // and go to 10, 12 and 16. It is fixed before the loop, since insert_key renumbers keys[0].
    long long offset = static_cast<long long>(frame) - keys[0]->inq_number();
    for (int i = count - 1; i >= 0; --i) {
        KeyCell* k = keys[i];
        if (k == nullptr) {
            continue;
        }
        long long t = k->inq_number() + offset;
        if (t < -2147483647LL || t > 2147483647LL) {
            continue;
        }
        int target = static_cast<int>(t);
        // A key whose frame is taken or whose kind does not fit is skipped and the rest go on; the
        // return value does not report it.
        if (!can_insert_key(k, target) || !can_insert_key_type(k)) {
            continue;
        }
        if (k->inq_sub_column() != this) {
            k->set_sub_column(this);
        }
        // Label 0 counts as unlabelled and is replaced from the track's counter.
        if (k->inq_label() == 0) {
            k->set_label(m_next_key_label++);
        }
        insert_key(k, target);
    }
    return true;
}

// Moves one key even onto an occupied frame, by pushing the keys there towards the place it left.
// A key that is not in this track is ignored.
void SubColumn::move_key_to(KeyCell* key, int frame) {
    if (key == nullptr || key->inq_number() == frame || !m_key_cells.contains(key)) {
        return;
    }
    int old = key->inq_number();
    fully_dirty_inbetweens_around(key);
    KeyCell* old_prev = key->inq_prev_key();
    // The key must be out before the gap is made: its old frame is the hole that stops the run of
    // pushed keys.
    m_key_cells.remove_cell(key);
    // The push goes back towards the old frame. Moving 3 to 5 with keys on 4 and 5 shifts those to
    // 3 and 4, so no key is pushed beyond the stretch between the two frames.
    make_gap_at(frame, frame > old ? -1 : 1);
    key->set_number(frame);
    m_key_cells.add_cell(key);
    key->reset_interp_len();
    key->reset_interp_len();
    key->set_needs_saving();
    if (old_prev != nullptr) {
        settle(old_prev);
    }
    if (KeyCell* new_prev = key->inq_prev_key()) {
        settle(new_prev);
    }
    // The inbetweens are cleared a second time because the key now has a different predecessor.
    fully_dirty_inbetweens_around(key);
    tell_watchers_frame_changed(frame);
    tell_watchers_frame_changed(old);
}

void SubColumn::make_gap_at(int frame, int step) {
    // The run of keys on consecutive frames from frame on moves as a whole,
    // the farthest key first (without recursion: a run may be long).
    std::vector<KeyCell*> run;
    long long f = frame;
    // The bounds keep the cast to int valid when the run nears the limits of the type.
    while (f >= -2147483647LL && f <= 2147483647LL) {
        KeyCell* k = key_at(static_cast<int>(f));
        if (k == nullptr) {
            break;
        }
        run.push_back(k);
        f += step;
    }
    for (auto it = run.rbegin(); it != run.rend(); ++it) {
        KeyCell* q = *it;
        KeyCell* r = q->inq_prev_key();
        // The hole lies just past the farthest key, so each key steps into a free frame and the
        // list order holds without taking keys out.
        q->set_number(q->inq_number() + step);
        settle(q);
        if (r != nullptr) {
            settle(r);
        }
    }
}

// Contiguous means that no unselected key lies between the selected ones; the frames may have
// gaps. With keys on 2, 6 and 9, choosing 2 and 6 qualifies and 2 and 9 does not. No selected key
// gives false.
bool SubColumn::inq_if_keys_are_contiguous(SlotList& frames, KRVLinkedList* out) {
    std::vector<KeyCell*> collected = keys_in(m_key_cells, frames);
    if (collected.empty()) {
        return false;
    }
    std::set<BaseCell*> chosen(collected.begin(), collected.end());
    BaseCell* start = collected.front();
    while (start->inq_prev() != nullptr && chosen.count(start->inq_prev()) != 0) {
        start = start->inq_prev();
    }
    std::size_t walked = 0;
    for (BaseCell* c = start; c != nullptr && chosen.count(c) != 0; c = c->inq_next()) {
        ++walked;
        if (out != nullptr) {
            // The run is added as it is walked, so out receives cells even when the answer turns
            // out false.
            out->add(c);
        }
    }
    return walked == chosen.size();
}

// Moves keys to arbitrary frames in one step, swaps included. Entries of from without a key, and
// repeats of a key, are dropped; surplus entries of the longer array are ignored.
void SubColumn::move_keys_to_slots(IntArray* from, IntArray* to) {
    if (from == nullptr || to == nullptr) {
        return;
    }
    int n = std::min(from->count(), to->count());
    std::vector<std::pair<KeyCell*, int>> moving;
    std::set<KeyCell*> moving_keys;
    for (int i = 0; i < n; ++i) {
        KeyCell* k = key_at(from->inq(i));
        if (k != nullptr && moving_keys.insert(k).second) {
            moving.emplace_back(k, to->inq(i));
        }
    }
    // Refuse a move that would put two keys on one frame.
    std::set<int> taken;
    // Frames of staying keys go in first, then each target. With keys on 1, 2 and 5, swapping 1
    // and 2 passes, while moving 1 to 5 is refused before any key has moved.
    for (BaseCell* c = m_key_cells.inq_first_cell(); c != nullptr; c = c->inq_next()) {
        if (moving_keys.count(static_cast<KeyCell*>(c)) == 0) {
            taken.insert(c->inq_number());
        }
    }
    for (const auto& [k, target] : moving) {
        if (!taken.insert(target).second) {
            return;
        }
    }
    // The moving keys are all taken out before one goes back, so a target that another moving key
    // held is free by then.
    for (const auto& [k, target] : moving) {
        int here = k->inq_number();
        fully_dirty_inbetweens_around(k);
        tell_watchers_frame_changed(here);
        m_key_cells.remove_cell(k);
    }
    for (const auto& [k, target] : moving) {
        fully_dirty_inbetweens_around(k);
        k->set_number(target);
        m_key_cells.add_cell(k);
        // The key is settled once it has its new neighbours, and so is the one before it, whose
        // reach now ends here.
        settle(k);
        if (KeyCell* prev = k->inq_prev_key()) {
            settle(prev);
        }
        fully_dirty_inbetweens_around(k);
        tell_watchers_frame_changed(target);
    }
}

void SubColumn::move_keys_in_insert_mode(SlotList& frames, int delta) {
    // Also false when no key is selected, so block has a front and a back below.
    if (!inq_if_keys_are_contiguous(frames, nullptr)) {
        return;
    }
    std::vector<KeyCell*> block = keys_in(m_key_cells, frames);
    IntArray from;
    IntArray to;
    for (KeyCell* k : block) {
        from.add(k->inq_number());
        to.add(k->inq_number() + delta);
    }
    int b = block.front()->inq_number();
    int c = block.back()->inq_number();
    // Block on 5 and 6 moved by 2: the width is 2, a key on 8 goes to 6, and the block takes 7 and
    // 8. Passed keys land in the stretch the block leaves open, so the two groups cannot collide.
    int width = c - b + 1;
    // The keys the block passes over go to its far side.
    if (delta < 0) {
        for (KeyCell* k = block.front()->inq_prev_key();
             k != nullptr && k->inq_number() >= b + delta; k = k->inq_prev_key()) {
            from.add(k->inq_number());
            to.add(k->inq_number() + width);
        }
    } else {
        for (KeyCell* k = block.back()->inq_next_key();
             k != nullptr && k->inq_number() <= c + delta; k = k->inq_next_key()) {
            from.add(k->inq_number());
            to.add(k->inq_number() - width);
        }
    }
    // Block and passed keys go in one call, because each group needs frames that the other still
    // holds.
    move_keys_to_slots(&from, &to);
}

// The previous key is included because its inbetweens lead up to this one. Call it while the key
// is in the list, or the previous key is not found.
void SubColumn::fully_dirty_inbetweens_around(KeyCell* key) {
    if (key == nullptr) {
        return;
    }
    key->clear_inbetweens();
    if (KeyCell* prev = key->inq_prev_key()) {
        prev->clear_inbetweens();
    }
}

// Counts free frames from frame up to the next key: keys on 3 and 10 leave 4 at frame 6, and a key
// on the frame itself gives 0. With no key ahead it counts to the scene end, inclusive: 6 at frame
// 15 of 20.
int SubColumn::inq_space_at(int frame) {
    KeyCell* before = as_key(m_key_cells.find_cell_before(frame));
    KeyCell* next = before != nullptr ? before->inq_next_key() : inq_first_key();
    if (next != nullptr) {
        return next->inq_number() - frame;
    }
    return inq_scene_length() - frame + 1;
}

// Keys at or after frame would have to shift, so the last one needs that much room: on 95 in a
// scene of 100 it can shift by 5, not 6. With no such key, the frames left must hold what is
// needed.
bool SubColumn::can_make_space_at(int frame, int needed, int shift) {
    KeyCell* last = inq_last_key();
    if (last != nullptr && last->inq_number() >= frame) {
        return inq_scene_length() - last->inq_number() >= shift;
    }
    return inq_scene_length() - frame + 1 >= needed;
}

// ---- Cells and frames.

BaseCell* SubColumn::inq_cell(int frame) {
    KeyCell* k = as_key(m_key_cells.find_cell_at_or_before(frame));
    return k != nullptr ? k->inq_cell(frame) : nullptr;
}

CellType SubColumn::inq_celltype(int frame) {
    KeyCell* k = as_key(m_key_cells.find_cell_at_or_before(frame));
    if (k == nullptr) {
        return cell_type_nothing;
    }
    if (k->inq_number() == frame) {
        return cell_type_key;
    }
    switch (k->inq_mode()) {
        case interp_inbetween:
            // An inbetween needs a key to lead to, so the frames after the last key show nothing.
            return k->inq_next_key() != nullptr ? cell_type_inbetween : cell_type_nothing;
        case interp_hold:
            // A key on 10 with a length of 4 holds 11 to 14, and 15 is empty. The sum is widened
            // so that a long reach cannot overflow.
            return static_cast<long long>(frame) <=
                           static_cast<long long>(k->inq_number()) + k->inq_interp_len()
                       ? cell_type_held
                       : cell_type_nothing;
        case interp_single_frame:
            break;
    }
    return cell_type_nothing;
}

// ---- Structure and accessors.

void SubColumn::add_misc_cell(BaseCell* cell) {
    if (cell == nullptr) {
        return;
    }
    m_misc_cells.add_cell(cell);
    set_needs_saving();
}

// Hands the cell back to the caller; the track is marked only if the cell was really in the list.
BaseCell* SubColumn::remove_misc_cell(BaseCell* cell) {
    BaseCell* removed = m_misc_cells.remove_cell(cell);
    if (removed != nullptr) {
        set_needs_saving();
    }
    return removed;
}

KeyCell* SubColumn::inq_first_key() const {
    return as_key(m_key_cells.inq_first_cell());
}

KeyCell* SubColumn::inq_last_key() const {
    return as_key(m_key_cells.inq_last_cell());
}

// 0 stands for no key.
int SubColumn::inq_last_key_position() const {
    KeyCell* last = inq_last_key();
    return last != nullptr ? last->inq_number() : 0;
}

// Returns a new list that the caller must delete.
SlotList* SubColumn::inq_keys_slot_postions() const {
    auto* slots = new SlotList();
    for (BaseCell* c = m_key_cells.inq_first_cell(); c != nullptr; c = c->inq_next()) {
        slots->add_slot(c->inq_number());
    }
    return slots;
}

// Gives the position in key order of the key governing the row, or -1 ahead of the first key.
int SubColumn::inq_key_pos_at_row(int row) {
    BaseCell* k = m_key_cells.find_cell_at_or_before(row);
    return k != nullptr ? m_key_cells.inq_key_order(k) : -1;
}

int SubColumn::inq_total_lines() const {
    // Summed wide and clamped, since a scene length near the limit of int plus the header and
    // footer lines would overflow.
    long long total =
        static_cast<long long>(inq_header_lines()) + inq_scene_length() + inq_footer_lines();
    return static_cast<int>(std::clamp(total, -2147483647LL, 2147483647LL));
}

bool SubColumn::inq_insert_edit_mode() const {
    XSheet* sheet = inq_xsheet();
    return sheet != nullptr && sheet->inq_insert_edit_mode();
}

void SubColumn::set_header_text(const KRVString& text) {
    BaseCell* header = inq_header_cell();
    if (header == nullptr) {
        return;
    }
    // A header without data gets some first; unchanged text returns early so that it leaves no
    // mark.
    CellData* data = header->inq_data();
    if (data == nullptr) {
        header->set_data(header->create_data());
        data = header->inq_data();
    }
    if (data == nullptr) {
        return;
    }
    const KRVString* old = data->inq_string();
    if (old != nullptr && *old == text) {
        return;
    }
    data->set_string(text);
    // A header cell knows no track, so its own mark reaches no part: the
    // track is marked here.
    set_needs_saving();
}

// The string stays the cell's own. Null means there is no header cell or it has no data, and
// callers must allow for that.
const KRVString* SubColumn::inq_header_text() const {
    BaseCell* header = inq_header_cell();
    if (header == nullptr || header->inq_data() == nullptr) {
        return nullptr;
    }
    return header->inq_data()->inq_string();
}

// ---- Display flags.

void SubColumn::set_display_flags(int mask) {
    if (replace_flags(m_display_flags, m_display_flags | mask)) {
        set_needs_saving();
    }
}

void SubColumn::clear_display_flags(int mask) {
    if (replace_flags(m_display_flags, m_display_flags & ~mask)) {
        set_needs_saving();
    }
}

// True as soon as one flag of the mask is set, not just when all are.
bool SubColumn::compare_display_flags(int mask) const {
    return (m_display_flags & mask) != 0;
}

void SubColumn::set_collapsed() {
    // Collapsed and hidden exclude each other: setting one clears the other in the same step, so
    // one comparison decides about the mark.
    if (replace_flags(m_display_flags, (m_display_flags | DisplayCollapsed) & ~DisplayHidden)) {
        set_needs_saving();
    }
}

void SubColumn::set_hidden() {
    if (replace_flags(m_display_flags, (m_display_flags | DisplayHidden) & ~DisplayCollapsed)) {
        set_needs_saving();
    }
}

void SubColumn::set_fully_shown() {
    if (replace_flags(m_display_flags, m_display_flags & ~(DisplayHidden | DisplayCollapsed))) {
        set_needs_saving();
    }
}

bool SubColumn::inq_needs_saving() const {
    return inq_xs_store_control()->check_needs_saving_flags(m_needs_saving);
}

// ---- Watchers.

void SubColumn::add_watcher(SubColumnWatcher* w) {
    if (w == nullptr) {
        return;
    }
    if (w->inq_sub_column() != this) {
        w->set_sub_column(this);
    }
    if (!m_watchers) {
        m_watchers = std::make_unique<KRVLinkedList>(false);
    }
    if (m_watchers->find(w) == nullptr) {
        m_watchers->add(w);
    }
}

// Ends the notices but not the link in m_watcher_links; unlink_watcher drops both. Null means the
// watcher was not registered.
SubColumnWatcher* SubColumn::remove_watcher(SubColumnWatcher* w) {
    if (w == nullptr || !m_watchers || m_watchers->take(w) == nullptr) {
        return nullptr;
    }
    return w;
}

SubColumnWatcher* SubColumn::inq_watcher(unsigned long label) const {
    if (!m_watchers) {
        return nullptr;
    }
    for (KRVObject* obj : *m_watchers) {
        auto* w = static_cast<SubColumnWatcher*>(obj);
        if (w->inq_label() == label) {
            return w;
        }
    }
    return nullptr;
}

// The notices walk the live list by position: a watcher may unregister
// itself (or another) while it is told.
void SubColumn::tell_watchers_frame_changed(int frame) {
    // List and count are looked up again at each step, since a notice may change both.
    for (int i = 0; m_watchers && i < m_watchers->count(); ++i) {
        static_cast<SubColumnWatcher*>(m_watchers->inq_at(i))->frame_changed(frame);
    }
}

void SubColumn::tell_watchers_frame_range_changed(int first, int last) {
    for (int i = 0; m_watchers && i < m_watchers->count(); ++i) {
        static_cast<SubColumnWatcher*>(m_watchers->inq_at(i))->frame_range_changed(first, last);
    }
}

void SubColumn::tell_watchers_all_frames_changed() {
    for (int i = 0; m_watchers && i < m_watchers->count(); ++i) {
        static_cast<SubColumnWatcher*>(m_watchers->inq_at(i))->frames_all_changed();
    }
}

void SubColumn::inform_watchers_column_being_removed() {
    for (int i = 0; m_watchers && i < m_watchers->count(); ++i) {
        static_cast<SubColumnWatcher*>(m_watchers->inq_at(i))->subcolumn_being_removed();
    }
}

// Records a watcher that points here, once, so that the destructor can clear its pointer; this
// does not subscribe it to notices.
void SubColumn::link_watcher(SubColumnWatcher* w) {
    if (std::find(m_watcher_links.begin(), m_watcher_links.end(), w) == m_watcher_links.end()) {
        m_watcher_links.push_back(w);
    }
}

void SubColumn::unlink_watcher(SubColumnWatcher* w) {
    m_watcher_links.erase(std::remove(m_watcher_links.begin(), m_watcher_links.end(), w),
                          m_watcher_links.end());
    // Removed from the notices too, so that no later change calls a watcher that has let go of the
    // track.
    if (m_watchers) {
        m_watchers->take(w);
    }
}

// ---- Helpers.

void SubColumn::settle(KeyCell* key) {
    key->reset_interp_len();
    key->set_needs_saving();
}

// Finds a key on exactly this frame; frames it merely governs give null.
KeyCell* SubColumn::key_at(int frame) {
    return as_key(m_key_cells.find_cell(frame));
}
