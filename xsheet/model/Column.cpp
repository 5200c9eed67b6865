/*
 * Groups sub-columns, which may be columns themselves, into one track that owns them. Most
 * questions and orders are handed to each sub-column in turn, so they reach the whole tree by
 * recursion, and the answers are merged here. Adding and removing keep three things in step: the
 * list, the sub-column's link back to its column, and what the watchers have been told. The lists
 * handed out are new and do not own their entries, so the caller deletes the list and leaves the
 * entries alone.
 */
#include "xsheet/model/Column.h"

#include <algorithm>

#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/BaseCell.h"
#include "xsheet/model/ColumnWatcher.h"
#include "xsheet/model/XSNode.h"
#include "xsheet/model/XSheetFinderFlags.h"

KRV_DEFINE_PERSISTENT(Column, "SubColumn", 81)

namespace {
// The fewest bytes a stored sub-column takes (a back-reference).
constexpr std::size_t min_sub_column_bytes = 5;

SubColumn* sub_at(const KRVLinkedList& list, int i) {
    return static_cast<SubColumn*>(list.inq_at(i));
}
}  // namespace

Column::Column() = default;

Column::Column(const Column* source, bool copy_cells)
    : SubColumn(source, copy_cells),
      m_next_sub_col_label(source->m_next_sub_col_label),
      m_colour_type(source->m_colour_type) {
    // Label 0 means not yet labelled, so add_sub_column gives the copy a fresh label when it is
    // placed in a column.
    set_label(0);
    if (source->m_bg_colour) {
        m_bg_colour = std::make_unique<KRVColour>(*source->m_bg_colour);
    }
    // Without cells the copy gets no sub-columns at all, just the column's own settings.
    if (!copy_cells) {
        return;
    }
    for (KRVObject* obj : source->m_sub_columns) {
        SubColumn* copy = static_cast<SubColumn*>(obj)->duplicate();
        m_sub_columns.add(copy);
        // The copy goes straight into the list and not through add_sub_column, so no watcher is
        // told and no label is handed out here.
        copy->added_to_column(this);
    }
}

Column::Column(KRVIStream& is) : SubColumn(is) {
    // The list is read in KRVLinkedList's embedded form, element by element,
    // so that only sub-columns get in. This column always owns them,
    // whatever the stored flag says.
    int owns = 0;
    is >> owns;
    int n = is.read_count(min_sub_column_bytes);
    for (int i = 0; i < n && is.inq_error_state() == 0; ++i) {
        SubColumn* sub = SubColumn::read_owned_from(is);
        // A stored back-reference can name this column or a sub-column already read. Adding it
        // would make the column own itself or hold one object twice.
        if (sub != nullptr && sub != this && !holds_sub_column(sub)) {
            m_sub_columns.add(sub);
            sub->set_column(this);
        }
    }
    long next_label = 1;
    is >> next_label;
    m_next_sub_col_label = static_cast<unsigned long>(next_label);
    if (is.inq_version() >= bg_colour_since_version) {
        m_bg_colour.reset(KRVColour::read_owned_from(is));
    }
    // Strictly greater, because the constant names the last version that had no colour type.
    if (is.inq_version() > colour_type_after_version) {
        is >> m_colour_type;
    } else {
        m_colour_type = -1;
    }
}

Column::~Column() {
    // A node that still carries this column must not reach for it later.
    if (m_node != nullptr) {
        m_node->forget_column(this);
    }
    // The sub-columns go first; they no longer belong to this column.
    for (KRVObject* obj : m_sub_columns) {
        static_cast<SubColumn*>(obj)->set_column(nullptr);
    }
    m_sub_columns.clear();
}

void Column::storer(KRVOStream& os) {
    SubColumn::storer(os);
    os.insert_without_class_hdr(&m_sub_columns);
    os << static_cast<long>(m_next_sub_col_label);
    os.insert_with_class_hdr(m_bg_colour.get());
    os << m_colour_type;
}

SubColumn* Column::duplicate() const {
    return new Column(this, true);
}

void Column::added_to_column(Column* column) {
    SubColumn::added_to_column(column);
    for (int i = 0; i < m_sub_columns.count(); ++i) {
        // Each sub-column is told of this column as its holder, not of the outer one passed in.
        sub_at(m_sub_columns, i)->added_to_column(this);
    }
}

KRVLinkedList* Column::key_cells() const {
    auto* list = new KRVLinkedList(false);
    for (KRVObject* obj : m_sub_columns) {
        KRVLinkedList* keys = static_cast<SubColumn*>(obj)->key_cells();
        for (KRVObject* key : *keys) {
            list->add(key);
        }
        // The keys stay with their sub-columns; just the temporary list is freed.
        delete keys;
    }
    return list;
}

int Column::inq_header_line() const {
    // With 3 header lines this gives -2, so that lines -2, -1 and 0 make up the header.
    return 1 - inq_header_lines();
}

bool Column::can_make_key(int) {
    return false;
}

void Column::column_being_removed() {
    // The count is read again on each pass, so a hook that shortens the list cannot lead the loop
    // past its end.
    for (int i = 0; i < m_sub_columns.count(); ++i) {
        sub_at(m_sub_columns, i)->column_being_removed();
    }
}

void Column::column_being_added() {
    for (int i = 0; i < m_sub_columns.count(); ++i) {
        sub_at(m_sub_columns, i)->column_being_added();
    }
}

bool Column::can_remove() const {
    return true;
}

void Column::set_just_saved() {
    SubColumn::set_just_saved();
    for (KRVObject* obj : m_sub_columns) {
        static_cast<SubColumn*>(obj)->set_just_saved();
    }
}

bool Column::load_finished_with_abort() {
    if (SubColumn::load_finished_with_abort()) {
        return true;
    }
    // Stops at the first sub-column that aborts; those after it are not completed.
    for (int i = 0; i < m_sub_columns.count(); ++i) {
        if (sub_at(m_sub_columns, i)->load_finished_with_abort()) {
            return true;
        }
    }
    return false;
}

// One refusal is enough to refuse, and a column without sub-columns accepts. set_length does not
// ask this itself, so a caller that cares must ask first.
bool Column::can_set_length(int length) {
    for (KRVObject* obj : m_sub_columns) {
        if (!static_cast<SubColumn*>(obj)->can_set_length(length)) {
            return false;
        }
    }
    return true;
}

void Column::set_length(int length) {
    for (int i = 0; i < m_sub_columns.count(); ++i) {
        sub_at(m_sub_columns, i)->set_length(length);
    }
    SubColumn::set_length(length);
}

bool Column::is_column() const {
    return true;
}

// True when no sub-column sees a difference, and so also for a column with none.
bool Column::is_frame_the_same(int a, int b) {
    for (KRVObject* obj : m_sub_columns) {
        if (!static_cast<SubColumn*>(obj)->is_frame_the_same(a, b)) {
            return false;
        }
    }
    return true;
}

// The same two pointers pass through the sub-columns in turn, and an empty column writes neither,
// so the caller must set both beforehand.
void Column::inq_key_range(int* first, int* last) {
    for (KRVObject* obj : m_sub_columns) {
        static_cast<SubColumn*>(obj)->inq_key_range(first, last);
    }
}

const KRVColour* Column::inq_bg_colour() const {
    return m_bg_colour.get();
}

int Column::inq_colour_type() const {
    return m_colour_type;
}

// Answers 0 for no match. In header mode a match gives -1, whichever cell or sub-column it was in;
// otherwise the answer is the best of the sub-columns' answers.
int Column::find(const KRVString& text, int frame, int flags) {
    if (compare_display_flags(DisplayCollapsed) &&
        (flags & XSheetFinderFlags::FlagSearchColapsed) == 0) {
        return 0;
    }
    if ((flags & XSheetFinderFlags::FlagHeaderMode) != 0) {
        for (BaseCell* c = inq_misc_cell_list()->inq_first_cell(); c != nullptr;
             c = c->inq_next()) {
            if (c->find(text, frame, flags) != 0) {
                return -1;
            }
        }
        for (int i = 0; i < m_sub_columns.count(); ++i) {
            if (sub_at(m_sub_columns, i)->find(text, frame, flags) != 0) {
                return -1;
            }
        }
        return 0;
    }
    bool forwards = (flags & XSheetFinderFlags::FlagForwards) != 0;
    // Starts beyond the expected answers so that the first real one replaces it. Forwards, answers
    // 12, 0 and 7 give 7; backwards, 3, 0 and 9 give 9. The 0 means no match and is skipped, or it
    // would win the forward minimum.
    int best = forwards ? 10000000 : -10000000;
    bool found = false;
    for (int i = 0; i < m_sub_columns.count(); ++i) {
        int answer = sub_at(m_sub_columns, i)->find(text, frame, flags);
        if (answer == 0) {
            continue;
        }
        found = true;
        best = forwards ? std::min(best, answer) : std::max(best, answer);
    }
    return found ? best : 0;
}

void Column::get_dependencies(KRVStringList& files, bool flag) {
    for (int i = 0; i < m_sub_columns.count(); ++i) {
        sub_at(m_sub_columns, i)->get_dependencies(files, flag);
    }
}

void Column::mark_used_assets() {
    for (int i = 0; i < m_sub_columns.count(); ++i) {
        sub_at(m_sub_columns, i)->mark_used_assets();
    }
}

bool Column::is_empty() {
    for (KRVObject* obj : m_sub_columns) {
        if (!static_cast<SubColumn*>(obj)->is_empty()) {
            return false;
        }
    }
    return true;
}

void Column::clear_all_inbetweens() {
    for (KRVObject* obj : m_sub_columns) {
        static_cast<SubColumn*>(obj)->clear_all_inbetweens();
    }
}

bool Column::add_sub_column(SubColumn* sub, SubColumn* after) {
    if (sub == nullptr) {
        return false;
    }
    // Walks up from this column. Meeting sub on the way means it is this column or one that
    // contains it, and adding it would close a loop that the recursive methods could not leave.
    for (const SubColumn* c = this; c != nullptr; c = c->inq_column()) {
        if (c == sub) {
            return false;
        }
    }
    Column* holder = sub->inq_column();
    // Refuses a sub-column that its holder still lists, since two columns would then own it. A
    // link without a list entry behind it does not stop the adding.
    if (holder != nullptr && holder->holds_sub_column(sub)) {
        return false;
    }
    sub->set_column(this);
    // With no after, or one that is not in this column, the sub-column goes to the end.
    int at = after != nullptr ? m_sub_columns.find_index_of(after) : -1;
    if (at >= 0) {
        m_sub_columns.insert_at(at + 1, sub);
    } else {
        m_sub_columns.add(sub);
    }
    if (sub->inq_label() == 0) {
        // A label it already carries is kept; the counter moves on only when a label is handed
        // out.
        sub->set_label(m_next_sub_col_label++);
    }
    sub->set_needs_saving();
    // Watchers are told once the list, link and label are in place, so they can look the new
    // sub-column up.
    tell_watchers_sub_column_added(sub);
    sub->added_to_column(this);
    sub->column_being_added();
    return true;
}

bool Column::move_sub_column(SubColumn* sub, SubColumn* after) {
    if (!holds_sub_column(sub) || (after != nullptr && !holds_sub_column(after))) {
        return false;
    }
    if (sub == after) {
        return true;
    }
    m_sub_columns.take(sub);
    // The index is looked up after the take, which shifts everything behind sub. Moving A after C
    // in A B C leaves B C, where C is at 1, so A goes in at 2 and gives B C A. A null after puts
    // it first, unlike in add_sub_column.
    int at = after != nullptr ? m_sub_columns.find_index_of(after) + 1 : 0;
    m_sub_columns.insert_at(at, sub);
    set_needs_saving();
    return true;
}

bool Column::can_remove_sub_column(SubColumn*) {
    return true;
}

SubColumn* Column::remove_sub_column(SubColumn* sub) {
    if (!holds_sub_column(sub)) {
        return nullptr;
    }
    // The hook and the watchers run while the sub-column is still listed and linked, so they can
    // still reach its column. On success the caller receives the sub-column, detached and now its
    // own to keep or delete.
    sub->column_being_removed();
    tell_watchers_sub_column_removed(sub);
    // A watcher's hook may have taken it out already.
    if (m_sub_columns.take(sub) == nullptr) {
        return nullptr;
    }
    set_needs_saving();
    sub->set_column(nullptr);
    return sub;
}

// Lists a column before its contents. A nested column is entered even when its own type does not
// match, so matching tracks inside it are still found. The separate filter flag leaves type 0 free
// to be searched for.
void Column::collect_deep(KRVLinkedList* list, bool filter, unsigned long type) const {
    for (KRVObject* obj : m_sub_columns) {
        auto* sub = static_cast<SubColumn*>(obj);
        if (!filter || sub->inq_type() == type) {
            list->add(sub);
        }
        if (sub->is_column()) {
            static_cast<Column*>(sub)->collect_deep(list, filter, type);
        }
    }
}

KRVLinkedList* Column::inq_deep_sub_column_list() const {
    auto* list = new KRVLinkedList(false);
    collect_deep(list, false, 0);
    return list;
}

KRVLinkedList* Column::inq_deep_sub_column_list(unsigned long type) const {
    auto* list = new KRVLinkedList(false);
    collect_deep(list, true, type);
    return list;
}

KRVLinkedList* Column::inq_shallow_sub_column_list() const {
    return inq_containers_or_data(false);
}

KRVLinkedList* Column::inq_columns() const {
    auto* list = new KRVLinkedList(false);
    for (KRVObject* obj : m_sub_columns) {
        auto* sub = static_cast<SubColumn*>(obj);
        if (!sub->is_column()) {
            continue;
        }
        list->add(sub);
        KRVLinkedList* nested = static_cast<Column*>(sub)->inq_columns();
        for (KRVObject* c : *nested) {
            list->add(c);
        }
        delete nested;
    }
    return list;
}

// The two answers differ in depth: columns come from all levels, other tracks only from directly
// under this column.
KRVLinkedList* Column::inq_containers_or_data(bool containers) const {
    if (containers) {
        return inq_columns();
    }
    auto* list = new KRVLinkedList(false);
    for (KRVObject* obj : m_sub_columns) {
        if (!static_cast<SubColumn*>(obj)->is_column()) {
            list->add(obj);
        }
    }
    return list;
}

SubColumn* Column::find_sub_column(unsigned long label) const {
    // Nested columns are not searched, because each column numbers its sub-columns from its own
    // counter and labels may repeat between them.
    for (KRVObject* obj : m_sub_columns) {
        auto* sub = static_cast<SubColumn*>(obj);
        if (sub->inq_label() == label) {
            return sub;
        }
    }
    return nullptr;
}

// Each hit overwrites *match, so it ends as the last one found and identifies the sub-column just
// when the count is 1. Sub-columns without header text do not count.
int Column::count_name_matches(const KRVString& name, SubColumn** match, bool deep) const {
    int count = 0;
    for (KRVObject* obj : m_sub_columns) {
        auto* sub = static_cast<SubColumn*>(obj);
        const KRVString* text = sub->inq_header_text();
        if (text != nullptr && *text == name) {
            ++count;
            *match = sub;
        }
        if (deep && sub->is_column()) {
            count += static_cast<Column*>(sub)->count_name_matches(name, match, deep);
        }
    }
    return count;
}

int Column::search_for_sub_column_name(const KRVString& name, SubColumn** result, bool deep) const {
    SubColumn* match = nullptr;
    int count = count_name_matches(name, &match, deep);
    if (result != nullptr) {
        *result = count == 1 ? match : nullptr;
    }
    // Answers 0 for none, 1 for exactly one and -1 for several: two tracks of the same name give
    // -1 and a null result.
    return count == 0 ? 0 : count == 1 ? 1 : -1;
}

void Column::set_bg_colour(const KRVColour& colour) {
    if (m_bg_colour) {
        m_bg_colour->set_colour(colour);
    } else {
        m_bg_colour = std::make_unique<KRVColour>(colour);
    }
    set_needs_saving();
}

void Column::set_colour_type(int type) {
    m_colour_type = type;
    set_needs_saving();
}

void Column::tell_watchers_sub_column_added(SubColumn* sub) {
    KRVLinkedList* watchers = inq_watcher_list();
    for (int i = 0; watchers != nullptr && i < watchers->count(); ++i) {
        auto* w = static_cast<SubColumnWatcher*>(watchers->inq_at(i));
        if (auto* cw = dynamic_cast<ColumnWatcher*>(w)) {
            cw->sub_column_added(sub);
        }
        w->frames_all_changed();
    }
}

void Column::tell_watchers_sub_column_removed(SubColumn* sub) {
    KRVLinkedList* watchers = inq_watcher_list();
    for (int i = 0; watchers != nullptr && i < watchers->count(); ++i) {
        auto* w = static_cast<SubColumnWatcher*>(watchers->inq_at(i));
        // The reverse of the order used when adding: the frames are reported first, while a
        // ColumnWatcher has not yet been told that the sub-column is going.
        w->frames_all_changed();
        if (auto* cw = dynamic_cast<ColumnWatcher*>(w)) {
            cw->sub_column_removed(sub);
        }
    }
}

// Takes the entry out of the list and does nothing more: unlike remove_sub_column, it runs no
// hooks, tells no watchers and leaves the sub-column's link to this column set.
void Column::forget_sub_column(SubColumn* sub) {
    m_sub_columns.take(sub);
}

bool Column::holds_sub_column(const SubColumn* sub) const {
    // Goes by the list and not by the sub-column's link, and sees direct sub-columns only.
    return sub != nullptr && m_sub_columns.find(sub) != nullptr;
}
