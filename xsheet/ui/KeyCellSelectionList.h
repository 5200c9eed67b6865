#pragma once
// KeyCellSelectionList: the key cells selected in an exposure-sheet window,
// with the operations of the key timing inspector and the Hold, Inbetween
// and Blank commands: the common interpolation state (0 inbetween, 1 hold,
// 2 blank, 3 mixed or none), the shared ease curve of the inbetween keys
// and the common sample rate, and undoable changes of each.

#include <memory>

#include "xsheet/model/InterpMode.h"
#include "xsheet/ui/BaseXSheetSelectionList.h"

class Fairing;

class KeyCellSelectionList : public BaseXSheetSelectionList {
  public:
    explicit KeyCellSelectionList(DisplayXSheet* display);
    ~KeyCellSelectionList() override;

    // Marks the shared curve out of date and flags the selection controller.
    void selection_changed() override;

    int inq_interp_state() const;
    bool can_set_interp_state(int state) const;
    // Records a change event per key that changes; the caller closes the
    // step. Answers how many keys changed.
    int set_interp_state(int state);
    // The shared curve of the inbetween keys; null when there is none.
    Fairing* inq_fairing();
    void update_fairing();
    // Applies the edited shared curve to every inbetween key (recorded; the
    // caller closes the step).
    void fairing_changed();
    // The rate all keys share; 0 when they differ or there are none.
    int inq_sample_rate() const;
    bool can_set_sample_rate(int rate) const { return rate > 0; }
    // Sets every key's rate as one undo step "change sample rate"; a rate
    // below 1 is refused (nothing changes).
    void set_sample_rate(int rate);

    static InterpMode interp_state_to_imode(int state);
    static int imode_to_interp_state(InterpMode mode);

  private:
    std::unique_ptr<Fairing> m_fairing;
    bool m_has_curve = false;
    bool m_curve_out_of_date = true;
};
