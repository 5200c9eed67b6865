#pragma once
// AddRatioDataEvt: ratioing or un-ratioing a numeric key, with undo.
//
// Un-ratioing keeps the data it took off the key (its source, ratios and
// lock values) and undoing puts that same data back; ratioing makes fresh
// data once and redoing attaches that data again. The event owns the data
// while the key does not hold it.

#include <memory>

#include "platform/krvlib/ChangeEvt.h"

class NumericKeyCell;
class RatioKeyCellData;

class AddRatioDataEvt : public ChangeEvt {
  public:
    // adding true: the first toggle ratios the key; false: it un-ratios it.
    // key must outlive the event's use (the history keeps keys alive).
    AddRatioDataEvt(NumericKeyCell* key, bool adding);
    ~AddRatioDataEvt() override;
    AddRatioDataEvt(const AddRatioDataEvt&) = delete;
    AddRatioDataEvt& operator=(const AddRatioDataEvt&) = delete;

  protected:
    // Takes the ratio data off the key and keeps it.
    void do_opp_action() override;
    // Attaches the kept data, or fresh data for the key when none is kept.
    void do_action() override;

  private:
    void redraw();

    NumericKeyCell* m_key;
    std::unique_ptr<RatioKeyCellData> m_data;
};
