#pragma once
// ChangeUnion: the area an undoable change touched, so that views can redraw
// just that area after the change is made, undone or redone.
//
// A concrete union holds one kind of area (a bounding box in canvas units, a
// pixel rectangle...). Unions are gathered per change recorder
// (ChangeRecorder::union_to_present_from), so the events of one recorder
// should carry one kind of union.

#include <memory>

class ChangeUnion {
  public:
    ChangeUnion() = default;
    ChangeUnion(const ChangeUnion&) = default;
    ChangeUnion& operator=(const ChangeUnion&) = default;
    virtual ~ChangeUnion();

    // Grows this area to cover other's too. An area of a kind this union
    // cannot hold is ignored.
    virtual void union_with(const ChangeUnion& other) = 0;
    // True when the area covers nothing.
    virtual bool inq_is_empty() const = 0;
    // A copy of the same kind.
    virtual std::unique_ptr<ChangeUnion> clone_union() const = 0;
};
