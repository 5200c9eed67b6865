#pragma once
// SquidgeCargo: a watcher that rides on one segment of a squidge set
// (SetSquidge) and is told what happens to it.
//
// Whoever attaches a cargo (SetSquidge::set_cargo) owns it; the segment
// never deletes it. Deleting a cargo takes it off its segment, and deleting a
// segment takes its cargo off, so neither is left pointing at the other. A
// handler may delete its own cargo.

class SetSquidge;

class SquidgeCargo {
  public:
    SquidgeCargo() = default;
    SquidgeCargo(const SquidgeCargo&) = delete;
    SquidgeCargo& operator=(const SquidgeCargo&) = delete;
    virtual ~SquidgeCargo();

    // The segment it rides on, or null.
    SetSquidge* inq_squidge() const { return m_squidge; }

    // The segment's shape or beads changed (Squidge::changed).
    virtual void segment_changed(SetSquidge* segment);
    // The segment was taken out of its set (SquidgeSet::remove_squidge);
    // told before the set's cargos are.
    virtual void segment_removed(SetSquidge* segment);
    virtual void segment_selected(SetSquidge* segment);
    virtual void segment_unselected(SetSquidge* segment);
    // A cargo for the copy of its segment when a set is duplicated with its
    // cargos (SquidgeSet::duplicate); null (the default) leaves the copy
    // without one. The new cargo belongs to whoever made it.
    virtual SquidgeCargo* replicate(SetSquidge* copy);

  private:
    friend class SetSquidge;
    SetSquidge* m_squidge = nullptr;
};
