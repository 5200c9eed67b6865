#pragma once
// InsertKeysEvt: a run of pasted keys put into a displayed track, each at
// frame plus its offset from the first key, with new display cells. Built
// undone; the first toggle inserts. A key the track refuses at its frame
// (the frame is taken) is left out and stays the event's. While the keys
// are out the event owns them and their displays.

#include <vector>

#include "platform/krvlib/ChangeEvt.h"

class DisplaySubColumn;
class KeyCell;

class InsertKeysEvt : public ChangeEvt {
  public:
    InsertKeysEvt(DisplaySubColumn* display, std::vector<KeyCell*> keys, int frame);
    ~InsertKeysEvt() override;

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    DisplaySubColumn* m_display;
    std::vector<KeyCell*> m_keys;
    int m_frame;
};
