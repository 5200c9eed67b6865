/*
 * Keeps an ordered list of owned segments, gives out their labels and passes news on to cargos the
 * set does not own. New, read and copied segments all come in through add, which links a segment,
 * labels it with its knots and beads, and then tells the cargos. Messages to set cargos go through
 * tell_cargos, which tolerates handlers that change the cargo list. The back pointers m_set in
 * segments and cargos mirror the two lists, so whatever changes a list must change the pointer
 * too.
 */
#include "platform/splinelib/SquidgeSet.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "platform/krvlib/KRVOStream.h"
#include "platform/splinelib/Bead.h"
#include "platform/splinelib/BeadCargo.h"
#include "platform/splinelib/Knot.h"
#include "platform/splinelib/SetCargo.h"
#include "platform/splinelib/SetSquidge.h"
#include "platform/splinelib/SquidgeCargo.h"
#include "platform/splinelib/SquidgeTable.h"

KRV_DEFINE_PERSISTENT(SquidgeSet, "KRVObject", -1)

namespace {

// Counting starts at 1 because SquidgeTable takes set label 0 to mean that it has no set. The
// atomic keeps labels distinct when sets are made on several threads.
unsigned long next_set_label() {
    static std::atomic<unsigned long> counter{1};
    return counter.fetch_add(1);
}

// The smallest stored segment: a class reference, a body length and an
// empty body of a few ints.
constexpr std::size_t kSegmentBytes = 6;

}  // namespace

template <typename F>
void SquidgeSet::tell_cargos(F&& tell) {
    // A handler may attach, remove or delete cargos: walk a snapshot and skip
    // any that has left the set meanwhile.
    std::vector<SetCargo*> cargos = m_cargos;
    for (SetCargo* cargo : cargos) {
        // Only addresses are compared, so an entry whose cargo has been deleted and taken off is
        // skipped without being touched. A cargo attached during the walk is not in the snapshot
        // and misses this message.
        if (std::find(m_cargos.begin(), m_cargos.end(), cargo) != m_cargos.end()) {
            tell(cargo);
        }
    }
}

SquidgeSet::SquidgeSet() : m_set_label(next_set_label()) {}

SquidgeSet::SquidgeSet(KRVIStream& is) : KRVObject(is), m_set_label(next_set_label()) {
    is >> m_next_label;
    // A stored 0 would make new_label give out 0, the mark of an element without a label.
    if (m_next_label == 0) {
        m_next_label = 1;
    }
    int n = is.read_count(kSegmentBytes);
    for (int i = 0; i < n && is.inq_error_state() == 0; ++i) {
        if (SetSquidge* segment = SetSquidge::read_owned_from(is)) {
            // Adding also lifts the counter past the labels that were read: with a stored counter
            // of 3 and a segment labelled 7, it becomes 8.
            add(segment);
        }
    }
}

SquidgeSet::~SquidgeSet() {
    // Cargos live on after the set, so their links are cleared here. The segments are deleted
    // after this body, when m_cargos is already gone (members are destroyed in reverse order), so
    // they too must no longer point at the set.
    for (SetCargo* cargo : m_cargos) {
        cargo->m_set = nullptr;
    }
    for (auto& segment : m_squidges) {
        segment->m_set = nullptr;
    }
}

void SquidgeSet::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << m_next_label << inq_number_of_squidges();
    for (auto& segment : m_squidges) {
        os.insert_with_class_hdr(segment.get());
    }
}

KRVObject* SquidgeSet::clone() const {
    return duplicate_make_base();
}

SetSquidge* SquidgeSet::inq_squidge(int i) const {
    if (i < 0 || i >= inq_number_of_squidges()) {
        return nullptr;
    }
    return m_squidges[static_cast<std::size_t>(i)].get();
}

bool SquidgeSet::add(SetSquidge* segment) {
    // A segment already in this very set is refused as well; a second unique_ptr to it would
    // delete it twice.
    if (segment == nullptr || segment->m_set != nullptr) {
        return false;
    }
    m_squidges.emplace_back(segment);
    segment->m_set = this;
    take_label(segment);
    for (int i = 0; i < segment->inq_number_of_knots(); ++i) {
        take_label(segment->inq_knot(i));
    }
    for (int i = 0; i < segment->inq_number_of_beads(); ++i) {
        take_label(segment->inq_bead(i));
    }
    // Sent last, so that handlers find the segment in the list, linked and fully labelled.
    tell_cargos([segment](SetCargo* c) { c->segment_added(segment); });
    return true;
}

bool SquidgeSet::remove_squidge(SetSquidge* segment) {
    auto it = std::find_if(m_squidges.begin(), m_squidges.end(),
                           [segment](const auto& s) { return s.get() == segment; });
    if (segment == nullptr || it == m_squidges.end()) {
        return false;
    }
    // Ownership is given up before the erase, which would otherwise delete the segment the caller
    // is to get back.
    it->release();
    m_squidges.erase(it);
    segment->m_set = nullptr;
    if (SquidgeCargo* cargo = segment->inq_cargo()) {
        cargo->segment_removed(segment);
    }
    tell_cargos([segment](SetCargo* c) { c->segment_removed(segment); });
    return true;
}

SquidgeSet* SquidgeSet::duplicate_make_base() const {
    auto* copy = new SquidgeSet();
    // The counter is copied as well as the segments because it also covers labels of things since
    // removed: if it stands at 9 and the highest label left is 5, the copy still goes on from 9.
    copy->m_next_label = m_next_label;
    for (const auto& segment : m_squidges) {
        copy->add(segment->duplicate_make_base());
    }
    return copy;
}

SquidgeSet* SquidgeSet::duplicate() const {
    SquidgeSet* copy = duplicate_make_base();
    // The copy already holds its segments when the replicas are attached, so they get no
    // segment_added for them.
    for (SetCargo* cargo : m_cargos) {
        if (SetCargo* replica = cargo->replicate(copy)) {
            copy->add_cargo(replica);
        }
    }
    // Originals and copies are paired by index. This relies on the base copy adding segments in
    // the same order and on each copied segment keeping its beads in order.
    for (std::size_t i = 0; i < m_squidges.size(); ++i) {
        const SetSquidge* from = m_squidges[i].get();
        SetSquidge* to = copy->m_squidges[i].get();
        if (from->inq_cargo() != nullptr) {
            to->set_cargo(from->inq_cargo()->replicate(to));
        }
        for (int b = 0; b < from->inq_number_of_beads(); ++b) {
            if (BeadCargo* cargo = from->inq_bead(b)->inq_cargo()) {
                to->inq_bead(b)->set_cargo(cargo->replicate(to->inq_bead(b)));
            }
        }
    }
    return copy;
}

void SquidgeSet::add_to_table(SquidgeTable* table) {
    if (table == nullptr) {
        return;
    }
    table->add_set(this);
    for (auto& segment : m_squidges) {
        segment->add_to_table(table, m_set_label);
    }
}

void SquidgeSet::remove_from_table(SquidgeTable* table) {
    if (table == nullptr) {
        return;
    }
    for (auto& segment : m_squidges) {
        segment->remove_from_table(table, m_set_label, true);
    }
    table->remove_set(this);
}

void SquidgeSet::add_cargo(SetCargo* cargo) {
    if (cargo == nullptr || cargo->m_set == this) {
        return;
    }
    // The old set must let go first: remove_cargo sets m_set to null, which would wipe out the new
    // link if it ran after the assignment below.
    if (cargo->m_set != nullptr) {
        cargo->m_set->remove_cargo(cargo);
    }
    m_cargos.push_back(cargo);
    cargo->m_set = this;
}

void SquidgeSet::remove_cargo(SetCargo* cargo) {
    auto it = std::find(m_cargos.begin(), m_cargos.end(), cargo);
    // A cargo that is not on this set is left alone, so one riding on another set keeps its link.
    if (it != m_cargos.end()) {
        m_cargos.erase(it);
        cargo->m_set = nullptr;
    }
}

void SquidgeSet::edit_started(const char* label) {
    // The label pointer goes to the cargos as it is, null included; the set keeps no copy.
    tell_cargos([label](SetCargo* c) { c->edit_started(label); });
}

void SquidgeSet::edit_finished(const char* label) {
    tell_cargos([label](SetCargo* c) { c->edit_finished(label); });
}

void SquidgeSet::set_all_visible(bool visible) {
    for (auto& segment : m_squidges) {
        segment->set_visible(visible);
    }
}

unsigned long SquidgeSet::new_label() {
    unsigned long label = m_next_label;
    // The counter stops at the top rather than wrap to 0, which means "none".
    if (m_next_label < std::numeric_limits<unsigned long>::max()) {
        ++m_next_label;
    }
    return label;
}

// With the counter at 5, an element labelled 0 gets 5 and the counter moves to 6; one arriving
// with 9 moves it to 10; one arriving with 3 changes nothing. The largest possible label is not
// counted, since adding 1 would wrap to 0.
void SquidgeSet::take_label(BaseBeadKnot* element) {
    if (element == nullptr) {
        return;
    }
    if (element->inq_label() == 0) {
        element->set_label(new_label());
    } else if (element->inq_label() >= m_next_label &&
               element->inq_label() < std::numeric_limits<unsigned long>::max()) {
        m_next_label = element->inq_label() + 1;
    }
}

// Same rule and same counter as for knots and beads, so new_label does not give a segment and a
// knot the same number.
void SquidgeSet::take_label(SetSquidge* segment) {
    if (segment->inq_label() == 0) {
        segment->set_label(new_label());
    } else if (segment->inq_label() >= m_next_label &&
               segment->inq_label() < std::numeric_limits<unsigned long>::max()) {
        m_next_label = segment->inq_label() + 1;
    }
}

void SquidgeSet::tell_marker_added(Bead* bead) {
    tell_cargos([bead](SetCargo* c) { c->marker_added(bead); });
}

void SquidgeSet::tell_marker_being_removed(Bead* bead) {
    tell_cargos([bead](SetCargo* c) { c->marker_being_removed(bead); });
}
