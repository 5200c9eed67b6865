#pragma once
// KeyInterpChngEvt: a change of one key's ease curve, interpolation mode or
// sample rate. Starts undone: the first toggle applies it.

#include <memory>

#include "platform/krvlib/ChangeEvt.h"
#include "xsheet/model/InterpMode.h"

class Fairing;
class KeyCell;

class KeyInterpChngEvt : public ChangeEvt {
  public:
    KeyInterpChngEvt(KeyCell* key, const Fairing* new_curve);
    KeyInterpChngEvt(KeyCell* key, int new_sample_rate);
    KeyInterpChngEvt(KeyCell* key, InterpMode new_mode);
    ~KeyInterpChngEvt() override;

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    void apply(bool forward);

    KeyCell* m_key;
    int m_kind;
    std::unique_ptr<Fairing> m_new_curve;
    std::unique_ptr<Fairing> m_old_curve;
    InterpMode m_new_mode = interp_inbetween;
    InterpMode m_old_mode = interp_inbetween;
    int m_new_rate = 1;
    int m_old_rate = 1;
};
