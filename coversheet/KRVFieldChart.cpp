/*
 * Reads field-chart settings through the scene's cover sheet on each call, falling back to
 * defaults when there is no scene or no cover sheet. Watchers are held as plain pointers that it
 * does not own; they are told of a change only when field_chart_changed is called.
 */
#include "coversheet/KRVFieldChart.h"

#include <algorithm>

#include "coversheet/CoverSheet.h"
#include "coversheet/FieldChartWatcher.h"
#include "platform/krvlib/KRVReporting.h"
#include "scene/KRVScene.h"

KRV_DEFINE_PERSISTENT(KRVFieldChart, "KRVObject", -1)

KRVFieldChart::KRVFieldChart(KRVScene* scene) : m_scene(scene) {}

// A field chart read from a stream has a null m_scene, so its getters return the defaults.
KRVFieldChart::KRVFieldChart(KRVIStream& is) : KRVObject(is) {}

KRVFieldChart::~KRVFieldChart() {
    if (!m_watchers.empty()) {
        KRV_REPORT_ERROR() << "Deleting KRVFieldChart with watchers still attached.\n";
        // They must not reach for this field chart when they are destroyed later.
        for (FieldChartWatcher* w : m_watchers) {
            // This only clears the watcher's pointer, so the list is not altered while it is
            // walked, and the watcher's destructor then skips remove_watcher.
            w->field_chart_deleted();
        }
    }
}

void KRVFieldChart::storer(KRVOStream& os) {
    KRVObject::storer(os);
}

void KRVFieldChart::add_watcher(FieldChartWatcher* watcher) {
    if (watcher != nullptr &&
        std::find(m_watchers.begin(), m_watchers.end(), watcher) == m_watchers.end()) {
        m_watchers.push_back(watcher);
    }
}

void KRVFieldChart::remove_watcher(FieldChartWatcher* watcher) {
    // A watcher that is not in the list, or a null one, leaves it unchanged.
    m_watchers.erase(std::remove(m_watchers.begin(), m_watchers.end(), watcher), m_watchers.end());
}

void KRVFieldChart::field_chart_changed() const {
    // A watcher may remove itself (or another) while it is told.
    std::vector<FieldChartWatcher*> watchers = m_watchers;
    for (FieldChartWatcher* w : watchers) {
        // A watcher destroyed by an earlier one in this round has left the live list, so its stale
        // pointer in the copy is compared but never called.
        if (std::find(m_watchers.begin(), m_watchers.end(), w) != m_watchers.end()) {
            w->field_chart_changed();
        }
    }
}

FieldChartStyle KRVFieldChart::inq_style() const {
    if (m_scene != nullptr && m_scene->inq_cover_sheet() != nullptr) {
        return m_scene->inq_cover_sheet()->inq_field_chart_style();
    }
    return krv_field_chart_standard;
}

int KRVFieldChart::inq_size() const {
    if (m_scene != nullptr && m_scene->inq_cover_sheet() != nullptr) {
        return m_scene->inq_cover_sheet()->inq_field_size();
    }
    return CoverSheet::default_field_size;
}

// This is the field chart's own ratio, a separate cover-sheet value from the camera's aspect
// ratio.
double KRVFieldChart::inq_aspect_ratio() const {
    if (m_scene != nullptr && m_scene->inq_cover_sheet() != nullptr) {
        return m_scene->inq_cover_sheet()->inq_field_chart_ratio();
    }
    return CoverSheet::default_field_chart_ratio;
}
