#pragma once
// BeadCargo: a watcher that rides on one bead and is told when it changes.
//
// Whoever attaches a cargo (Bead::set_cargo) owns it; the bead never deletes
// it. Deleting a cargo takes it off its bead, and deleting a bead takes its
// cargo off, so neither is left pointing at the other.

class Bead;

class BeadCargo {
  public:
    BeadCargo() = default;
    BeadCargo(const BeadCargo&) = delete;
    BeadCargo& operator=(const BeadCargo&) = delete;
    virtual ~BeadCargo();

    // The bead it rides on, or null.
    Bead* inq_bead() const { return m_bead; }

    // The bead announced a change (Bead::announce_change). Nothing here.
    virtual void bead_changed(Bead* bead);
    // A cargo for the copy of its bead when a set is duplicated with its
    // cargos (SquidgeSet::duplicate); null (the default) leaves the copy
    // without one. The new cargo belongs to whoever made it.
    virtual BeadCargo* replicate(Bead* copy);

  private:
    friend class Bead;
    Bead* m_bead = nullptr;
};
