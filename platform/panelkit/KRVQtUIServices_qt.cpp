#include "platform/panelkit/KRVQtUIServices_qt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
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
#include <memory>

#include "platform/krvlib/KRVModalDialog.h"
#include "platform/panelkit/KRVApp_qt.h"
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

bool is_scene_panel(const KRVUIServices::FilePanel& panel) {
    for (const KRVString& ext : panel.extensions) {
        if (ext == "scene") {
            return true;
        }
    }
    return false;
}

QString start_path(const KRVUIServices::FilePanel& panel) {
    QString folder = to_q(panel.folder);
    const QString name = to_q(panel.name);
    if (folder.isEmpty()) {
        return name;
    }
    return name.isEmpty() ? folder : QDir(folder).filePath(name);
}

}  // namespace

KRVQtUIServices::KRVQtUIServices() = default;

KRVQtUIServices::~KRVQtUIServices() {
    while (m_busy > 0) {
        set_busy_cursor(false);
    }
    delete m_abort.data();
}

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
    box->setEscapeButton(last);
    return box;
}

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
    return box;
}

bool KRVQtUIServices::run_replace_panel(const KRVString& path, const KRVString& title) {
    std::unique_ptr<QMessageBox> box(make_replace_box(path, title, panel_parent()));
    box->exec();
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
    KRVUIServices::FilePanel m_panel;
};

}  // namespace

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

bool KRVQtUIServices::run_file_open_panel(const FilePanel& panel, std::vector<KRVString>& chosen) {
    chosen.clear();
    if (is_scene_panel(panel)) {
        KRVFolderDocumentDialog dialog(to_q(panel.title), "scene", panel.several, panel_parent());
        if (!panel.folder.is_null()) {
            dialog.set_folder(to_q(panel.folder));
        }
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
        for (const QString& path : dialog.inq_chosen_paths()) {
            chosen.push_back(from_q(path));
        }
        return !chosen.empty();
    }
    QFileDialog dialog(panel_parent(), to_q(panel.title), start_path(panel),
                       filter_for(panel.extensions));
    if (panel.content_check && !panel.extensions.empty()) {
        // Files without an extension are told by their content, which no
        // name pattern can do: every file reaches the panel's own rule.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setNameFilter("Files (*)");
        dialog.setProxyModel(new OfferedFilesFilter(panel, &dialog));
    }
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(panel.several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    for (const QString& path : dialog.selectedFiles()) {
        chosen.push_back(from_q(path));
    }
    return !chosen.empty();
}

bool KRVQtUIServices::run_file_save_panel(const FilePanel& panel, KRVString& chosen) {
    chosen = KRVString();
    QFileDialog dialog(panel_parent(), to_q(panel.title), start_path(panel),
                       filter_for(panel.extensions));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Whether to replace what is there is asked once the path is complete
    // (FileSavePanel adds the extension after this dialog), in our own words.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!panel.extensions.empty()) {
        dialog.setDefaultSuffix(to_q(panel.extensions.front()));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    chosen = from_q(dialog.selectedFiles().front());
    return !chosen.is_null();
}

bool KRVQtUIServices::run_string_panel(const KRVString& title, const KRVString& prompt,
                                       const KRVString& initial, KRVString& answer) {
    bool ok = false;
    const QString text = QInputDialog::getText(panel_parent(), to_q(title), to_q(prompt),
                                               QLineEdit::Normal, to_q(initial), &ok);
    answer = ok ? from_q(text) : KRVString();
    return ok;
}

void KRVQtUIServices::set_abort_panel_message(const KRVString& message) {
    if (message.is_null()) {
        if (m_abort != nullptr) {
            m_abort->hide();
        }
        return;
    }
    if (m_abort == nullptr) {
        m_abort = new QDialog(panel_parent());
        m_abort->setWindowTitle("Working");
        m_abort->setWindowModality(Qt::ApplicationModal);
        auto* label = new QLabel(m_abort);
        label->setObjectName("message");
        label->setMinimumWidth(320);
        auto* stop = new QPushButton("Stop", m_abort);
        stop->setObjectName("stop");
        QObject::connect(stop, &QPushButton::clicked, [] {
            MessageAbortPanel::inq_message_abort_panel()->set_user_abort(true);
        });
        auto* layout = new QVBoxLayout(m_abort);
        layout->addWidget(label);
        layout->addWidget(stop, 0, Qt::AlignRight);
    }
    m_abort->findChild<QLabel*>("message")->setText(to_q(message));
    m_abort->show();
    m_abort->raise();
}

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
    QPrinter* printer = KRVPrintHelper::inq_qt_print_helper()->inq_qprinter();
    QPrintDialog dialog(printer, panel_parent());
    dialog.setWindowTitle(to_q(request.title));
    dialog.setOption(QAbstractPrintDialog::PrintSelection, request.allow_selection);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, request.allow_page_range);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    request.copies = printer->copyCount();
    request.collate = printer->collateCopies();
    request.backend_printer = printer;
    return true;
}

bool KRVQtUIServices::run_page_setup(PageSetup& setup) {
    QPrinter* printer = setup.backend_printer != nullptr
                            ? static_cast<QPrinter*>(setup.backend_printer)
                            : KRVPrintHelper::inq_qt_print_helper()->inq_qprinter();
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
    const QRectF page = layout.fullRect(QPageLayout::Point);
    setup.width = page.width();
    setup.height = page.height();
    return true;
}

bool KRVQtUIServices::run_modal_dialog(KRVModalDialog& dialog) {
    return dialog.run_on_screen();
}
