#pragma once
// InsertKeyCellEvt: a key inserted into a displayed sub-column, recorded
// after the caller made the key and its display (set_new_key). Toggling it
// once takes the key out (how keys are removed undoably); the previous
// key's ease curve is saved at construction and restored on removal. While
// the key is out the event owns it and its display.

#include <memory>

#include "platform/krvlib/ChangeEvt.h"

class BaseDisplayCell;
class DisplaySubColumn;
class Fairing;
class KeyCell;

class InsertKeyCellEvt : public ChangeEvt {
  public:
    InsertKeyCellEvt(DisplaySubColumn* display, KeyCell* previous_key);
    ~InsertKeyCellEvt() override;
    void set_new_key(KeyCell* key);

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    DisplaySubColumn* m_display;
    std::unique_ptr<Fairing> m_saved_curve;
    KeyCell* m_key = nullptr;
    BaseDisplayCell* m_key_display = nullptr;
};
