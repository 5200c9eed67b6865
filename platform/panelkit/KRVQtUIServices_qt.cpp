/*
 * Puts the program's requests for alerts, file choices, text input, printing and progress on
 * screen as Qt dialogs. Most calls follow one path: build a dialog over the main frame, widen it
 * for its title, run it modally, then turn the result back into framework strings and codes. The
 * abort panel and the busy cursor are different, since they stay up between calls and keep their
 * state in members. Printing shares the QPrinter of KRVPrintHelper, so what the user picks in a
 * dialog here is what a later job prints with.
 */
#include "platform/panelkit/KRVQtUIServices_qt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "platform/krvlib/KRVModalDialog.h"
#include "platform/panelkit/FilePanelFolders.h"
#include "platform/panelkit/KRVApp_qt.h"
#include "platform/panelkit/KRVFileDialog_qt.h"
#include "platform/panelkit/KRVFolderDocumentDialog_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/panelkit/KRVPrintHelper_qt.h"
#include "platform/panelkit/MessageAbortPanel.h"

namespace {

QString to_q(const KRVString& s) {
    return QString::fromUtf8(s.c_str());
}

KRVString from_q(const QString& s) {
    return KRVString(s.toUtf8().toStdString());
}

// Null when there is no application object; the dialogs then open as windows of their own, without
// a parent.
QWidget* panel_parent() {
    KRVApp* app = KRVApp::inq_app();
    return app != nullptr ? static_cast<QWidget*>(app->inq_main_frame()) : nullptr;
}

QPageSize::PageSizeId page_size_id(int paper) {
    switch (paper) {
        case KRVUIServices::paper_letter:
            return QPageSize::Letter;
        case KRVUIServices::paper_legal:
            return QPageSize::Legal;
        case KRVUIServices::paper_a3:
            return QPageSize::A3;
        case KRVUIServices::paper_a5:
            return QPageSize::A5;
        default:
            return QPageSize::A4;
    }
}

// Unlike page_size_id, which falls back on A4, an unlisted size becomes paper_other.
// run_page_setup takes that code as a request to leave the printer's size alone, so a custom paper
// survives being passed in again.
int paper_for(QPageSize::PageSizeId id) {
    switch (id) {
        case QPageSize::Letter:
            return KRVUIServices::paper_letter;
        case QPageSize::Legal:
            return KRVUIServices::paper_legal;
        case QPageSize::A3:
            return KRVUIServices::paper_a3;
        case QPageSize::A4:
            return KRVUIServices::paper_a4;
        case QPageSize::A5:
            return KRVUIServices::paper_a5;
        default:
            return KRVUIServices::paper_other;
    }
}

QStringList extensions_of(const KRVUIServices::FilePanel& panel) {
    QStringList extensions;
    for (const KRVString& ext : panel.extensions) {
        extensions << to_q(ext);
    }
    return extensions;
}

// Where the panel starts (FilePanelFolders), with the caller's name chosen.
QString start_path(const KRVUIServices::FilePanel& panel) {
    const QString folder = to_q(FilePanelFolders::start_folder(panel));
    const QString name = to_q(panel.name);
    // Without a folder the bare name is the whole path. Otherwise they are joined, so that "/work"
    // and "a.txt" give "/work/a.txt"; filePath returns a name that is already absolute unchanged.
    if (folder.isEmpty()) {
        return name;
    }
    return name.isEmpty() ? folder : QDir(folder).filePath(name);
}

// Keeps a dialog as wide as its title needs once its layout is made.
class TitleFitter : public QObject {
  public:
    // The dialog is the parent, so the fitter is deleted along with it and nobody needs to keep
    // the pointer.
    TitleFitter(QDialog* dialog, int width) : QObject(dialog), m_width(width) {
        dialog->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog != nullptr && event->type() == QEvent::Show) {
            if (QLayout* layout = dialog->layout()) {
                const QMargins m = layout->contentsMargins();
                auto* box = qobject_cast<QBoxLayout*>(layout);
                // A strut sets the least width of a vertical box, and the margins come on top of
                // it: for a width of 400 with side margins of 11 it is 378. m_strut keeps a dialog
                // that is shown again from getting a second one.
                if (box != nullptr && !m_strut &&
                    (box->direction() == QBoxLayout::TopToBottom ||
                     box->direction() == QBoxLayout::BottomToTop)) {
                    box->addStrut(m_width - m.left() - m.right());
                    m_strut = true;
                }
                layout->activate();
            }
            // Catches dialogs whose layout is no vertical box, or which have no layout at all.
            if (dialog->width() < m_width) {
                dialog->resize(m_width, dialog->height());
            }
        }
        // The event is only watched; answering true would keep the dialog from handling its own
        // show event.
        return false;
    }

  private:
    int m_width;
    bool m_strut = false;
};

}  // namespace

KRVQtUIServices::KRVQtUIServices() = default;

// Estimates the pixels a title needs in the window frame: a title 200 pixels wide in the bold face
// asks for 350.
int KRVQtUIServices::inq_title_width(const QString& title) {
    // Window managers draw titles in a bold face of about the title-bar
    // font, beside an icon and up to three buttons.
    constexpr int k_decoration = 150;
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + k_decoration;
}

// Reads the title once, so it has to be set before this call; a title changed later is not
// followed.
void KRVQtUIServices::fit_title(QDialog* dialog) {
    if (dialog == nullptr) {
        return;
    }
    const int width = inq_title_width(dialog->windowTitle());
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        // A message box sizes itself from its contents when shown: a strut
        // in its grid makes the contents as wide as the title needs.
        if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
            // The spacer goes into a new last row across all columns, so it widens the box without
            // moving what is already there. It adds no height, and the margins are taken off
            // because the layout adds them again.
            const QMargins m = grid->contentsMargins();
            grid->addItem(new QSpacerItem(width - m.left() - m.right(), 0, QSizePolicy::Fixed,
                                          QSizePolicy::Minimum),
                          grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
        }
        return;
    }
    // Only ever raises the minimum, so a dialog that already asks for more width keeps it.
    dialog->setMinimumWidth(std::max(dialog->minimumWidth(), width));
    // Dialogs that build their layout when shown (input dialogs) take
    // their minimum from it: the width is asked for again once shown.
    new TitleFitter(dialog, width);
}

// Calls to set_busy_cursor(true) that were not matched are unwound here, so the wait cursor does
// not outlive the services.
KRVQtUIServices::~KRVQtUIServices() {
    while (m_busy > 0) {
        set_busy_cursor(false);
    }
    delete m_abort.data();
}

// Builds the box without running it; the caller owns it. The object names "first", "second" and
// "third" are what answer_for reads, so both must change together. default_answer uses the same
// codes as the result: 1, 0 and -1 for the three buttons. When it names a button that is not
// there, the first one stays the default.
QMessageBox* KRVQtUIServices::make_alert_box(const KRVString& message, const KRVString& title,
                                             const KRVString& first, const KRVString& second,
                                             const KRVString& third, QWidget* parent,
                                             int default_answer) {
    auto* box = new QMessageBox(parent);
    box->setWindowTitle(to_q(title));
    box->setText(to_q(message));
    box->setIcon(QMessageBox::NoIcon);
    QPushButton* b1 =
        box->addButton(to_q(first.is_null() ? KRVString("OK") : first), QMessageBox::AcceptRole);
    b1->setObjectName("first");
    QPushButton* last = b1;
    QPushButton* chosen = b1;
    if (!second.is_null()) {
        last = box->addButton(to_q(second), QMessageBox::RejectRole);
        last->setObjectName("second");
        chosen = default_answer == 0 ? last : chosen;
    }
    if (!third.is_null()) {
        last = box->addButton(to_q(third), QMessageBox::DestructiveRole);
        last->setObjectName("third");
        chosen = default_answer == -1 ? last : chosen;
    }
    box->setDefaultButton(chosen);
    // Escape presses the last button added. With three buttons it therefore answers -1, with two
    // 0, and with a lone OK button 1.
    box->setEscapeButton(last);
    fit_title(box);
    return box;
}

// Tells buttons apart by object name, since their texts come from the caller. No clicked button
// gives -1, the same answer as the third button.
int KRVQtUIServices::answer_for(QMessageBox* box, QAbstractButton* clicked) {
    if (box == nullptr || clicked == nullptr) {
        return -1;
    }
    if (clicked->objectName() == "first") {
        return 1;
    }
    if (clicked->objectName() == "second") {
        return 0;
    }
    return -1;
}

int KRVQtUIServices::run_alert_panel(const KRVString& message, const KRVString& title,
                                     const KRVString& first, const KRVString& second,
                                     const KRVString& third) {
    std::unique_ptr<QMessageBox> box(
        make_alert_box(message, title, first, second, third, panel_parent()));
    box->exec();
    // The clicked button belongs to the box, so the answer has to be worked out while the box
    // still exists.
    return answer_for(box.get(), box->clickedButton());
}

int KRVQtUIServices::run_alert_panel_with_default(const KRVString& message, const KRVString& title,
                                                  const KRVString& first, const KRVString& second,
                                                  const KRVString& third, int default_answer) {
    std::unique_ptr<QMessageBox> box(
        make_alert_box(message, title, first, second, third, panel_parent(), default_answer));
    box->exec();
    return answer_for(box.get(), box->clickedButton());
}

QMessageBox* KRVQtUIServices::make_replace_box(const KRVString& path, const KRVString& title,
                                               QWidget* parent) {
    auto* box = new QMessageBox(parent);
    box->setWindowTitle(to_q(title.is_null() ? KRVString("Save") : title));
    box->setText(to_q(replace_message(path)));
    box->setIcon(QMessageBox::Warning);
    QPushButton* replace = box->addButton("Replace", QMessageBox::DestructiveRole);
    replace->setObjectName("replace");
    QPushButton* cancel = box->addButton("Cancel", QMessageBox::RejectRole);
    cancel->setObjectName("cancel");
    // Enter must never destroy a file by accident.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    fit_title(box);
    return box;
}

bool KRVQtUIServices::run_replace_panel(const KRVString& path, const KRVString& title) {
    std::unique_ptr<QMessageBox> box(make_replace_box(path, title, panel_parent()));
    box->exec();
    // Cancel, Escape and a closed window all count as no: the answer is true only for the Replace
    // button itself.
    return box->clickedButton() != nullptr && box->clickedButton()->objectName() == "replace";
}

namespace {

// The files an open panel offers (KRVUIServices::FilePanel::offers), and
// every folder.
class OfferedFilesFilter : public QSortFilterProxyModel {
  public:
    OfferedFilesFilter(const KRVUIServices::FilePanel& panel, QObject* parent)
        : QSortFilterProxyModel(parent), m_panel(panel) {}

  protected:
    // Folders pass whatever their name, since the user has to be able to walk through them to
    // reach a file. With a source other than a QFileSystemModel there is no path to test, so each
    // row is let through.
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (files == nullptr) {
            return true;
        }
        const QModelIndex index = files->index(row, 0, parent);
        return files->isDir(index) ||
               m_panel.offers(KRVString(files->filePath(index).toUtf8().toStdString()));
    }

  private:
    // Held by value, so the rule does not depend on how long the caller's panel lives.
    KRVUIServices::FilePanel m_panel;
};

}  // namespace

// Builds Qt's filter text: "txt" and "log" give "Files (*.txt *.log)". The dot is added here, so
// extensions come without one.
QString KRVQtUIServices::filter_for(const std::vector<KRVString>& extensions) {
    if (extensions.empty()) {
        return "All files (*)";
    }
    QStringList patterns;
    for (const KRVString& ext : extensions) {
        patterns << "*." + to_q(ext);
    }
    return "Files (" + patterns.join(' ') + ")";
}

// Runs one of two dialogs, depending on whether the extensions stand for folders or plain files.
// chosen is emptied first, so after a cancel it holds nothing from an earlier call.
bool KRVQtUIServices::run_file_open_panel(const FilePanel& panel, std::vector<KRVString>& chosen) {
    chosen.clear();
    // Levels, models and scenes are folders: a file dialog would go into
    // them instead of choosing them.
    const QStringList extensions = extensions_of(panel);
    if (KRVFolderDocumentDialog::chooses_folders(extensions)) {
        KRVFolderDocumentDialog dialog(to_q(panel.title), extensions, panel.several,
                                       panel_parent());
        fit_title(&dialog);
        KRVString inside;
        dialog.set_folder(to_q(FilePanelFolders::start_folder(panel, &inside)));
        // The caller's own name goes before the one that start_folder reports through inside.
        if (!panel.name.is_null()) {
            dialog.select_names({to_q(panel.name)});
        } else if (!inside.is_null()) {
            dialog.select_names({to_q(inside)});
        }
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
        for (const QString& path : dialog.inq_chosen_paths()) {
            chosen.push_back(from_q(path));
        }
        // The first path alone is remembered as the place for the next panel; an accepted dialog
        // that yields no path counts as a cancel.
        if (!chosen.empty()) {
            FilePanelFolders::remember(panel, chosen.front());
        }
        return !chosen.empty();
    }
    KRVFileDialog dialog(panel_parent(), to_q(panel.title), start_path(panel),
                         filter_for(panel.extensions));
    if (panel.content_check && !panel.extensions.empty()) {
        // Files without an extension are told by their content, which no
        // name pattern can do: every file reaches the panel's own rule.
        dialog.setNameFilter("Files (*)");
        // Made a child of the dialog, which then deletes it.
        dialog.setProxyModel(new OfferedFilesFilter(panel, &dialog));
    }
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    fit_title(&dialog);
    dialog.setFileMode(panel.several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    for (const QString& path : dialog.inq_chosen()) {
        chosen.push_back(from_q(path));
    }
    if (!chosen.empty()) {
        FilePanelFolders::remember(panel, chosen.front());
    }
    return !chosen.empty();
}

// Returns the path only; nothing is written or replaced here. chosen is null after a cancel.
bool KRVQtUIServices::run_file_save_panel(const FilePanel& panel, KRVString& chosen) {
    chosen = KRVString();
    KRVFileDialog dialog(panel_parent(), to_q(panel.title), start_path(panel),
                         filter_for(panel.extensions));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    fit_title(&dialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A scene, level, model or sequence already there is chosen whole, so
    // the program's own question about replacing it comes.
    dialog.set_saved_extensions(extensions_of(panel));
    // Whether to replace what is there is asked once the path is complete
    // (FileSavePanel adds the extension after this dialog), in our own words.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // The first extension is the one Qt adds to a name typed without a suffix: with "txt" in
    // front, "report" becomes "report.txt".
    if (!panel.extensions.empty()) {
        dialog.setDefaultSuffix(to_q(panel.extensions.front()));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.inq_chosen().isEmpty()) {
        return false;
    }
    chosen = from_q(dialog.inq_chosen().front());
    FilePanelFolders::remember(panel, chosen);
    return !chosen.is_null();
}

bool KRVQtUIServices::run_string_panel(const KRVString& title, const KRVString& prompt,
                                       const KRVString& initial, KRVString& answer) {
    QInputDialog dialog(panel_parent());
    dialog.setWindowTitle(to_q(title));
    dialog.setLabelText(to_q(prompt));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(to_q(initial));
    fit_title(&dialog);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // A cancel clears answer, but accepting an empty field also gives an empty string, so the
    // return value is what tells the two apart.
    answer = ok ? from_q(dialog.textValue()) : KRVString();
    return ok;
}

// Drives a single panel through its life: the first message builds it, later ones change its text,
// and a null message takes it down. It is shown without an event loop of its own, so the call
// returns at once and the work goes on.
void KRVQtUIServices::set_abort_panel_message(const KRVString& message) {
    if (message.is_null()) {
        if (m_abort != nullptr) {
            // The panel goes with its window. It is often up for a moment
            // only, and the window system may hand it the keyboard just as
            // it is hidden: a hidden panel that lived on would then keep
            // every key until a menu or another window took them back. The
            // window that had the keyboard before it gets it again; when
            // none had, or that one has gone since (a panel just closed, the
            // window system's word that the keyboard came back from it
            // handed on to this one, which never took it), the window the
            // panel sat over.
            m_abort->hide();
            // Copied into the lambda because the member may name another window by the time the
            // lambda runs. As a QPointer it turns null if that window is deleted meanwhile.
            QPointer<QWidget> before = m_before_abort;
            QObject::connect(
                m_abort, &QObject::destroyed, qApp,
                [before] {
                    QWidget* back =
                        before != nullptr && before->isVisible() ? before.data() : panel_parent();
                    QWidget* active = QApplication::activeWindow();
                    // Another visible window that is already active keeps the keyboard; activation
                    // is only handed back when nobody visible has it.
                    if (back != nullptr && back->isVisible() &&
                        (active == nullptr || !active->isVisible())) {
                        back->activateWindow();
                        QApplication::setActiveWindow(back);
                    }
                },
                Qt::QueuedConnection);
            // Deleted later, not at once, because this call may come from inside one of the
            // panel's own events. Clearing m_abort right away lets the next message build a new
            // panel without waiting for that.
            m_abort->deleteLater();
            m_abort = nullptr;
        }
        return;
    }
    if (m_abort == nullptr) {
        // Taken before the panel exists, since showing the panel can make it the active window
        // itself.
        m_before_abort = QApplication::activeWindow();
        m_abort = new QDialog(panel_parent());
        m_abort->setWindowTitle("Working");
        m_abort->setWindowModality(Qt::ApplicationModal);
        auto* label = new QLabel(m_abort);
        label->setObjectName("message");
        label->setMinimumWidth(320);
        auto* stop = new QPushButton("Stop", m_abort);
        stop->setObjectName("stop");
        // Stop only sets the abort flag; the panel stays up until a null message arrives.
        QObject::connect(stop, &QPushButton::clicked, [] {
            MessageAbortPanel::inq_message_abort_panel()->set_user_abort(true);
        });
        auto* layout = new QVBoxLayout(m_abort);
        layout->addWidget(label);
        layout->addWidget(stop, 0, Qt::AlignRight);
    }
    m_abort->findChild<QLabel*>("message")->setText(to_q(message));
    // Closing a QDialog merely hides it, so this also brings back a panel the user closed while
    // the work went on.
    m_abort->show();
    m_abort->raise();
}

// Counts nested calls, so only the outermost pair touches Qt's stack of override cursors: for
// true, true, false, false the cursor is set by the first call and restored by the fourth. A false
// with nothing open is ignored, so the count does not fall below zero.
void KRVQtUIServices::set_busy_cursor(bool busy) {
    if (busy) {
        if (m_busy++ == 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        }
    } else if (m_busy > 0) {
        if (--m_busy == 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::restoreOverrideCursor();
        }
    }
}

bool KRVQtUIServices::run_print_dialog(PrintRequest& request) {
    // The dialog works directly on the print helper's own printer, so the chosen printer and its
    // settings are already in place when the job begins.
    QPrinter* printer = KRVPrintHelper::inq_qt_print_helper()->inq_qprinter();
    QPrintDialog dialog(printer, panel_parent());
    dialog.setWindowTitle(to_q(request.title));
    dialog.setOption(QAbstractPrintDialog::PrintSelection, request.allow_selection);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, request.allow_page_range);
    // Printing into a PDF file is always offered: on a machine without a
    // printer it is the only way to print.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    request.copies = printer->copyCount();
    request.collate = printer->collateCopies();
    // Borrowed: the print helper keeps ownership of the printer. run_page_setup accepts this same
    // pointer to work on the printer chosen here.
    request.backend_printer = printer;
    // Passed on in both cases: a null name when the output is no PDF replaces the file of an
    // earlier dialog.
    KRVPrintHelper::inq_qt_print_helper()->set_dialog_file(
        printer->outputFormat() == QPrinter::PdfFormat ? from_q(printer->outputFileName())
                                                       : KRVString());
    return true;
}

bool KRVQtUIServices::run_page_setup(PageSetup& setup) {
    QPrinter* printer = setup.backend_printer != nullptr
                            ? static_cast<QPrinter*>(setup.backend_printer)
                            : KRVPrintHelper::inq_qt_print_helper()->inq_qprinter();
    // The settings go onto the printer before the dialog is made, so that it opens showing them.
    // They stay on the printer after a cancel, while setup itself is left as it was.
    if (setup.paper != paper_other) {
        printer->setPageSize(QPageSize(page_size_id(setup.paper)));
    }
    printer->setPageOrientation(setup.orientation == 1 ? QPageLayout::Landscape
                                                       : QPageLayout::Portrait);
    QPageSetupDialog dialog(printer, panel_parent());
    if (!setup.title.is_null()) {
        dialog.setWindowTitle(to_q(setup.title));
    }
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    const QPageLayout layout = printer->pageLayout();
    setup.paper = paper_for(layout.pageSize().id());
    setup.orientation = layout.orientation() == QPageLayout::Landscape ? 1 : 0;
    // Size in points with the orientation applied and the margins included: A4 gives 595 by 842
    // upright and 842 by 595 in landscape.
    const QRectF page = layout.fullRect(QPageLayout::Point);
    setup.width = page.width();
    setup.height = page.height();
    return true;
}

bool KRVQtUIServices::run_modal_dialog(KRVModalDialog& dialog) {
    return dialog.run_on_screen();
}
