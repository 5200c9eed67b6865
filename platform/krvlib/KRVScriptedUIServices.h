#pragma once
// KRVScriptedUIServices: user-interface services for tests. Each kind of
// question takes its answers from its own queue, in order, and every question
// is recorded with what it asked and whether a scripted answer met it. A
// question that finds its queue empty gets the headless default (the
// alert's default button, the first unless the caller named another;
// cancelled for panels, prompts, printing, the page set-up and the program's
// own dialogs; Cancel for replacing a file)
// and is recorded as unanswered, so a test can tell an unexpected question
// from an expected one.
//
// By default the services install themselves when made and put the previous
// services back when destroyed, so a test only declares one.

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/krvlib/KRVUIServices.h"

class KRVScriptedUIServices : public KRVUIServices {
  public:
    enum class Kind { alert, file_open, file_save, string, print, replace, page_setup, dialog };

    // A script for one of the program's own dialogs: it gets the dialog
    // before it is shown (which it never is), may fill in its controls, and
    // answers true for OK, false for Cancel.
    using DialogScript = std::function<bool(KRVModalDialog& dialog)>;

    // One question as it was asked.
    struct Question {
        Kind kind = Kind::alert;
        KRVString title;
        // The alert's message, the prompt's text or the replace question.
        KRVString message;
        // Alert button labels as given (empty for no button), or the file
        // panel's extensions, or the prompt's initial text, or the path a
        // replace question is about.
        std::vector<KRVString> choices;
        // Alerts: the answer of the default button (1 first, 0 second, -1
        // third), what Enter would choose.
        int default_answer = 1;
        bool several = false;   // file-open panels: several files allowed
        KRVString folder;       // file panels: the folder they start in
        bool answered = false;  // a scripted answer was used
    };

    explicit KRVScriptedUIServices(bool install = true);
    ~KRVScriptedUIServices() override;

    // Queue the next answers. An alert answer is 1, 0 or -1. A file or string
    // answer of std::nullopt stands for Cancel.
    void queue_alert_answer(int answer);
    void queue_open_answer(std::optional<std::vector<KRVString>> files);
    void queue_save_answer(std::optional<KRVString> path);
    void queue_string_answer(std::optional<KRVString> text);
    void queue_print_answer(bool print);
    // true: Replace, false: Cancel.
    void queue_replace_answer(bool replace);
    // The page set-up confirmed with a paper code and orientation (width
    // and height follow from them), or cancelled.
    void queue_page_setup_answer(int paper, int orientation = 0);
    void queue_page_setup_cancel();
    // The answer to the next of the program's own dialogs. A dialog whose
    // OK the dialog itself refuses ends cancelled.
    void queue_dialog_answer(DialogScript script);

    const std::vector<Question>& inq_questions() const { return m_questions; }
    // Questions that found no scripted answer.
    int inq_unanswered_count() const;
    // Queued answers not yet used, over all kinds.
    int inq_unused_answer_count() const;
    // Every abort-panel message set, in order.
    const std::vector<KRVString>& inq_abort_messages() const { return m_abort_messages; }
    // How many busy-cursor requests are open.
    int inq_busy_depth() const { return m_busy; }

    int run_alert_panel(const KRVString& message, const KRVString& title, const KRVString& first,
                        const KRVString& second, const KRVString& third) override;
    int run_alert_panel_with_default(const KRVString& message, const KRVString& title,
                                     const KRVString& first, const KRVString& second,
                                     const KRVString& third, int default_answer) override;
    bool run_file_open_panel(const FilePanel& panel, std::vector<KRVString>& chosen) override;
    bool run_file_save_panel(const FilePanel& panel, KRVString& chosen) override;
    bool run_replace_panel(const KRVString& path, const KRVString& title) override;
    bool run_string_panel(const KRVString& title, const KRVString& prompt, const KRVString& initial,
                          KRVString& answer) override;
    void set_abort_panel_message(const KRVString& message) override;
    void set_busy_cursor(bool busy) override;
    bool run_print_dialog(PrintRequest& request) override;
    bool run_page_setup(PageSetup& setup) override;
    bool run_modal_dialog(KRVModalDialog& dialog) override;

  private:
    bool m_installed;
    KRVUIServices* m_previous = nullptr;
    std::deque<int> m_alerts;
    std::deque<std::optional<std::vector<KRVString>>> m_opens;
    std::deque<std::optional<KRVString>> m_saves;
    std::deque<std::optional<KRVString>> m_strings;
    std::deque<bool> m_prints;
    std::deque<bool> m_replaces;
    std::deque<std::optional<PageSetup>> m_page_setups;
    std::deque<DialogScript> m_dialogs;
    std::vector<Question> m_questions;
    std::vector<KRVString> m_abort_messages;
    int m_busy = 0;
};
