#pragma once
// RatioSubColumnWatcher: the watcher by which a track that an older scene
// ratioed as a whole (RatioColumnData) follows its source track: every frame
// range the source reports changed is reported changed on the ratioed track.
//
// Its data makes it, registers it with the source and owns it. When the
// source is destroyed the watcher tells its data, which then has no source;
// when the watcher is destroyed it tells its data too. Not stored.

#include "xsheet/model/SubColumnWatcher.h"

class RatioColumnData;

class RatioSubColumnWatcher : public SubColumnWatcher {
  public:
    // Watches sub for data (neither is owned).
    RatioSubColumnWatcher(SubColumn* sub, unsigned long label, RatioColumnData* data);
    ~RatioSubColumnWatcher() override;

    // Hands the range to the data.
    void range_changed_notifier(int first, int last) override;
    // The source is going: the data forgets it.
    void scene_closing() override;

    RatioColumnData* inq_data() const { return m_data; }

  private:
    RatioColumnData* m_data;
};
