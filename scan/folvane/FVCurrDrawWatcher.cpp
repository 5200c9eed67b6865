/*
 * Passes on the entered drawing's id and ignores the left one; without a callback, changes go
 * unheard.
 */
#include "scan/folvane/FVCurrDrawWatcher.h"

#include <utility>

FVCurrDrawWatcher::FVCurrDrawWatcher(std::function<void(int)> entered)
    : m_entered(std::move(entered)) {}

FVCurrDrawWatcher::~FVCurrDrawWatcher() = default;

void FVCurrDrawWatcher::curr_changed(int, int entered_id) {
    if (m_entered) {
        m_entered(entered_id);
    }
}
