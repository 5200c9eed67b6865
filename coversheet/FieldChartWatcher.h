#pragma once
// FieldChartWatcher: an observer of a scene's field chart. Made over a field
// chart, it registers itself with it; destroyed, it removes itself. A copy
// refers to the same field chart but is not registered.

#include "platform/krvlib/KRVObject.h"

class KRVFieldChart;

class FieldChartWatcher : public KRVObject {
  public:
    explicit FieldChartWatcher(KRVFieldChart* chart);
    FieldChartWatcher(const FieldChartWatcher& other);
    FieldChartWatcher& operator=(const FieldChartWatcher& other);
    ~FieldChartWatcher() override;

    // Told after the field size, chart type, style or ratio changed.
    virtual void field_chart_changed() = 0;

    // Null once the field chart has gone.
    KRVFieldChart* inq_field_chart() const { return m_chart; }
    // Called by a field chart deleted while this watcher is attached.
    void field_chart_deleted() { m_chart = nullptr; }

  private:
    KRVFieldChart* m_chart = nullptr;
};
