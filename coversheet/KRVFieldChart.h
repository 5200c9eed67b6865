#pragma once
// KRVFieldChart: the scene field chart, a view of the scene's cover sheet:
// its field-chart style, field size and ratio, with the watchers that are
// told when the field chart changes.
//
// The scene makes one with itself and deletes it with itself; it holds no
// values of its own and is never stored. Watchers must be removed (their
// destructors do it) before the field chart goes; one still attached then is
// reported as a program error and let go.
//
// Stream form: the KRVObject part only.

#include <vector>

#include "coversheet/FieldChartStyle.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"

class FieldChartWatcher;
class KRVScene;

class KRVFieldChart : public KRVObject {
  public:
    explicit KRVFieldChart(KRVScene* scene);
    explicit KRVFieldChart(KRVIStream& is);
    KRVFieldChart(const KRVFieldChart&) = delete;
    KRVFieldChart& operator=(const KRVFieldChart&) = delete;
    ~KRVFieldChart() override;

    KRV_DECLARE_PERSISTENT(KRVFieldChart)
    void storer(KRVOStream& os) override;

    KRVScene* inq_scene() const { return m_scene; }
    // Appends watcher (once).
    void add_watcher(FieldChartWatcher* watcher);
    void remove_watcher(FieldChartWatcher* watcher);
    int inq_watcher_count() const { return static_cast<int>(m_watchers.size()); }
    // field_chart_changed on every watcher, in the order added.
    void field_chart_changed() const;

    // The cover sheet's field-chart style, field size and field-chart ratio;
    // the cover sheet's defaults without one.
    FieldChartStyle inq_style() const;
    int inq_size() const;
    double inq_aspect_ratio() const;

  private:
    KRVScene* m_scene = nullptr;
    std::vector<FieldChartWatcher*> m_watchers;
};
