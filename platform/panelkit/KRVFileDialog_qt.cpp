#include "platform/panelkit/KRVFileDialog_qt.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// The widgets of Qt's own file dialog, by the names its layout gives them.
const char* const k_file_name_field = "fileNameEdit";
const char* const k_list_view = "listView";
const char* const k_tree_view = "treeView";
const char* const k_buttons = "buttonBox";

}  // namespace

KRVFileDialog::KRVFileDialog(QWidget* parent, const QString& title, const QString& start,
                             const QString& filter)
    : QFileDialog(parent, title, start, filter) {
    // The rules below need the dialog's own widgets; a desktop's dialog
    // would also differ from one machine to the next.
    setOption(QFileDialog::DontUseNativeDialog, true);
    m_list_view = findChild<QAbstractItemView*>(k_list_view);
    m_tree_view = findChild<QAbstractItemView*>(k_tree_view);
    for (QAbstractItemView* view : {m_list_view, m_tree_view}) {
        if (view != nullptr) {
            view->installEventFilter(this);
            view->viewport()->installEventFilter(this);
        }
    }
    if (auto* field = findChild<QLineEdit*>(k_file_name_field)) {
        if (QCompleter* completer = field->completer()) {
            // Filters run newest first: this one sees a press before the
            // completer's own, which would close the list and drop it.
            m_completion_list = completer->popup();
            m_completion_list->installEventFilter(this);
            // Qt hands a press that closed a popup on by itself on some
            // window systems only; here it is always handed on, once.
            m_completion_list->setAttribute(Qt::WA_NoMouseReplay);
        }
        connect(field, &QLineEdit::textChanged, this, &KRVFileDialog::relabel_accept);
        connect(field, &QLineEdit::textEdited, this, [this] { m_typed_last = true; });
        if (QCompleter* completer = field->completer()) {
            connect(completer, qOverload<const QString&>(&QCompleter::activated), this,
                    [this] { m_typed_last = true; });
        }
    }
    if (m_list_view != nullptr && m_list_view->selectionModel() != nullptr) {
        connect(m_list_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &KRVFileDialog::relabel_accept);
        connect(m_list_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &KRVFileDialog::relabel_accept);
    }
    connect(this, &QFileDialog::directoryEntered, this, &KRVFileDialog::relabel_accept);
}

KRVFileDialog::~KRVFileDialog() = default;

const QStringList& KRVFileDialog::folder_save_extensions() {
    static const QStringList extensions{"scene", "lvl", "crm", "seq"};
    return extensions;
}

void KRVFileDialog::set_saved_extensions(const QStringList& extensions) {
    m_folder_kinds.clear();
    for (const QString& ext : extensions) {
        if (folder_save_extensions().contains(ext, Qt::CaseInsensitive)) {
            m_folder_kinds << ext;
        }
    }
    relabel_accept();
}

bool KRVFileDialog::is_saved_folder(const QString& path) const {
    if (acceptMode() != QFileDialog::AcceptSave || m_folder_kinds.isEmpty() || path.isEmpty()) {
        return false;
    }
    const QFileInfo info(QDir::cleanPath(path));
    if (!info.isDir()) {
        return false;
    }
    const QString name = info.fileName();
    for (const QString& ext : m_folder_kinds) {
        if (name.size() > ext.size() + 1 && name.endsWith("." + ext, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

QStringList KRVFileDialog::inq_chosen() const {
    return m_chosen_folder.isEmpty() ? selectedFiles() : QStringList{m_chosen_folder};
}

QWidget* KRVFileDialog::inq_completion_list() const {
    return m_completion_list;
}

void KRVFileDialog::accept() {
    // Save, Return in the name field and the list's own activation all end
    // here: what they name is a folder of a saved kind, a folder to go
    // into, or Qt's business.
    if (acceptMode() == QFileDialog::AcceptSave) {
        if (typed_last() && m_list_view != nullptr && m_list_view->selectionModel() != nullptr) {
            // Qt's own accept would also read a selection the typing left
            // behind before the text typed.
            m_list_view->selectionModel()->clearSelection();
        }
        const QString named = named_path();
        if (is_saved_folder(named)) {
            choose_folder(named);
            return;
        }
        if (QFileInfo(named).isDir()) {
            // Qt reads a typed name without a dot against the program's
            // current folder, not the one shown, and would save
            // "plain.<ext>" where the user typed the folder "plain".
            setDirectory(named);
            if (auto* field = findChild<QLineEdit*>(k_file_name_field)) {
                field->clear();
            }
            // The list of the folder left would otherwise stay open over
            // the buttons, listing the new folder's entries unasked.
            if (m_completion_list != nullptr) {
                m_completion_list->hide();
            }
            return;
        }
    }
    m_chosen_folder.clear();
    QFileDialog::accept();
}

bool KRVFileDialog::typed_last() const {
    const auto* field = findChild<QLineEdit*>(k_file_name_field);
    return m_typed_last && field != nullptr && !field->text().trimmed().isEmpty();
}

QString KRVFileDialog::named_path() const {
    // The entries selected in the list, else the text typed; but text the
    // user typed after working the list is what is meant. Qt selects in
    // the list what each stage of the typing names ("../" selects the
    // folder above) and leaves such a selection behind when the field
    // lost the keyboard for a moment, as it can while the completion list
    // opens.
    QItemSelectionModel* selection =
        m_list_view != nullptr ? m_list_view->selectionModel() : nullptr;
    if (!typed_last() && selection != nullptr && selection->hasSelection()) {
        const QStringList files = selectedFiles();
        return files.size() == 1 ? QDir::cleanPath(files.front()) : QString();
    }
    auto* field = findChild<QLineEdit*>(k_file_name_field);
    QString typed = field != nullptr ? field->text().trimmed() : QString();
    if (typed.isEmpty() || typed.contains('"')) {
        return QString();  // nothing, or several names in quotes
    }
    if (typed == "~" || typed.startsWith("~/")) {
        typed = QDir::homePath() + typed.mid(1);
    }
    const QString path = QDir::cleanPath(directory().absoluteFilePath(typed));
    const QString suffix = defaultSuffix();
    if (!QFileInfo(path).isDir() && !suffix.isEmpty() &&
        !QFileInfo(path).fileName().contains('.')) {
        const QString with_suffix = path + "." + suffix;
        if (QFileInfo(with_suffix).isDir()) {
            return with_suffix;
        }
    }
    return path;
}

void KRVFileDialog::choose_folder(const QString& path) {
    m_chosen_folder = QFileInfo(QDir::cleanPath(path)).absoluteFilePath();
    QDialog::accept();
}

QString KRVFileDialog::saved_folder_at(const QAbstractItemView* view, const QPoint& at) const {
    const QModelIndex index = view->indexAt(at);
    const QString path =
        index.isValid() ? index.data(QFileSystemModel::FilePathRole).toString() : QString();
    return is_saved_folder(path) ? path : QString();
}

QString KRVFileDialog::saved_folder_current(const QAbstractItemView* view) const {
    const QModelIndex index = view->currentIndex();
    if (!index.isValid() || view->selectionModel() == nullptr ||
        !view->selectionModel()->isSelected(index)) {
        return QString();
    }
    const QString path = index.data(QFileSystemModel::FilePathRole).toString();
    return is_saved_folder(path) ? path : QString();
}

void KRVFileDialog::relabel_accept() {
    auto* buttons = findChild<QDialogButtonBox*>(k_buttons);
    QPushButton* save = buttons != nullptr ? buttons->button(QDialogButtonBox::Save) : nullptr;
    if (save == nullptr) {
        return;
    }
    if (is_saved_folder(named_path())) {
        save->setText(tr("&Save"));
        save->setEnabled(true);
    }
}

bool KRVFileDialog::press_through_completion_list(QWidget* list, QEvent* event) {
    auto* press = static_cast<QMouseEvent*>(event);
    const QPoint global = press->globalPosition().toPoint();
    if (!list->isVisible() || list->rect().contains(list->mapFromGlobal(global))) {
        return false;
    }
    QWidget* under = QApplication::widgetAt(global);
    if (under == nullptr || under->window() != this) {
        return false;
    }
    list->hide();
    if (auto* button = qobject_cast<QAbstractButton*>(under)) {
        // The release that would end this click is the list's, taken with
        // it as it closed: a button acts on the press.
        if (button->isEnabled()) {
            button->click();
        }
        return true;
    }
    // Anything else gets the press as if the list had never been open.
    QMouseEvent handed(QEvent::MouseButtonPress, QPointF(under->mapFromGlobal(global)),
                       press->globalPosition(), press->button(), press->buttons(),
                       press->modifiers());
    QApplication::sendEvent(under, &handed);
    return true;
}

bool KRVFileDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_completion_list && event->type() == QEvent::MouseButtonPress) {
        return press_through_completion_list(m_completion_list, event) ||
               QFileDialog::eventFilter(watched, event);
    }
    for (QAbstractItemView* view : {m_list_view, m_tree_view}) {
        if (view == nullptr) {
            continue;
        }
        if ((watched == view->viewport() && event->type() == QEvent::MouseButtonPress) ||
            (watched == view && event->type() == QEvent::KeyPress)) {
            m_typed_last = false;
        }
        if (watched == view->viewport() && event->type() == QEvent::MouseButtonDblClick) {
            const QString folder =
                saved_folder_at(view, static_cast<QMouseEvent*>(event)->position().toPoint());
            if (!folder.isEmpty()) {
                choose_folder(folder);
                return true;
            }
        }
        if (watched == view && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                const QString folder = saved_folder_current(view);
                if (!folder.isEmpty()) {
                    choose_folder(folder);
                    return true;
                }
            }
        }
    }
    return QFileDialog::eventFilter(watched, event);
}
