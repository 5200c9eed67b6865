/*
 * Answers user-interface questions from one queue per kind, without showing anything, and keeps a
 * log of what was asked. Each panel method fills in a Question, takes the front of its queue if
 * there is one, marks the question answered and adds it to the shared log. Answers must therefore
 * be queued before the code under test asks. Afterwards the two counts show mismatches in both
 * directions: questions nobody scripted, and answers nobody asked for.
 */
#include "platform/krvlib/KRVScriptedUIServices.h"

#include <string>
#include <utility>

#include "platform/krvlib/KRVModalDialog.h"

// With install false the current services stay in place and m_previous stays null; the object then
// answers only callers that use it directly.
KRVScriptedUIServices::KRVScriptedUIServices(bool install) : m_installed(install) {
    if (install) {
        m_previous = set_ui_services(this);
    }
}

KRVScriptedUIServices::~KRVScriptedUIServices() {
    // Puts the previous services back only while this object is still the current one, so that
    // services installed after it are not displaced.
    if (m_installed && inq_ui_services() == this) {
        set_ui_services(m_previous);
    }
}

void KRVScriptedUIServices::queue_alert_answer(int answer) {
    m_alerts.push_back(answer);
}

void KRVScriptedUIServices::queue_open_answer(std::optional<std::vector<KRVString>> files) {
    m_opens.push_back(std::move(files));
}

void KRVScriptedUIServices::queue_save_answer(std::optional<KRVString> path) {
    m_saves.push_back(std::move(path));
}

void KRVScriptedUIServices::queue_string_answer(std::optional<KRVString> text) {
    m_strings.push_back(std::move(text));
}

void KRVScriptedUIServices::queue_print_answer(bool print) {
    m_prints.push_back(print);
}

void KRVScriptedUIServices::queue_replace_answer(bool replace) {
    m_replaces.push_back(replace);
}

void KRVScriptedUIServices::queue_page_setup_answer(int paper, int orientation) {
    PageSetup answer;
    answer.paper = paper;
    // Any orientation other than 1 becomes 0, and the size is worked out from this stored value,
    // so the two always agree.
    answer.orientation = orientation == 1 ? 1 : 0;
    page_size_in_points(paper, answer.orientation, answer.width, answer.height);
    m_page_setups.emplace_back(answer);
}

void KRVScriptedUIServices::queue_page_setup_cancel() {
    // An empty optional is a scripted Cancel. It makes run_page_setup return false just as an
    // empty queue does, but the question counts as answered.
    m_page_setups.emplace_back(std::nullopt);
}

void KRVScriptedUIServices::queue_dialog_answer(DialogScript script) {
    m_dialogs.push_back(std::move(script));
}

int KRVScriptedUIServices::inq_unanswered_count() const {
    int n = 0;
    for (const Question& q : m_questions) {
        n += q.answered ? 0 : 1;
    }
    return n;
}

int KRVScriptedUIServices::inq_unused_answer_count() const {
    return static_cast<int>(m_alerts.size() + m_opens.size() + m_saves.size() + m_strings.size() +
                            m_prints.size() + m_replaces.size() + m_page_setups.size() +
                            m_dialogs.size());
}

int KRVScriptedUIServices::run_alert_panel(const KRVString& message, const KRVString& title,
                                           const KRVString& first, const KRVString& second,
                                           const KRVString& third) {
    // Both alert methods draw on the same queue, so answers are used in the order the alerts
    // appear, whichever method shows them.
    return run_alert_panel_with_default(message, title, first, second, third, 1);
}

int KRVScriptedUIServices::run_alert_panel_with_default(
    const KRVString& message, const KRVString& title, const KRVString& first,
    const KRVString& second, const KRVString& third, int default_answer) {
    Question q;
    q.kind = Kind::alert;
    q.title = title;
    q.message = message;
    q.choices = {first, second, third};
    // The fallback answer is also what the log records as the default, so a test can check it even
    // when a scripted answer replaces it.
    q.default_answer = default_answer_of(second, third, default_answer);
    int answer = q.default_answer;
    if (!m_alerts.empty()) {
        answer = m_alerts.front();
        m_alerts.pop_front();
        q.answered = true;
    }
    m_questions.push_back(std::move(q));
    return answer;
}

bool KRVScriptedUIServices::run_file_open_panel(const FilePanel& panel,
                                                std::vector<KRVString>& chosen) {
    Question q;
    q.kind = Kind::file_open;
    q.title = panel.title;
    q.choices = panel.extensions;
    q.folder = panel.folder;
    q.several = panel.several;
    // Cleared first, so a cancelled or unanswered panel leaves no files from an earlier call in
    // the caller's list.
    chosen.clear();
    bool ok = false;
    if (!m_opens.empty()) {
        // Two separate checks: a non-empty queue means the question was expected, and a filled
        // optional means files were chosen. With std::nullopt and then a file list queued, the
        // first call returns false, the second true, and both are recorded as answered.
        if (m_opens.front().has_value()) {
            chosen = *m_opens.front();
            ok = true;
        }
        m_opens.pop_front();
        q.answered = true;
    }
    m_questions.push_back(std::move(q));
    return ok;
}

bool KRVScriptedUIServices::run_file_save_panel(const FilePanel& panel, KRVString& chosen) {
    Question q;
    q.kind = Kind::file_save;
    q.title = panel.title;
    q.choices = panel.extensions;
    q.folder = panel.folder;
    chosen = KRVString();
    bool ok = false;
    if (!m_saves.empty()) {
        if (m_saves.front().has_value()) {
            chosen = *m_saves.front();
            ok = true;
        }
        m_saves.pop_front();
        q.answered = true;
    }
    m_questions.push_back(std::move(q));
    return ok;
}

bool KRVScriptedUIServices::run_replace_panel(const KRVString& path, const KRVString& title) {
    Question q;
    q.kind = Kind::replace;
    q.title = title;
    q.message = replace_message(path);
    q.choices = {path};
    bool replace = false;
    if (!m_replaces.empty()) {
        replace = m_replaces.front();
        m_replaces.pop_front();
        q.answered = true;
    }
    m_questions.push_back(std::move(q));
    return replace;
}

bool KRVScriptedUIServices::run_string_panel(const KRVString& title, const KRVString& prompt,
                                             const KRVString& initial, KRVString& answer) {
    Question q;
    q.kind = Kind::string;
    q.title = title;
    q.message = prompt;
    // The initial text is copied into the record before answer is cleared, so a caller may pass
    // the same string for both.
    q.choices = {initial};
    answer = KRVString();
    bool ok = false;
    if (!m_strings.empty()) {
        if (m_strings.front().has_value()) {
            answer = *m_strings.front();
            ok = true;
        }
        m_strings.pop_front();
        q.answered = true;
    }
    m_questions.push_back(std::move(q));
    return ok;
}

void KRVScriptedUIServices::set_abort_panel_message(const KRVString& message) {
    m_abort_messages.push_back(message);
}

void KRVScriptedUIServices::set_busy_cursor(bool busy) {
    // Requests nest, and a surplus release is ignored: true, true, false, false, false gives
    // depths 1, 2, 1, 0, 0.
    if (busy) {
        ++m_busy;
    } else if (m_busy > 0) {
        --m_busy;
    }
}

bool KRVScriptedUIServices::run_print_dialog(PrintRequest& request) {
    Question q;
    q.kind = Kind::print;
    q.title = request.title;
    bool ok = false;
    if (!m_prints.empty()) {
        // The script decides only between printing and cancelling; the request's own fields stay
        // as the caller set them.
        ok = m_prints.front();
        m_prints.pop_front();
        q.answered = true;
    }
    m_questions.push_back(std::move(q));
    return ok;
}

bool KRVScriptedUIServices::run_page_setup(PageSetup& setup) {
    Question q;
    q.kind = Kind::page_setup;
    q.title = setup.title;
    // Records the paper and orientation the caller proposed, which has to happen before a scripted
    // answer overwrites them below.
    q.choices = {KRVString(std::to_string(setup.paper)),
                 KRVString(std::to_string(setup.orientation))};
    bool ok = false;
    if (!m_page_setups.empty()) {
        if (m_page_setups.front().has_value()) {
            // This reference points into the queue's front element, so the fields must be copied
            // out before pop_front destroys it.
            const PageSetup& answer = *m_page_setups.front();
            setup.paper = answer.paper;
            setup.orientation = answer.orientation;
            setup.width = answer.width;
            setup.height = answer.height;
            ok = true;
        }
        m_page_setups.pop_front();
        q.answered = true;
    }
    m_questions.push_back(std::move(q));
    return ok;
}

bool KRVScriptedUIServices::run_modal_dialog(KRVModalDialog& dialog) {
    Question q;
    q.kind = Kind::dialog;
    q.title = dialog.inq_title();
    if (!m_dialogs.empty()) {
        // Taken off the queue first: the script may run a dialog of its own.
        DialogScript script = std::move(m_dialogs.front());
        m_dialogs.pop_front();
        q.answered = true;
        // Logged before the script runs, so questions the script raises itself come after this one
        // in the log.
        m_questions.push_back(std::move(q));
        // Calling an empty std::function would throw, so an empty script counts as Cancel.
        const bool wanted = script ? script(dialog) : false;
        return dialog.finish(wanted);
    }
    m_questions.push_back(std::move(q));
    // The dialog is told of the cancel here too, so it ends through finish whether or not an
    // answer was scripted.
    dialog.finish(false);
    return false;
}
