#pragma once
// SquidgeSet: the motion-path curves of one path (its segments, SetSquidge),
// with the labels they use and the watchers (SetCargo) of their changes.
//
// Each set has a set label, unique in the process and given afresh to every
// new, read or copied set, under which a SquidgeTable keeps its segments,
// knots and beads. Within a set, labels of segments, knots and beads come
// from one counter that only grows (it is stored), so a label, once used, is
// never given to anything else of the set; anything that joins the set with
// label 0 gets the next one. Copies keep the labels of what they copy.
//
// Stream form ("SquidgeSet", unversioned): the next label (unsigned long),
// the number of segments (int) and each segment as an object with class
// header (SetSquidge).

#include <memory>
#include <vector>

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"

class BaseBeadKnot;
class Bead;
class SetCargo;
class SetSquidge;
class SquidgeTable;

class SquidgeSet : public KRVObject {
  public:
    SquidgeSet();
    explicit SquidgeSet(KRVIStream& is);
    // Deletes its segments and takes its cargos off (they are not deleted).
    ~SquidgeSet() override;
    SquidgeSet(const SquidgeSet&) = delete;
    SquidgeSet& operator=(const SquidgeSet&) = delete;

    KRV_DECLARE_PERSISTENT(SquidgeSet)
    void storer(KRVOStream& os) override;
    // duplicate_make_base.
    KRVObject* clone() const override;

    unsigned long get_set_label() const { return m_set_label; }

    int inq_number_of_squidges() const { return static_cast<int>(m_squidges.size()); }
    // Segment i in the order added, or null.
    SetSquidge* inq_squidge(int i) const;

    // Adds a segment at the end, taking ownership; gives labels to it and to
    // its knots and beads where they have none; tells the cargos
    // (segment_added). False (the caller keeps it) for null or a segment
    // already in a set.
    bool add(SetSquidge* segment);
    // Takes a segment out and hands it back to the caller; tells the
    // segment's cargo, then the set's cargos (segment_removed). False when it
    // is not in this set.
    bool remove_squidge(SetSquidge* segment);

    // A copy (owned by the caller) with its own set label, the same label
    // counter and base copies of the segments (SetSquidge::duplicate_make_base);
    // no cargos and in no table.
    SquidgeSet* duplicate_make_base() const;
    // duplicate_make_base, then each cargo of the set, of its segments and of
    // their beads is asked for a replica (replicate) to ride on the copy.
    SquidgeSet* duplicate() const;

    // Registers the set with the table (see SquidgeTable: the first set
    // added gives the table its set label) and its segments, knots and beads
    // under this set's label.
    void add_to_table(SquidgeTable* table);
    // Takes the set and everything in it out of the table.
    void remove_from_table(SquidgeTable* table);

    // Attaches a watcher (not owned; once only; a cargo moves from any set it
    // was on). remove_cargo takes it off without deleting it.
    void add_cargo(SetCargo* cargo);
    void remove_cargo(SetCargo* cargo);
    int inq_number_of_cargos() const { return static_cast<int>(m_cargos.size()); }

    // Tell the cargos that an edit of the set begins or ends; label (may be
    // null) names the edit.
    void edit_started(const char* label);
    void edit_finished(const char* label);

    // Sets the display flag of every segment.
    void set_all_visible(bool visible);

    // The next unused label of the set.
    unsigned long new_label();

  private:
    friend class SetSquidge;

    // Gives an element without a label the next one; counts one it has.
    void take_label(BaseBeadKnot* element);
    void take_label(SetSquidge* segment);
    void tell_marker_added(Bead* bead);
    void tell_marker_being_removed(Bead* bead);
    template <typename F>
    void tell_cargos(F&& tell);

    unsigned long m_set_label;
    unsigned long m_next_label = 1;
    std::vector<std::unique_ptr<SetSquidge>> m_squidges;
    std::vector<SetCargo*> m_cargos;
};
