/*
 * Forwards the chart's change notice to the scene editor, which must outlive this watcher because
 * the pointer is used unchecked.
 */
#include "drawwindow/DWFieldChartWatcher.h"

#include "drawwindow/DWSceneEditor.h"

DWFieldChartWatcher::DWFieldChartWatcher(KRVFieldChart* chart, DWSceneEditor* editor)
    : FieldChartWatcher(chart), m_editor(editor) {}

DWFieldChartWatcher::~DWFieldChartWatcher() = default;

void DWFieldChartWatcher::field_chart_changed() {
    m_editor->field_chart_changed();
}
