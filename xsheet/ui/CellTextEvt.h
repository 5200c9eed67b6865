#pragma once
// CellTextEvt: a cell's text edited, recorded after the change was made.

#include "platform/krvlib/ChangeEvt.h"
#include "platform/krvlib/KRVString.h"

class BaseDisplayCell;

class CellTextEvt : public ChangeEvt {
  public:
    CellTextEvt(BaseDisplayCell* cell, const KRVString& old_text, const KRVString& new_text);
    ~CellTextEvt() override;

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    void apply(const KRVString& text);

    BaseDisplayCell* m_cell;
    KRVString m_old_text;
    KRVString m_new_text;
};
