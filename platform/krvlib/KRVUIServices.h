#pragma once
// KRVUIServices: the one interface through which every modal question of the
// suite reaches the user: alert panels, file open and save panels, string
// prompts, the abort panel's message, the busy cursor, the print and page
// set-up dialogs, and the programs' own modal dialogs (KRVModalDialog).
//
// Libraries without a user interface call it; the program decides what it
// does. Until a program installs its own, a headless implementation is in
// place: it prints each question on standard error and answers the default
// (the first button of an alert; "cancelled" for every panel and prompt;
// Cancel for the question whether to replace a file).
// Tests install KRVScriptedUIServices to answer from a script and to see what
// was asked. The graphical programs install the panel library's.

#include <functional>
#include <vector>

#include "platform/krvlib/KRVString.h"

class KRVModalDialog;

class KRVUIServices {
  public:
    // What a file panel asks for.
    struct FilePanel {
        KRVString title;
        // Extensions offered, without the dot ("scene", "lvl"); empty: any file.
        std::vector<KRVString> extensions;
        // Open panels only: whether several files may be chosen.
        bool several = false;
        // The folder and file name the panel starts with; empty: the panel's own.
        KRVString folder;
        KRVString name;
        // Open panels only: when set, a file whose name has no extension is
        // offered too when this answers true for its path (files told by
        // their content); without it such files are not offered.
        std::function<bool(const KRVString& path)> content_check;

        // Whether an open panel lists the file at path: any file when there
        // are no extensions; else a file whose extension is one of them (in
        // any case), or one without an extension that content_check accepts.
        bool offers(const KRVString& path) const;
    };

    // What the print dialog is asked for, and what the user chose.
    struct PrintRequest {
        KRVString title;
        bool allow_selection = false;   // offer "print the selection"
        bool allow_page_range = false;  // offer page numbers
        // Filled in by the dialog.
        int copies = 1;
        bool collate = true;
        // The backend's printer object, filled in by the dialog for the
        // printing code of the same backend; never touched by this library.
        void* backend_printer = nullptr;
    };

    // Paper codes of the page set-up; the printing service uses the same.
    static constexpr int paper_other = 0;  // a paper without a code: see width and height
    static constexpr int paper_letter = 1;
    static constexpr int paper_legal = 2;
    static constexpr int paper_a3 = 3;
    static constexpr int paper_a4 = 4;
    static constexpr int paper_a5 = 5;

    // What the page set-up dialog starts with, and what the user chose.
    struct PageSetup {
        KRVString title;
        int paper = paper_a4;
        int orientation = 0;  // 0 portrait, 1 landscape
        // The page in points (1/72 inch) as oriented: a landscape page is
        // wider than high. Filled in by the dialog for the chosen paper.
        double width = 595;
        double height = 842;
        // The backend's printer object the dialog works on (a QPrinter for
        // the panel library's services); null: the backend's own.
        void* backend_printer = nullptr;
    };

    KRVUIServices() = default;
    KRVUIServices(const KRVUIServices&) = delete;
    KRVUIServices& operator=(const KRVUIServices&) = delete;
    virtual ~KRVUIServices();

    // A modal alert with up to three buttons. first is never empty (callers
    // go through run_alert_panel, which supplies "OK"); an empty second or
    // third means no such button. Answers 1 for the first button, 0 for the
    // second, -1 for the third.
    virtual int run_alert_panel(const KRVString& message, const KRVString& title,
                                const KRVString& first, const KRVString& second,
                                const KRVString& third) = 0;
    // The same alert with the button that Enter chooses (and that a run
    // without a user interface answers) named by its answer: 1 the first,
    // 0 the second, -1 the third; another value, or a button that is not
    // there, means the first. Questions whose first button throws work
    // away name Cancel here, so that a reflex Enter keeps the work. Here:
    // run_alert_panel, for services that know no other default.
    virtual int run_alert_panel_with_default(const KRVString& message, const KRVString& title,
                                             const KRVString& first, const KRVString& second,
                                             const KRVString& third, int default_answer);
    // A modal file-open panel. True when the user chose; chosen then holds
    // the paths (one unless panel.several). False, with chosen empty, on cancel.
    virtual bool run_file_open_panel(const FilePanel& panel, std::vector<KRVString>& chosen) = 0;
    // A modal file-save panel. True with the chosen path; false on cancel.
    // It only chooses a path: whether a file already there may be replaced
    // is asked with run_replace_panel (panelkit's FileSavePanel does both).
    virtual bool run_file_save_panel(const FilePanel& panel, KRVString& chosen) = 0;
    // Asks whether the file at path, which exists, may be replaced:
    // replace_message(path) with the buttons Replace and Cancel, Cancel the
    // default (Enter or Escape, or no user interface, keeps the file). True
    // for Replace.
    virtual bool run_replace_panel(const KRVString& path, const KRVString& title) = 0;
    // A modal one-line text prompt starting with initial. True with the
    // answer; false on cancel.
    virtual bool run_string_panel(const KRVString& title, const KRVString& prompt,
                                  const KRVString& initial, KRVString& answer) = 0;
    // The message of the abort panel (the progress panel the user can
    // interrupt); an empty message hides the panel.
    virtual void set_abort_panel_message(const KRVString& message) = 0;
    // Shows or hides the busy cursor. Calls nest: the cursor stays busy until
    // every true has had its false.
    virtual void set_busy_cursor(bool busy) = 0;
    // A long run starts (an edit that will keep the program from answering
    // for a while): the busy cursor shows from now until
    // release_busy_until_idle, which the program calls once its windows have
    // caught up with what changed (the end of its idle pass), so the
    // redrawing after the run is covered too.
    void hold_busy_cursor_until_idle();
    // Ends every hold_busy_cursor_until_idle of these services.
    void release_busy_until_idle();
    // The print dialog. True when the user asked to print.
    virtual bool run_print_dialog(PrintRequest& request) = 0;
    // The page set-up dialog, starting from setup's paper and orientation.
    // True when the user confirmed: setup then holds the chosen paper code
    // (paper_other for a paper without one), orientation, and the page's
    // width and height in points as oriented. False, setup untouched, on
    // cancel. Here: cancelled, for services without such a dialog.
    virtual bool run_page_setup(PageSetup& setup);
    // A program's own modal dialog (see KRVModalDialog). True when it ended
    // with OK. Here: cancelled at once (finish(false)), never shown.
    virtual bool run_modal_dialog(KRVModalDialog& dialog);

    // The answer a default names, made sound: default_answer when its
    // button is there (second or third label not empty), else 1.
    static int default_answer_of(const KRVString& second, const KRVString& third,
                                 int default_answer);
    // The width and height in points of a paper code in an orientation
    // (0 portrait, 1 landscape); an unknown code is A4.
    static void page_size_in_points(int paper, int orientation, double& width, double& height);
    // "<file name> already exists. Do you want to replace it?", with the
    // last component of path as the file name.
    static KRVString replace_message(const KRVString& path);

    // The services in use; never null.
    static KRVUIServices* inq_ui_services();
    // Installs services (not owned; they must outlive their installation) and
    // answers the ones installed before (null when that was the headless
    // default). Installing null puts the headless default back.
    static KRVUIServices* set_ui_services(KRVUIServices* services);

  private:
    int m_idle_holds = 0;
};

// An alert through the installed services. A null or empty title becomes
// "Alert" and a null or empty first label "OK"; null or empty second and third
// labels mean no such button. Answers 1 for the first button, 0 for the
// second, -1 for the third.
int run_alert_panel(const char* message, const char* title = nullptr, const char* first = nullptr,
                    const char* second = nullptr, const char* third = nullptr);
// The same with the default button named by its answer (see
// KRVUIServices::run_alert_panel_with_default).
int run_alert_panel_with_default(int default_answer, const char* message, const char* title,
                                 const char* first, const char* second,
                                 const char* third = nullptr);
