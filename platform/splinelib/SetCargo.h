#pragma once
// SetCargo: a watcher attached to a squidge set (SquidgeSet::add_cargo) and
// told of every change to the set's make-up: segments added and removed,
// markers (beads) added and about to be removed on its segments, and the
// start and end of an edit.
//
// A set may carry several cargos; each is told in the order attached. The
// attacher owns the cargo; the set never deletes it. Deleting a cargo takes it
// off its set, and deleting a set takes its cargos off. A handler may attach
// or remove cargos, and delete its own.

class Bead;
class SetSquidge;
class SquidgeSet;

class SetCargo {
  public:
    SetCargo() = default;
    SetCargo(const SetCargo&) = delete;
    SetCargo& operator=(const SetCargo&) = delete;
    virtual ~SetCargo();

    // The set it is attached to, or null.
    SquidgeSet* inq_set() const { return m_set; }

    virtual void segment_added(SetSquidge* segment);
    // The segment is already out of the set; its own cargo was told first.
    virtual void segment_removed(SetSquidge* segment);
    // An edit of the set begins or ends (SquidgeSet::edit_started /
    // edit_finished); label names the edit for undo and may be null.
    virtual void edit_started(const char* label);
    virtual void edit_finished(const char* label);
    // A bead was put on one of the set's segments.
    virtual void marker_added(Bead* bead);
    // A bead is about to be taken off one of the set's segments; it is
    // still in place.
    virtual void marker_being_removed(Bead* bead);
    // A cargo for a copy of the set (SquidgeSet::duplicate); null (the
    // default) leaves the copy without one. The new cargo belongs to whoever
    // made it.
    virtual SetCargo* replicate(SquidgeSet* copy);

  private:
    friend class SquidgeSet;
    SquidgeSet* m_set = nullptr;
};
