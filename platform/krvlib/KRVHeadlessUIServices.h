#pragma once
// KRVHeadlessUIServices: the user-interface services of a program with no
// windows (the command-line renderer, tests, start-up before a window
// exists). Every question is printed on the error text stream and answered
// with its default: the first button of an alert (or the one the caller
// names as its default), "cancelled" for file panels, prompts and the print
// dialog, Cancel when asked whether to replace a file; the page set-up and
// the programs' own dialogs are cancelled. Abort-panel messages
// are printed; the busy cursor does nothing.

#include "platform/krvlib/KRVUIServices.h"

class KRVHeadlessUIServices : public KRVUIServices {
  public:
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
};
