/*
 * Passes range changes and the closing of a source track on to the RatioColumnData it was made
 * for, and reports its own destruction there.
 */
#include "xsheet/model/RatioSubColumnWatcher.h"

#include "xsheet/model/RatioColumnData.h"

RatioSubColumnWatcher::RatioSubColumnWatcher(SubColumn* sub, unsigned long label,
                                             RatioColumnData* data)
    : SubColumnWatcher(sub, label, nullptr), m_data(data) {}

RatioSubColumnWatcher::~RatioSubColumnWatcher() {
    // Lets the data drop its owning pointer before it dangles.
    if (m_data != nullptr) {
        m_data->watcher_deleted();
    }
}

void RatioSubColumnWatcher::range_changed_notifier(int first, int last) {
    if (m_data != nullptr) {
        m_data->column_values_changed_in_range(first, last);
    }
}

void RatioSubColumnWatcher::scene_closing() {
    if (m_data != nullptr) {
        m_data->source_closing();
    }
}
