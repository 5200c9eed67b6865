/*
 * Keeps two lists of raw object pointers and walks them, one list after the other, calling
 * update() on each object. A flag marks a running walk: while it is set, removal only blanks a
 * slot, additions go on the end, and a nested walk returns at once. The blanks are squeezed out
 * when the walk is over.
 */
#include "platform/panelkit/KRVAutoUpdate.h"

#include <algorithm>

#include "platform/krvlib/KRVObject.h"

KRVAutoUpdate* KRVAutoUpdate::inq_system_auto_update() {
    static KRVAutoUpdate updater;
    return &updater;
}

void KRVAutoUpdate::add_object_for_update(KRVObject* obj) {
    if (obj != nullptr && !inq_is_registered(obj)) {
        m_regular.push_back(obj);
    }
}

void KRVAutoUpdate::add_object_for_initial_update(KRVObject* obj) {
    if (obj != nullptr && !inq_is_registered(obj)) {
        m_initial.push_back(obj);
    }
}

void KRVAutoUpdate::remove_object_from_update(KRVObject* obj) {
    // During a pass the slot is only cleared: the pass walks the vectors by
    // index and must not see them shift under it.
    for (std::vector<KRVObject*>* list : {&m_initial, &m_regular}) {
        std::replace(list->begin(), list->end(), obj, static_cast<KRVObject*>(nullptr));
    }
    if (!m_updating) {
        compact();
    }
}

// The null test matters because slots blanked during a pass hold null and would otherwise match.
bool KRVAutoUpdate::inq_is_registered(const KRVObject* obj) const {
    return obj != nullptr &&
           (std::find(m_initial.begin(), m_initial.end(), obj) != m_initial.end() ||
            std::find(m_regular.begin(), m_regular.end(), obj) != m_regular.end());
}

std::size_t KRVAutoUpdate::inq_count() const {
    auto live = [](const std::vector<KRVObject*>& v) {
        return static_cast<std::size_t>(
            std::count_if(v.begin(), v.end(), [](const KRVObject* o) { return o != nullptr; }));
    };
    return live(m_initial) + live(m_regular);
}

void KRVAutoUpdate::update_all() {
    if (m_updating) {
        return;
    }
    m_updating = true;
    // Objects added during the pass land beyond these counts and wait for
    // the next pass.
    const std::size_t counts[] = {m_initial.size(), m_regular.size()};
    std::vector<KRVObject*>* lists[] = {&m_initial, &m_regular};
    for (int l = 0; l < 2; ++l) {
        // With 2 initial and 3 regular objects, an update that adds a regular object makes that
        // list 4 long, but the loop still stops at 3. Indexing afresh each time stays valid when
        // such an addition reallocates the vector.
        for (std::size_t i = 0; i < counts[l]; ++i) {
            if (KRVObject* obj = (*lists[l])[i]) {
                obj->update();
            }
        }
    }
    m_updating = false;
    compact();
}

void KRVAutoUpdate::compact() {
    for (std::vector<KRVObject*>* list : {&m_initial, &m_regular}) {
        std::erase(*list, nullptr);
    }
}
