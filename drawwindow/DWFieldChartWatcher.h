#pragma once
// DWFieldChartWatcher: tells the scene editor when the scene's field chart
// changed.

#include "coversheet/FieldChartWatcher.h"

class DWSceneEditor;

class DWFieldChartWatcher : public FieldChartWatcher {
  public:
    DWFieldChartWatcher(KRVFieldChart* chart, DWSceneEditor* editor);
    ~DWFieldChartWatcher() override;

    void field_chart_changed() override;

  private:
    DWSceneEditor* m_editor;
};
