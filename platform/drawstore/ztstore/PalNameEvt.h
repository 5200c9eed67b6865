#pragma once
// PalNameEvt: the undoable rename of a palette. The caller has renamed the
// palette already (set_name_no_undo_redo) and hands the event to its undo
// recorder; undo puts the old name back and redo the new one, each marking
// the palette dirty. The palette must outlive the event.
#include "platform/krvlib/ChangeEvt.h"
#include "platform/krvlib/KRVString.h"

class PalPalette;

class PalNameEvt : public ChangeEvt {
  public:
    PalNameEvt(PalPalette* palette, const KRVString& old_name, const KRVString& new_name);
    ~PalNameEvt() override;

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    PalPalette* m_palette;
    KRVString m_old;
    KRVString m_new;
};
