/*
 * Keeps a motion path and a working copy of it in step. Both are entered in the path's table, each
 * under its own set label, and a segment has the same label in both, which is how one side finds
 * its twin. The real_ methods carry changes from the path into the copy, and the copy_ methods
 * write changes of the copy into the path. Each direction can set off the other, so set_active and
 * clear_active bracket the work and turn the echo away. Writes leave a change open on the sheet
 * until copy_edit_finished closes it.
 */
#include "drawwindow/DWPathSubNodeEditor.h"

#include <algorithm>
#include <memory>

#include "drawwindow/DWEditMarkerCargo.h"
#include "drawwindow/DWEditSegmentCargo.h"
#include "drawwindow/DWEditSetCargo.h"
#include "drawwindow/DWNodeEditor.h"
#include "drawwindow/DWPathColumnWatcher.h"
#include "drawwindow/DWPathSegmentCargo.h"
#include "drawwindow/DWPathSetCargo.h"
#include "platform/splinelib/Bead.h"
#include "platform/splinelib/SetSquidge.h"
#include "platform/splinelib/SquidgeSet.h"
#include "platform/splinelib/SquidgeTable.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/PathKeyCell.h"
#include "xsheet/model/PathNumericColumnPolicy.h"
#include "xsheet/model/PathSubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/columns/NumericChangeEvtHandler.h"

DWPathSubNodeEditor::DWPathSubNodeEditor(DWFrameEditor* frame_editor, DWNodeEditor* owner)
    : DWSubNodeEditor(frame_editor, owner) {}

DWPathSubNodeEditor::~DWPathSubNodeEditor() {
    // Detaching uses the table and the real set, so the path must still be alive here unless
    // forget_path has run.
    detach();
}

Vector2 DWPathSubNodeEditor::inq_position() {
    return m_move_column != nullptr ? m_move_column->inq_translation(inq_frameno()) : Vector2(0, 0);
}

void DWPathSubNodeEditor::set_position(const Vector2& old_pos, const Vector2& new_pos,
                                       bool record) {
    // A true answer means an update is already under way. The flag belongs to that update, so this
    // way out must not clear it; the other methods follow the same pattern.
    if (set_active()) {
        return;
    }
    if (m_move_column != nullptr) {
        NumericChangeEvtHandler::set_move(m_move_column, inq_frameno(), old_pos, new_pos, record);
    }
    clear_active();
}

PathSubColumn* DWPathSubNodeEditor::inq_path_subcolumn() const {
    return m_move_column != nullptr ? m_move_column->inq_path_column() : nullptr;
}

bool DWPathSubNodeEditor::inq_is_path_mode() const {
    return m_move_column != nullptr && m_move_column->inq_mode() == MoveColumn::PATH_MODE;
}

Bead* DWPathSubNodeEditor::inq_marker(const KeyCell* key) const {
    auto* path_key = dynamic_cast<const PathKeyCell*>(key);
    if (path_key == nullptr || m_table == nullptr || m_edit_set == nullptr) {
        return nullptr;
    }
    // Looking the label up under the copy's set label gives the marker on the copy; under the
    // path's own set label it would be the real one.
    return dynamic_cast<Bead*>(
        m_table->lookup_bead_knot(path_key->inq_bead_label(), m_edit_set->get_set_label()));
}

Vector2 DWPathSubNodeEditor::inq_marker_position(const KeyCell* key) const {
    Bead* marker = inq_marker(key);
    // The origin also stands for a missing marker, so a caller that must tell the two apart has to
    // ask inq_marker.
    return marker != nullptr ? marker->calc_position() : Vector2(0, 0);
}

SubColumnWatcher* DWPathSubNodeEditor::column_watcher_new(SubColumn* sub, unsigned long label,
                                                          ColumnWatcher* parent) {
    auto* move = dynamic_cast<MoveColumn*>(sub);
    if (move == nullptr) {
        return nullptr;
    }
    return new DWPathColumnWatcher(this, move, label, parent);
}

// --- Attaching ---

void DWPathSubNodeEditor::attach(PathSubColumn* path) {
    PathNumericColumnPolicy* policy = path != nullptr ? path->inq_path_policy() : nullptr;
    // A path without curves or table leaves the present attachment untouched, and so does
    // attaching the same path again, which keeps the copy that glyphs may be showing.
    if (policy == nullptr || policy->inq_squidges() == nullptr ||
        policy->inq_squidge_table() == nullptr || path == m_path) {
        return;
    }
    detach();
    m_path = path;
    m_table = policy->inq_squidge_table();
    SquidgeSet* real = policy->inq_squidges();
    // A copy of the whole set keeps the path's label counter, so what the
    // toolkit adds to the copy never takes a label the path has used.
    m_edit_set = real->duplicate_make_base();
    // Segments the table does not list under the real set are dropped from the copy. The walk is
    // backwards because each removal shifts the indexes after it.
    for (int i = m_edit_set->inq_number_of_squidges() - 1; i >= 0; --i) {
        SetSquidge* copy = m_edit_set->inq_squidge(i);
        if (!in_table(with_label(real, copy->inq_label()))) {
            m_edit_set->remove_squidge(copy);
            delete copy;
        }
    }
    // The cargos go on after the pruning and the table entry, so none of this preparation is taken
    // for an edit and written into the path.
    m_edit_set->add_to_table(m_table);
    m_edit_cargo = new DWEditSetCargo(this);
    m_edit_set->add_cargo(m_edit_cargo);
    for (int i = 0; i < m_edit_set->inq_number_of_squidges(); ++i) {
        set_copy_cargos(m_edit_set->inq_squidge(i));
    }
    m_path_cargo = new DWPathSetCargo(this);
    real->add_cargo(m_path_cargo);
    for (int i = 0; i < real->inq_number_of_squidges(); ++i) {
        watch_real_segment(real->inq_squidge(i));
    }
}

void DWPathSubNodeEditor::detach() {
    if (m_path_cargo != nullptr) {
        // The cargo knows whether it still sits on a set, so a real set that has already let go of
        // it is not touched.
        if (SquidgeSet* real = m_path_cargo->inq_set()) {
            real->remove_cargo(m_path_cargo);
        }
        delete m_path_cargo;
        m_path_cargo = nullptr;
    }
    for (DWPathSegmentCargo* cargo : m_segment_cargos) {
        delete cargo;  // takes it off its segment
    }
    m_segment_cargos.clear();
    if (m_edit_set != nullptr) {
        // With the set cargo off first, taking the copy apart is not reported as the removal of
        // path segments.
        m_edit_set->remove_cargo(m_edit_cargo);
        for (int i = 0; i < m_edit_set->inq_number_of_squidges(); ++i) {
            delete_copy_cargos(m_edit_set->inq_squidge(i));
        }
        // Entries for the copy have to leave the shared table before the copy is deleted, or later
        // lookups would return dead segments.
        m_edit_set->remove_from_table(m_table);
        delete m_edit_set;
        m_edit_set = nullptr;
    }
    delete m_edit_cargo;
    m_edit_cargo = nullptr;
    m_table = nullptr;
    m_path = nullptr;
    m_edit_open = false;
}

// Does the work of detach for a path that is already gone: it must not touch the table or the real
// set, so the copy is deleted without being taken out of the table.
void DWPathSubNodeEditor::forget_path() {
    // Cargos leave whatever set or segment still holds them; deleted sets
    // and segments have already let go of them.
    delete m_path_cargo;
    m_path_cargo = nullptr;
    for (DWPathSegmentCargo* cargo : m_segment_cargos) {
        delete cargo;
    }
    m_segment_cargos.clear();
    if (m_edit_set != nullptr) {
        m_edit_set->remove_cargo(m_edit_cargo);
        for (int i = 0; i < m_edit_set->inq_number_of_squidges(); ++i) {
            delete_copy_cargos(m_edit_set->inq_squidge(i));
        }
        delete m_edit_set;
        m_edit_set = nullptr;
    }
    delete m_edit_cargo;
    m_edit_cargo = nullptr;
    m_table = nullptr;
    m_path = nullptr;
    m_edit_open = false;
}

// --- Helpers ---

SetSquidge* DWPathSubNodeEditor::with_label(const SquidgeSet* set, unsigned long label) {
    for (int i = 0; set != nullptr && i < set->inq_number_of_squidges(); ++i) {
        if (set->inq_squidge(i)->inq_label() == label) {
            return set->inq_squidge(i);
        }
    }
    return nullptr;
}

bool DWPathSubNodeEditor::in_table(const SetSquidge* real) const {
    const SquidgeSet* set = real != nullptr ? real->inq_set() : nullptr;
    // The pointer is compared and not just the label, so a segment does not count as listed when
    // its label leads to another object.
    return set != nullptr && m_table != nullptr &&
           m_table->lookup_squidge(real->inq_label(), set->get_set_label()) == real;
}

SetSquidge* DWPathSubNodeEditor::copy_of(const SetSquidge* real) const {
    if (real == nullptr || m_table == nullptr || m_edit_set == nullptr) {
        return nullptr;
    }
    return m_table->lookup_squidge(real->inq_label(), m_edit_set->get_set_label());
}

void DWPathSubNodeEditor::set_copy_cargos(SetSquidge* copy) {
    copy->set_cargo(new DWEditSegmentCargo(this));
    // Asking for the bead after null gives the first one, and a segment without beads gets no
    // marker cargo.
    if (Bead* first = copy->get_bead_after(nullptr)) {
        first->set_cargo(new DWEditMarkerCargo());
    }
}

void DWPathSubNodeEditor::delete_copy_cargos(SetSquidge* copy) {
    delete copy->inq_cargo();
    // Covers every bead and not just the first, because copy_marker_added can give a cargo to a
    // later one. Beads without a cargo yield null, which delete accepts.
    for (int i = 0; i < copy->inq_number_of_beads(); ++i) {
        delete copy->inq_bead(i)->inq_cargo();
    }
}

void DWPathSubNodeEditor::add_copy_of(const SetSquidge* real) {
    // A real segment that is not in the table gets no copy, the same rule that attach applies to
    // the whole set.
    if (!in_table(real)) {
        return;
    }
    SetSquidge* copy = real->duplicate_make_base();
    // The set cargo would write the new copy back; it is only a mirror.
    m_edit_set->remove_cargo(m_edit_cargo);
    m_edit_set->add(copy);
    m_edit_set->add_cargo(m_edit_cargo);
    // The copy is entered under the edit set's label, so copy_of can find it from the real
    // segment's label.
    copy->add_to_table(m_table, m_edit_set->get_set_label());
    set_copy_cargos(copy);
}

// The order matters: cargos go while the beads can still be reached, then the table entry, then
// the place in the set, and the segment itself last. Callers make sure that the table and the edit
// set exist.
void DWPathSubNodeEditor::drop_copy(SetSquidge* copy) {
    delete_copy_cargos(copy);
    copy->remove_from_table(m_table, m_edit_set->get_set_label(), true);
    m_edit_set->remove_cargo(m_edit_cargo);
    m_edit_set->remove_squidge(copy);
    m_edit_set->add_cargo(m_edit_cargo);
    delete copy;
}

void DWPathSubNodeEditor::watch_real_segment(SetSquidge* segment) {
    auto* cargo = new DWPathSegmentCargo(this);
    segment->set_cargo(cargo);
    // Listed so that detach and forget_path can delete the cargos without walking the real path,
    // which may be gone by then.
    m_segment_cargos.push_back(cargo);
}

void DWPathSubNodeEditor::unwatch_real_segment(SetSquidge* segment) {
    auto it =
        std::find_if(m_segment_cargos.begin(), m_segment_cargos.end(),
                     [segment](DWPathSegmentCargo* c) { return c->inq_squidge() == segment; });
    if (it != m_segment_cargos.end()) {
        DWPathSegmentCargo* cargo = *it;
        // Taken off the list before it is deleted, so detach cannot delete it a second time. A
        // segment with no cargo on the list is passed over.
        m_segment_cargos.erase(it);
        delete cargo;
    }
}

void DWPathSubNodeEditor::update_owner(int code) {
    if (DWNodeEditor* owner = inq_node_editor()) {
        owner->update_glyph(code);
    }
}

// --- Mirroring the real path into the copy ---

void DWPathSubNodeEditor::real_segment_added(SetSquidge* segment) {
    // Comes before the guard, because a segment that our own write added to the path needs
    // watching too, even though the copy already has it.
    watch_real_segment(segment);
    if (set_active()) {
        return;
    }
    // Code 6 makes the glyphs let go of the segments before the copy changes, and code 5 lets them
    // come back; the two must stay paired around the change.
    update_owner(6);
    if (m_edit_set != nullptr) {
        add_copy_of(segment);
    }
    update_owner(5);
    clear_active();
}

void DWPathSubNodeEditor::real_segment_removed(SetSquidge* segment) {
    // Done even for an echo of our own write, as the segment is leaving and its cargo must not
    // stay on the list.
    unwatch_real_segment(segment);
    if (set_active()) {
        return;
    }
    update_owner(6);
    // The segment has left the table by now; its copy is found by label.
    if (m_table != nullptr && m_edit_set != nullptr) {
        if (SetSquidge* copy =
                m_table->lookup_squidge(segment->inq_label(), m_edit_set->get_set_label())) {
            drop_copy(copy);
        }
    }
    update_owner(5);
    clear_active();
}

void DWPathSubNodeEditor::real_segment_changed(SetSquidge* segment) {
    if (set_active()) {
        return;
    }
    update_owner(6);
    // The copy is replaced as a whole, not adjusted, so pointers to the old one die here. A
    // segment without a copy is left without one.
    if (SetSquidge* copy = copy_of(segment)) {
        drop_copy(copy);
        add_copy_of(segment);
    }
    update_owner(5);
    clear_active();
}

// --- Writing the copy back into the path ---

void DWPathSubNodeEditor::record_path_change(SetSquidge* segment, bool removed) {
    if (PathSubColumn* path = inq_path_subcolumn()) {
        NumericChangeEvtHandler::path_changed(path, segment, removed);
        // Marks that something now waits for copy_edit_finished; with no path nothing is written
        // and the mark stays as it was.
        m_edit_open = true;
    }
}

void DWPathSubNodeEditor::copy_segment_added(SetSquidge* segment) {
    if (set_active()) {
        return;
    }
    // The new segment is entered in the table and given its cargos before the path is written, so
    // it can be looked up and watched like the copies made in attach.
    segment->add_to_table(m_table, m_edit_set->get_set_label());
    set_copy_cargos(segment);
    record_path_change(segment, false);
    update_owner(3);
    clear_active();
}

void DWPathSubNodeEditor::copy_segment_changed(SetSquidge* segment) {
    if (set_active()) {
        return;
    }
    record_path_change(segment, false);
    update_owner(3);
    clear_active();
}

void DWPathSubNodeEditor::copy_segment_removed(SetSquidge* segment) {
    if (set_active()) {
        return;
    }
    record_path_change(segment, true);
    segment->remove_from_table(m_table, m_edit_set->get_set_label(), true);
    for (int i = 0; i < segment->inq_number_of_beads(); ++i) {
        delete segment->inq_bead(i)->inq_cargo();
    }
    update_owner(3);
    clear_active();
}

void DWPathSubNodeEditor::copy_segment_selected() {
    // Needs no guard, since a selection writes nothing to either set.
    update_owner(2);
}

void DWPathSubNodeEditor::copy_marker_added(Bead* marker) {
    PathSubColumn* path = inq_path_subcolumn();
    // set_active has to be the last test: if it ran first and a later test failed, the flag would
    // stay set and block further mirroring.
    if (path == nullptr || m_edit_set == nullptr || set_active()) {
        return;
    }
    const unsigned long set_label = m_edit_set->get_set_label();
    marker->add_to_table(m_table, set_label);
    marker->set_cargo(new DWEditMarkerCargo());
    auto* on = dynamic_cast<SetSquidge*>(marker->inq_squidge());
    if (on == nullptr) {
        clear_active();
        return;
    }
    m_edit_open = true;
    PathKeyCell* key = NumericChangeEvtHandler::get_key_at(path, inq_frameno());
    // A key holds one marker, with label 0 for none, so the old one makes way. If the key at this
    // frame has label 5 and the new marker is 9, bead 5 leaves the table and its segment and is
    // deleted, and the key is then tied to 9.
    if (key != nullptr && key->inq_bead_label() != 0) {
        auto* old =
            dynamic_cast<Bead*>(m_table->lookup_bead_knot(key->inq_bead_label(), set_label));
        auto* segment = old != nullptr ? dynamic_cast<SetSquidge*>(old->inq_squidge()) : nullptr;
        if (old != nullptr && old != marker && segment != nullptr) {
            old->remove_from_table(m_table, set_label, true);
            delete old->inq_cargo();
            segment->remove_bead(old);
            delete old;
            // When both markers sit on one segment, the write below covers the removal as well;
            // another segment has to be written by itself.
            if (segment != on) {
                NumericChangeEvtHandler::path_changed(path, segment, false);
            }
        }
    }
    // The key's value is read from the path's own curves, so the new marker
    // has to be there before the key is tied to it. Without a key (a frame
    // outside the scene) the marker still joins the path, so the copy and
    // the path agree.
    NumericChangeEvtHandler::path_changed(path, on, false);
    if (key != nullptr) {
        NumericChangeEvtHandler::path_bead_changed(path, key, marker->inq_label(), true);
    }
    update_owner(3);
    clear_active();
}

void DWPathSubNodeEditor::copy_marker_being_removed(Bead* marker) {
    PathSubColumn* path = inq_path_subcolumn();
    if (path == nullptr || m_edit_set == nullptr || set_active()) {
        return;
    }
    PathNumericColumnPolicy* policy = path->inq_path_policy();
    const unsigned long label = marker->inq_label();
    PathKeyCell* key = policy != nullptr ? policy->get_key_with_label(label) : nullptr;
    if (key != nullptr) {
        // The frame is read first, because the key may not outlive its removal. The marker is
        // untied from the key before the key goes.
        const int frame = key->inq_number();
        NumericChangeEvtHandler::path_bead_changed(path, key, label, false);
        NumericChangeEvtHandler::remove_key_at(path, frame);
        m_edit_open = true;
    }
    // The toolkit deletes the marker next; the table must not keep it.
    marker->remove_from_table(m_table, m_edit_set->get_set_label(), true);
    // The marker is still on its segment; the path gets the segment without
    // it, or its own copy of the marker would stay behind.
    if (auto* on = dynamic_cast<SetSquidge*>(marker->inq_squidge())) {
        // The marker is taken off a duplicate, so the toolkit still finds it on the original. The
        // duplicate is lent to the write and dies at the end of this block.
        std::unique_ptr<SetSquidge> without(on->duplicate_make_base());
        for (int i = 0; i < without->inq_number_of_beads(); ++i) {
            Bead* twin = without->inq_bead(i);
            // Found by label, as the twin is a different object from the marker. The loop must end
            // after the removal, which has shifted the beads.
            if (twin->inq_label() == label) {
                without->remove_bead(twin);
                delete twin;
                break;
            }
        }
        NumericChangeEvtHandler::path_changed(path, without.get(), false);
        m_edit_open = true;
    }
    delete marker->inq_cargo();
    update_owner(3);
    clear_active();
}

void DWPathSubNodeEditor::copy_edit_finished(const char* label) {
    // Without an open edit the sheet is left alone, so a gesture that wrote nothing ends no
    // change. Three segment writes in one gesture are closed by a single end_change.
    if (!m_edit_open) {
        return;
    }
    // Lowered before the sheet is called, so a nested call cannot end the same change twice.
    m_edit_open = false;
    PathSubColumn* path = inq_path_subcolumn();
    if (XSheet* sheet = path != nullptr ? path->inq_xsheet() : nullptr) {
        sheet->end_change(label != nullptr ? label : "Vector Edit");
    }
}
