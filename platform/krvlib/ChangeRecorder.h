#pragma once
// ChangeRecorder: the door through which one document's (or one view's) edits
// reach an undo history, and the record of when they last changed things.
//
// Several recorders may share one ChangeMngr; their events share its open
// step. Each recorder notes when its own events were added, undone or redone
// and what area they touched, so its views can redraw exactly what changed
// since they last looked (union_to_present_from, inq_changed_to_present_from).
//
// A recorder without a manager (made with null, or whose manager was
// destroyed) still notes changes; the events it is given are kept until the
// next end and then deleted. Destroying a recorder takes its events out of
// the manager's history.

#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "platform/krvlib/Timestamp.h"

class ChangeEvt;
class ChangeMngr;
class ChangeUnion;

class ChangeRecorder {
  public:
    explicit ChangeRecorder(ChangeMngr* mngr);
    ChangeRecorder(const ChangeRecorder&) = delete;
    ChangeRecorder& operator=(const ChangeRecorder&) = delete;
    ~ChangeRecorder();

    // Puts an event whose change has been made (or recorded) into the open
    // step; the recorder's manager owns it from then on. Null is ignored.
    void add(ChangeEvt* evt);
    // Closes the open step under label (ChangeMngr::end_update); false when
    // no step was made or there is no manager.
    bool end(const char* label);

    // Unites into u the areas of this recorder's events added, undone or
    // redone after from, and answers the present time, to be passed as from
    // next time. Areas at or before from are forgotten, so each recorder
    // should be asked from one place.
    Timestamp union_to_present_from(const Timestamp& from, ChangeUnion& u);
    // True when one of this recorder's events was added, undone or redone
    // after from; stores the present time in *now (when now is not null).
    bool inq_changed_to_present_from(const Timestamp& from, Timestamp* now) const;

    // The manager; null when there is none.
    ChangeMngr* inq_change_mngr() const { return m_mngr; }

  private:
    friend class ChangeMngr;

    void note_change(const ChangeEvt& evt);
    void manager_gone() { m_mngr = nullptr; }

    ChangeMngr* m_mngr;
    Timestamp m_last_change;
    std::deque<std::pair<Timestamp, std::unique_ptr<ChangeUnion>>> m_areas;  // oldest first
    std::vector<std::unique_ptr<ChangeEvt>> m_unmanaged;
};
