#pragma once
// DrawNameEvt: the undo event of renaming a drawing, built already
// performed.
#include "platform/krvlib/ChangeEvt.h"
#include "platform/krvlib/KRVString.h"

class Drawing;

class DrawNameEvt : public ChangeEvt {
  public:
    DrawNameEvt(Drawing* drawing, const KRVString& old_name, const KRVString& new_name,
                ChangeUnion* area);
    ~DrawNameEvt() override;

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    Drawing* m_drawing;
    KRVString m_old;
    KRVString m_new;
};
