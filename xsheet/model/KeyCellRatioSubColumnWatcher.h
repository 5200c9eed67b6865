#pragma once
// KeyCellRatioSubColumnWatcher: the watcher by which a ratioed key follows
// its source track. Its ratio data makes it, registers it with the source
// and owns it; every frame range the source reports changed makes the data
// recompute the key (RatioKeyCellData::column_values_changed_in_range).
//
// It has a label of its own and no column watcher. When the source is
// destroyed the watcher tells its data, which then has no source; when the
// watcher is destroyed it tells its data too. Not stored.

#include "xsheet/model/SubColumnWatcher.h"

class RatioKeyCellData;

class KeyCellRatioSubColumnWatcher : public SubColumnWatcher {
  public:
    // Watches sub for data (neither is owned).
    KeyCellRatioSubColumnWatcher(SubColumn* sub, unsigned long label, RatioKeyCellData* data);
    ~KeyCellRatioSubColumnWatcher() override;

    // Hands the range to the data.
    void range_changed_notifier(int first, int last) override;
    // The source is going: the data forgets it.
    void scene_closing() override;

    RatioKeyCellData* inq_data() const { return m_data; }

  private:
    RatioKeyCellData* m_data;
};
