#pragma once
// ChangeMngr: the undo history of one document (or of one program).
//
// Events reach the history through ChangeRecorders (ChangeRecorder::add) and
// gather in the open step; end_update closes the open step under a label.
// The history keeps the newest max_steps closed steps; older ones are dropped
// with their events. undo reverses the newest done step (its events toggled
// newest first), redo performs the oldest undone step again (oldest first).
//
// Rules the callers can rely on:
// - An empty step never enters the history: end_update with no event since
//   the last close answers false and changes nothing, so a second close right
//   after a first one keeps the first label.
// - A new event after an undo clears the redo side at once.
// - undo with events in the open step first closes them as an unlabelled step,
//   so changes are always reversed newest first.
// - Events handed in while a step is being undone or redone are not recorded
//   (the step being replayed restores everything it changed); they are
//   deleted when the replay ends. end_update, abort, undo and redo do nothing
//   during a replay.
// - When a recorder is destroyed, the events it recorded leave the history
//   (their targets usually die with it); steps left empty go too.
// - The history can remember the place where its document was saved
//   (mark_saved): inq_at_saved then tells whether undo and redo have brought
//   the document back there. The place is forgotten when it can no longer be
//   reached: its steps were dropped (history length, departing recorders),
//   or a new edit after an undo cleared the redo side it lay on.
// Everything runs on one thread (the user-interface thread).

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/krvlib/KRVString.h"

class ChangeEvt;
class ChangeRecorder;

class ChangeMngr {
  public:
    // Keeps at most max_steps closed steps (at least one).
    explicit ChangeMngr(int max_steps);
    ChangeMngr(const ChangeMngr&) = delete;
    ChangeMngr& operator=(const ChangeMngr&) = delete;
    // Deletes every event of the history; recorders still attached go on
    // without a manager.
    ~ChangeMngr();

    // Closes the open step under label (null: no label). Answers whether a
    // step was made, false when the open step holds no event.
    bool end_update(const char* label);
    // Drops the open step: its events are deleted as they stand, without
    // being reversed (the caller has put back whatever it needed to).
    void abort();

    // True when there is a step to undo (or redo); its label is then appended
    // to *label (when label is not null). A caller starts label with "Undo "
    // (or "Redo ") and gets the menu text.
    bool can_undo(KRVString* label) const;
    bool can_redo(KRVString* label) const;
    // "Undo " followed by the label of the step undo would reverse, or the
    // plain "Undo" when there is no such step or it has no label.
    KRVString inq_undo_menu_text() const;
    // The same for redo ("Redo ..." or "Redo").
    KRVString inq_redo_menu_text() const;

    // Reverse the newest done step, or perform the oldest undone step again.
    // A step of long_step_events events or more replays with the busy
    // cursor held until the program's next idle pass
    // (KRVUIServices::hold_busy_cursor_until_idle); so does an event that
    // says it may take long.
    // Answer false, changing nothing, when there is no such step.
    bool undo();
    bool redo();

    int inq_max_steps() const { return m_max_steps; }

    // Runs just before the open step closes (end_update, and the close that
    // undo makes first), while its events are still open: what the hook
    // records joins that step. A document whose views settle after an edit
    // (the sheet's columns following the graph's wiring) settles there, so
    // one undo takes the settling back with the edit. end_update and abort
    // do nothing while the hook runs.
    void set_closing_hook(std::function<void()> hook) { m_closing_hook = std::move(hook); }
    // True while a step is being undone or redone: what changes then is put
    // back by the step itself, so views must not settle it a second time.
    bool inq_replaying() const { return m_replaying; }

    // The document was saved as it stands now. With events still open (a
    // step not closed), the place is not marked: no step ends where the
    // save was.
    void mark_saved();
    // No saved place is known any more (the document changed in a way the
    // history does not hold).
    void forget_saved();
    // True when a saved place is known (marked and still reachable).
    bool inq_has_saved() const { return m_saved >= 0; }
    // True when a saved place is known, no event is open, and the steps done
    // are exactly those that were done at the save.
    bool inq_at_saved() const;
    // Grows whenever the history takes an event, closes, drops or replays a
    // step: a caller that sees its document change while this stays the
    // same knows the change is not in the history.
    unsigned long inq_serial() const { return m_serial; }

    // The events of a step whose undo or redo holds the busy cursor.
    static constexpr std::size_t long_step_events = 20000;

  private:
    friend class ChangeRecorder;

    struct Entry {
        std::unique_ptr<ChangeEvt> evt;
        ChangeRecorder* recorder;  // null once the recorder has gone
    };
    struct Step {
        std::string label;
        std::vector<Entry> entries;
    };

    // For ChangeRecorder.
    void add(ChangeEvt* evt, ChangeRecorder* recorder);
    void attach(ChangeRecorder* recorder);
    void detach(ChangeRecorder* recorder);

    void close_open_step(const char* label);
    void run_closing_hook();
    void replay(Step& step, bool undoing);
    void purge_orphans();
    bool step_label(bool undo_side, std::string* label) const;
    static void destroy_steps(std::vector<Step>& steps);

    int m_max_steps;
    std::deque<Step> m_steps;  // oldest first
    std::size_t m_done = 0;    // m_steps[0, m_done) stand done, the rest is the redo side
    // How many of m_steps stood done at the save; -1 when unknown.
    long m_saved = -1;
    unsigned long m_serial = 0;
    Step m_open;
    std::vector<ChangeRecorder*> m_recorders;
    bool m_replaying = false;
    std::function<void()> m_closing_hook;
    bool m_in_closing_hook = false;
    bool m_orphans = false;  // a recorder went away during a replay
    std::vector<std::unique_ptr<ChangeEvt>> m_discarded;
};
