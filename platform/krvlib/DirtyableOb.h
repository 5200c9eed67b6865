#pragma once
// DirtyableOb: an object with a "needs saving" flag whose changes reach the
// objects it belongs to.
//
// A part (a drawing, a palette) names the documents it belongs to with
// add_parent; marking the part dirty (set_dirty(true)) marks each parent dirty
// too. Every change of the flag made through set_dirty is reported to
// dirty_changed_to, which a document overrides to record it for undo.
// set_dirty_no_inform changes the flag only: no report and no parents
// (used after a save, and when undo restores a recorded state).
//
// Links are not owned. Destroying an object unlinks it from its parents and
// from its parts, so no dangling parent is ever marked.

#include <vector>

#include "platform/krvlib/KRVObject.h"

class DirtyableOb : public KRVObject {
  public:
    // Clean, with no parent.
    DirtyableOb() = default;
    // A copy has the original's flag and no links.
    DirtyableOb(const DirtyableOb& other);
    DirtyableOb& operator=(const DirtyableOb&) = delete;
    ~DirtyableOb() override;

    // Virtual operations after KRVObject's, in this order.
    virtual bool inq_dirty() const { return m_dirty; }
    // Sets the flag without reporting it and without touching the parents.
    virtual void set_dirty_no_inform(bool dirty);
    // Sets the flag; when it changes, dirty_changed_to reports the new state.
    // Marking dirty also marks every parent dirty (through its set_dirty).
    virtual void set_dirty(bool dirty);

  protected:
    // Told of every change of the flag made through set_dirty; nothing here.
    virtual void dirty_changed_to(bool dirty);

  public:
    // Makes parent one of the objects this one belongs to. A parent added
    // twice must be removed twice. Null is ignored. Marks nothing by itself.
    void add_parent(DirtyableOb* parent);
    // Removes one link to parent; nothing when there is none.
    void remove_parent(DirtyableOb* parent);
    const std::vector<DirtyableOb*>& inq_parents() const { return m_parents; }

  private:
    bool m_dirty = false;
    bool m_marking = false;  // guards against parent cycles
    std::vector<DirtyableOb*> m_parents;
    std::vector<DirtyableOb*> m_children;
};
