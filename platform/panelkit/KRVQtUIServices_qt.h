#pragma once
// KRVQtUIServices: the user-interface services of the windowed programs.
//
// - Alerts are message boxes with the given buttons; the first answers 1,
//   the second 0, the third -1. Escape answers the last button given.
// - File panels are file dialogs offering exactly the given extensions.
//   The save dialog only chooses a path; the question whether to replace a
//   file is a message box of its own (Replace, and Cancel as the default).
//   Scenes, levels and colour models ("scene", "lvl", "crm") are folders:
//   a panel for those types chooses them whole, by click, double-click or
//   typed path, in KRVFolderDocumentDialog, several at a time when asked.
//   A save panel is KRVFileDialog: one saving such documents (or a tiff
//   sequence, "seq") chooses an existing folder of its kind whole, however
//   it is named, so the program's question about replacing it follows.
//   A panel starts where FilePanelFolders says (where that kind of file was
//   last opened or saved), and a confirmed one remembers the folder chosen.
// - The string prompt is a one-line input dialog.
// - The abort panel is a small window with the message and a Stop button
//   that sets the user-abort flag of the message abort panel; while it is up
//   it blocks input to the other windows. Hidden, it goes, and the window
//   that had the keyboard before has it again.
// - The busy cursor is the wait cursor; calls nest.
// - The print dialog works on the printing service's printer and hands that
//   printer back (PrintRequest::backend_printer, a QPrinter). It always
//   offers printing into a PDF file; that choice is recorded as the
//   printing service's dialog file (KRVPrintHelper_PBC::inq_dialog_file).
// - The page set-up is QPageSetupDialog on the given printer (a QPrinter),
//   or the printing service's; it starts from the given paper and
//   orientation, which it sets on that printer.
// - A program's own dialog (KRVModalDialog) is shown and waited for.
//
// Every panel is modal and parented to the main frame when there is one,
// and wide enough for its whole title to show.

#include <QDialog>
#include <QPointer>
#include <QString>

#include "platform/krvlib/KRVUIServices.h"

class QAbstractButton;
class QMessageBox;
class QWidget;

class KRVQtUIServices : public KRVUIServices {
  public:
    KRVQtUIServices();
    ~KRVQtUIServices() override;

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

    // The alert box run_alert_panel shows, not yet shown (caller owns it),
    // with the button of default_answer (1, 0 or -1) as its default, and
    // the answer for the button clicked in it (-1 for a button not of the
    // alert, as for the third).
    static QMessageBox* make_alert_box(const KRVString& message, const KRVString& title,
                                       const KRVString& first, const KRVString& second,
                                       const KRVString& third, QWidget* parent = nullptr,
                                       int default_answer = 1);
    static int answer_for(QMessageBox* box, QAbstractButton* clicked);
    // The box run_replace_panel shows, not yet shown (caller owns it): the
    // buttons "replace" and "cancel" (object names), Cancel the default and
    // the Escape button.
    static QMessageBox* make_replace_box(const KRVString& path, const KRVString& title,
                                         QWidget* parent = nullptr);
    // The file-name filter of a file dialog for the extensions.
    static QString filter_for(const std::vector<KRVString>& extensions);
    // The width a window needs for its whole title to show in a title bar
    // (the text in the title-bar font, with room for the bar's icon and
    // buttons), and making a dialog at least that wide. Every panel here
    // is fitted so; a program's own dialogs call fit_title themselves.
    static int inq_title_width(const QString& title);
    static void fit_title(QDialog* dialog);

    // The abort panel window while it is up (it is made when it comes and
    // goes when it is hidden); null while none is up.
    QDialog* inq_abort_dialog() const { return m_abort; }
    int inq_busy_depth() const { return m_busy; }

  private:
    // Parented to the main frame, so it may go before the services do.
    QPointer<QDialog> m_abort;
    // The window active when the abort panel came up.
    QPointer<QWidget> m_before_abort;
    int m_busy = 0;
};
