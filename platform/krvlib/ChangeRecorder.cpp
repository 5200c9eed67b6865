#include "platform/krvlib/ChangeRecorder.h"

#include "platform/krvlib/ChangeEvt.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/ChangeUnion.h"

namespace {

// Areas kept for a recorder nobody asks about stay bounded: beyond this many,
// the oldest two are merged (the merged area keeps the later time, so a reader
// may redraw a little more than needed, never less).
constexpr std::size_t k_max_areas = 256;

}  // namespace

ChangeRecorder::ChangeRecorder(ChangeMngr* mngr) : m_mngr(mngr) {
    if (m_mngr) {
        m_mngr->attach(this);
    }
}

ChangeRecorder::~ChangeRecorder() {
    if (m_mngr) {
        m_mngr->detach(this);
    }
    std::vector<std::unique_ptr<ChangeEvt>> unmanaged = std::move(m_unmanaged);
    m_unmanaged.clear();
    while (!unmanaged.empty()) {
        unmanaged.pop_back();
    }
}

void ChangeRecorder::add(ChangeEvt* evt) {
    if (!evt) {
        return;
    }
    note_change(*evt);
    if (m_mngr) {
        m_mngr->add(evt, this);
    } else {
        // Callers may still touch an event right after handing it over, so
        // it lives until the step is closed.
        m_unmanaged.emplace_back(evt);
    }
}

bool ChangeRecorder::end(const char* label) {
    if (!m_mngr) {
        std::vector<std::unique_ptr<ChangeEvt>> unmanaged = std::move(m_unmanaged);
        m_unmanaged.clear();
        while (!unmanaged.empty()) {
            unmanaged.pop_back();
        }
        return false;
    }
    return m_mngr->end_update(label);
}

void ChangeRecorder::note_change(const ChangeEvt& evt) {
    m_last_change = Timestamp::advance();
    const ChangeUnion* area = evt.inq_change_union();
    if (!area || area->inq_is_empty()) {
        return;
    }
    m_areas.emplace_back(m_last_change, area->clone_union());
    if (m_areas.size() > k_max_areas) {
        std::unique_ptr<ChangeUnion> oldest = std::move(m_areas.front().second);
        m_areas.pop_front();
        m_areas.front().second->union_with(*oldest);
    }
}

Timestamp ChangeRecorder::union_to_present_from(const Timestamp& from, ChangeUnion& u) {
    while (!m_areas.empty() && m_areas.front().first <= from) {
        m_areas.pop_front();
    }
    for (const auto& [when, area] : m_areas) {
        u.union_with(*area);
    }
    return Timestamp::inq_present();
}

bool ChangeRecorder::inq_changed_to_present_from(const Timestamp& from, Timestamp* now) const {
    if (now) {
        *now = Timestamp::inq_present();
    }
    return m_last_change > from;
}
