/*
 * Stands in for a user at programs without windows: each request is turned into text by
 * print_line, and an answer is returned at once, so no call waits for input. Apart from the
 * alerts, the requests that return an answer get false, and the file and string panels also empty
 * their result, so a value left from an earlier call cannot pass for a choice. No state is kept
 * between calls.
 */
#include "platform/krvlib/KRVHeadlessUIServices.h"

#include <string>

#include "platform/krvlib/KRVModalDialog.h"
#include "platform/krvlib/KRVTextOStream.h"

namespace {

// One line per question: "<title>: <text>", with the text's own trailing
// newline not doubled.
void print_line(const KRVString& title, const std::string& text) {
    // The line is put together first and written in one go. "Save" and "Done\n" give "Save: Done"
    // with one newline.
    std::string line;
    if (!title.is_null()) {
        line = title.str() + ": ";
    }
    line += text;
    // The empty test must come first, since back() may not be called on an empty string; no title
    // and no text give a blank line.
    if (line.empty() || line.back() != '\n') {
        line += '\n';
    }
    cerrp << line;
}

}  // namespace

int KRVHeadlessUIServices::run_alert_panel(const KRVString& message, const KRVString& title,
                                           const KRVString&, const KRVString&, const KRVString&) {
    print_line(title, message.str());
    // Buttons count from 1, so this is the first one.
    return 1;
}

int KRVHeadlessUIServices::run_alert_panel_with_default(const KRVString& message,
                                                        const KRVString& title, const KRVString&,
                                                        const KRVString& second,
                                                        const KRVString& third,
                                                        int default_answer) {
    print_line(title, message.str());
    return default_answer_of(second, third, default_answer);
}

bool KRVHeadlessUIServices::run_file_open_panel(const FilePanel& panel,
                                                std::vector<KRVString>& chosen) {
    // Emptied before the refusal, so a caller that looks only at the list also finds nothing
    // chosen.
    chosen.clear();
    print_line(panel.title, "no file chosen (no user interface)");
    return false;
}

bool KRVHeadlessUIServices::run_file_save_panel(const FilePanel& panel, KRVString& chosen) {
    chosen = KRVString();
    print_line(panel.title, "no file chosen (no user interface)");
    return false;
}

bool KRVHeadlessUIServices::run_replace_panel(const KRVString& path, const KRVString& title) {
    // The outcome is added to the question, so the log shows that the existing file was kept.
    print_line(title, replace_message(path).str() + " (not replaced: no user interface)");
    return false;
}

bool KRVHeadlessUIServices::run_string_panel(const KRVString& title, const KRVString& prompt,
                                             const KRVString&, KRVString& answer) {
    answer = KRVString();
    print_line(title, prompt.str() + " (no answer: no user interface)");
    return false;
}

void KRVHeadlessUIServices::set_abort_panel_message(const KRVString& message) {
    // A null message prints nothing, not even a blank line.
    if (!message.is_null()) {
        print_line(KRVString(), message.str());
    }
}

void KRVHeadlessUIServices::set_busy_cursor(bool) {}

bool KRVHeadlessUIServices::run_print_dialog(PrintRequest& request) {
    print_line(request.title, "not printed (no user interface)");
    return false;
}

bool KRVHeadlessUIServices::run_page_setup(PageSetup& setup) {
    print_line(setup.title, "page set-up cancelled (no user interface)");
    return false;
}

bool KRVHeadlessUIServices::run_modal_dialog(KRVModalDialog& dialog) {
    print_line(dialog.inq_title(), "cancelled (no user interface)");
    // The dialog is told of the cancel itself, besides the false that goes to the caller.
    dialog.finish(false);
    return false;
}
