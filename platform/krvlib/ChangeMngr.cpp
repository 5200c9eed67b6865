#include "platform/krvlib/ChangeMngr.h"

#include <algorithm>
#include <utility>

#include "platform/krvlib/ChangeEvt.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/KRVUIServices.h"

// Events are always taken out of the history before they are deleted: an
// event's destructor may reach back into the manager (a released object marks
// its document dirty, which records an event), and must find the history in a
// consistent state.

ChangeMngr::ChangeMngr(int max_steps) : m_max_steps(std::max(max_steps, 1)) {}

ChangeMngr::~ChangeMngr() {
    for (ChangeRecorder* r : m_recorders) {
        r->manager_gone();
    }
    m_recorders.clear();
    std::vector<Step> doomed;
    doomed.push_back(std::move(m_open));
    m_open = Step{};
    while (!m_steps.empty()) {
        doomed.push_back(std::move(m_steps.back()));
        m_steps.pop_back();
    }
    m_done = 0;
    destroy_steps(doomed);
    m_discarded.clear();
}

void ChangeMngr::destroy_steps(std::vector<Step>& steps) {
    // Newest events first, the reverse of the order they were made in.
    while (!steps.empty()) {
        std::vector<Entry> entries = std::move(steps.back().entries);
        steps.pop_back();
        while (!entries.empty()) {
            std::unique_ptr<ChangeEvt> evt = std::move(entries.back().evt);
            entries.pop_back();
            evt.reset();
        }
    }
}

void ChangeMngr::add(ChangeEvt* evt, ChangeRecorder* recorder) {
    std::unique_ptr<ChangeEvt> owned(evt);
    if (m_replaying) {
        // Kept alive until the replay ends: the caller may still be using it.
        m_discarded.push_back(std::move(owned));
        return;
    }
    std::vector<Step> redo_side;
    while (m_steps.size() > m_done) {
        redo_side.push_back(std::move(m_steps.back()));
        m_steps.pop_back();
    }
    if (m_saved > static_cast<long>(m_done)) {
        m_saved = -1;  // the saved place lay on the redo side just cleared
    }
    ++m_serial;
    m_open.entries.push_back(Entry{std::move(owned), recorder});
    destroy_steps(redo_side);
}

bool ChangeMngr::end_update(const char* label) {
    if (m_replaying || m_in_closing_hook || m_open.entries.empty()) {
        return false;
    }
    run_closing_hook();
    close_open_step(label);
    return true;
}

void ChangeMngr::run_closing_hook() {
    if (!m_closing_hook) {
        return;
    }
    m_in_closing_hook = true;
    m_closing_hook();
    m_in_closing_hook = false;
}

void ChangeMngr::close_open_step(const char* label) {
    Step step = std::move(m_open);
    m_open = Step{};
    step.label = label ? label : "";
    m_steps.push_back(std::move(step));
    m_done = m_steps.size();
    ++m_serial;
    std::vector<Step> dropped;
    while (m_steps.size() > static_cast<std::size_t>(m_max_steps)) {
        dropped.push_back(std::move(m_steps.front()));
        m_steps.pop_front();
        --m_done;
        // A save before the dropped step can no longer be reached.
        m_saved = m_saved > 0 ? m_saved - 1 : -1;
    }
    destroy_steps(dropped);
}

void ChangeMngr::mark_saved() {
    m_saved = m_open.entries.empty() ? static_cast<long>(m_done) : -1;
}

void ChangeMngr::forget_saved() {
    m_saved = -1;
}

bool ChangeMngr::inq_at_saved() const {
    return m_saved >= 0 && m_open.entries.empty() && static_cast<std::size_t>(m_saved) == m_done;
}

void ChangeMngr::abort() {
    if (m_replaying || m_in_closing_hook) {
        return;
    }
    ++m_serial;
    std::vector<Step> doomed;
    doomed.push_back(std::move(m_open));
    m_open = Step{};
    destroy_steps(doomed);
}

bool ChangeMngr::step_label(bool undo_side, std::string* label) const {
    if (undo_side) {
        if (!m_open.entries.empty()) {
            label->clear();  // undo would first close the open step, unlabelled
            return true;
        }
        if (m_done == 0) {
            return false;
        }
        *label = m_steps[m_done - 1].label;
        return true;
    }
    if (!m_open.entries.empty() || m_done >= m_steps.size()) {
        return false;
    }
    *label = m_steps[m_done].label;
    return true;
}

bool ChangeMngr::can_undo(KRVString* label) const {
    std::string text;
    if (!step_label(true, &text)) {
        return false;
    }
    if (label) {
        *label += text.c_str();
    }
    return true;
}

bool ChangeMngr::can_redo(KRVString* label) const {
    std::string text;
    if (!step_label(false, &text)) {
        return false;
    }
    if (label) {
        *label += text.c_str();
    }
    return true;
}

namespace {

KRVString menu_text(const char* verb, bool available, const std::string& label) {
    KRVString text(verb);
    if (available && !label.empty()) {
        text += " ";
        text += label.c_str();
    }
    return text;
}

}  // namespace

KRVString ChangeMngr::inq_undo_menu_text() const {
    std::string label;
    const bool available = step_label(true, &label);
    return menu_text("Undo", available, label);
}

KRVString ChangeMngr::inq_redo_menu_text() const {
    std::string label;
    const bool available = step_label(false, &label);
    return menu_text("Redo", available, label);
}

bool ChangeMngr::undo() {
    if (m_replaying) {
        return false;
    }
    if (m_in_closing_hook) {
        return false;
    }
    if (!m_open.entries.empty()) {
        run_closing_hook();
        close_open_step(nullptr);
    }
    if (m_done == 0) {
        return false;
    }
    --m_done;
    ++m_serial;
    replay(m_steps[m_done], true);
    return true;
}

bool ChangeMngr::redo() {
    if (m_replaying || !m_open.entries.empty() || m_done >= m_steps.size()) {
        return false;
    }
    ++m_done;
    ++m_serial;
    replay(m_steps[m_done - 1], false);
    return true;
}

void ChangeMngr::replay(Step& step, bool undoing) {
    // Nothing changes the history's shape while a step replays (adds are set
    // aside, closes and aborts refused, departing recorders only flag their
    // events), so the step reference stays valid throughout.
    m_replaying = true;
    const std::size_t n = step.entries.size();
    // So many events take their time however small each is.
    if (n >= long_step_events) {
        KRVUIServices::inq_ui_services()->hold_busy_cursor_until_idle();
    }
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = step.entries[undoing ? n - 1 - i : i];
        if (!e.recorder) {
            continue;  // its recorder went away during this replay
        }
        e.evt->toggle();
        if (e.recorder) {  // the toggle itself may have ended the recorder
            e.recorder->note_change(*e.evt);
        }
    }
    m_replaying = false;
    if (m_orphans) {
        purge_orphans();
    }
    std::vector<std::unique_ptr<ChangeEvt>> discarded = std::move(m_discarded);
    m_discarded.clear();
    while (!discarded.empty()) {
        discarded.pop_back();
    }
}

void ChangeMngr::attach(ChangeRecorder* recorder) {
    m_recorders.push_back(recorder);
}

void ChangeMngr::detach(ChangeRecorder* recorder) {
    std::erase(m_recorders, recorder);
    auto forget = [recorder](Step& s) {
        for (Entry& e : s.entries) {
            if (e.recorder == recorder) {
                e.recorder = nullptr;
            }
        }
    };
    forget(m_open);
    for (Step& s : m_steps) {
        forget(s);
    }
    m_orphans = true;
    if (!m_replaying) {
        purge_orphans();
    }
}

void ChangeMngr::purge_orphans() {
    m_orphans = false;
    std::vector<Step> doomed(1);
    auto take_orphans = [&doomed](Step& s) {
        auto keep = std::stable_partition(s.entries.begin(), s.entries.end(),
                                          [](const Entry& e) { return e.recorder != nullptr; });
        std::move(keep, s.entries.end(), std::back_inserter(doomed.front().entries));
        s.entries.erase(keep, s.entries.end());
    };
    take_orphans(m_open);
    std::size_t done_left = m_done;
    std::deque<Step> kept;
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        take_orphans(m_steps[i]);
        if (m_steps[i].entries.empty()) {
            if (i < m_done) {
                --done_left;
            }
        } else {
            kept.push_back(std::move(m_steps[i]));
        }
    }
    if (kept.size() != m_steps.size()) {
        // Steps left the history: the document no longer follows it back
        // to where it was saved.
        m_saved = -1;
        ++m_serial;
    }
    m_steps = std::move(kept);
    m_done = done_left;
    destroy_steps(doomed);
}
