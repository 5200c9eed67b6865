/*
 * Forwards what happens to a source track to the ratio data that depends on it: changed frame
 * ranges, the closing of the scene and the watcher's own end. Without data, each notification does
 * nothing.
 */
#include "xsheet/model/KeyCellRatioSubColumnWatcher.h"

#include "xsheet/model/RatioKeyCellData.h"

KeyCellRatioSubColumnWatcher::KeyCellRatioSubColumnWatcher(SubColumn* sub, unsigned long label,
                                                           RatioKeyCellData* data)
    : SubColumnWatcher(sub, label, nullptr), m_data(data) {}

// Tells the data, so that it does not keep a pointer to a destroyed watcher.
KeyCellRatioSubColumnWatcher::~KeyCellRatioSubColumnWatcher() {
    if (m_data != nullptr) {
        m_data->watcher_deleted();
    }
}

void KeyCellRatioSubColumnWatcher::range_changed_notifier(int first, int last) {
    if (m_data != nullptr) {
        m_data->column_values_changed_in_range(first, last);
    }
}

void KeyCellRatioSubColumnWatcher::scene_closing() {
    if (m_data != nullptr) {
        m_data->source_closing();
    }
}
