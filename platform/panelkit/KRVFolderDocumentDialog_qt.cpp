#include "platform/panelkit/KRVFolderDocumentDialog_qt.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

KRVFolderDocumentDialog::KRVFolderDocumentDialog(const QString& title,
                                                 const QStringList& extensions, bool several,
                                                 QWidget* parent)
    : QDialog(parent),
      m_extensions(extensions),
      m_several(several),
      m_path(new QLineEdit(this)),
      m_problem(new QLabel(this)),
      m_list(new QListWidget(this)) {
    setWindowTitle(title);
    setModal(true);
    m_path->setObjectName("folder");
    m_problem->setObjectName("problem");
    m_problem->setWordWrap(true);
    m_problem->hide();
    m_list->setObjectName("entries");
    m_list->setSelectionMode(several ? QAbstractItemView::ExtendedSelection
                                     : QAbstractItemView::SingleSelection);
    auto* up = new QPushButton("Up", this);
    up->setObjectName("up");
    // Return in the path field must open what was typed, not go up.
    up->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(m_path, 1);
    row->addWidget(up);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
    m_open = buttons->button(QDialogButtonBox::Open);
    m_open->setObjectName("open");
    m_open->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_problem);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    resize(520, 400);

    connect(up, &QPushButton::clicked, this, [this] {
        QDir dir(m_folder);
        if (dir.cdUp()) {
            set_folder(dir.absolutePath());
        }
    });
    // Return, in the path field as in the list, reaches the default button
    // (Open), so every way of opening takes one road: open_selection. A
    // double-click is the list's own way to open.
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { item_activated(item); });
    // Choosing in the list drops a half-typed path, so Open opens the
    // choice the user sees.
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_list->selectedItems().isEmpty() && m_path->text() != m_folder) {
            show_path(m_folder);
        }
    });
    // What was refused is no longer what the field says once it is edited.
    connect(m_path, &QLineEdit::textEdited, this, [this] { set_problem(QString()); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { open_selection(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    set_folder(QDir::currentPath());
}

KRVFolderDocumentDialog::~KRVFolderDocumentDialog() = default;

const QStringList& KRVFolderDocumentDialog::folder_document_extensions() {
    static const QStringList extensions{"scene", "lvl", "crm"};
    return extensions;
}

bool KRVFolderDocumentDialog::chooses_folders(const QStringList& extensions) {
    if (extensions.isEmpty()) {
        return false;
    }
    for (const QString& ext : extensions) {
        if (!folder_document_extensions().contains(ext)) {
            return false;
        }
    }
    return true;
}

bool KRVFolderDocumentDialog::is_document(const QString& name) const {
    for (const QString& ext : m_extensions) {
        if (name.endsWith("." + ext) && name.size() > ext.size() + 1) {
            return true;
        }
    }
    return false;
}

bool KRVFolderDocumentDialog::set_folder(const QString& folder) {
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) {
        return false;
    }
    // A document is never entered, so a panel asked to start inside one (the
    // last scene's folder, or the current folder, which reading a scene
    // moves into) shows the folder holding it with the document chosen:
    // Open and Return then take it, where inside it they would find nothing
    // to open.
    const QString document = dir.dirName();
    if (is_document(document) && dir.cdUp()) {
        show_folder(dir.absolutePath());
        select_names({document});
        return true;
    }
    show_folder(dir.absolutePath());
    return true;
}

void KRVFolderDocumentDialog::show_folder(const QString& folder) {
    const QDir dir(folder);
    m_folder = folder;
    m_list->clear();
    show_path(m_folder);
    set_problem(QString());
    const QStringList names =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, m_list);
        QFont font = item->font();
        font.setBold(is_document(name));
        item->setFont(font);
    }
}

QStringList KRVFolderDocumentDialog::inq_listed_names() const {
    QStringList names;
    for (int i = 0; i < m_list->count(); ++i) {
        names << m_list->item(i)->text();
    }
    return names;
}

void KRVFolderDocumentDialog::select_names(const QStringList& names) {
    m_list->clearSelection();
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        if (names.contains(item->text())) {
            item->setSelected(true);
            m_list->setCurrentItem(item, QItemSelectionModel::NoUpdate);
            if (!m_several) {
                return;
            }
        }
    }
}

QStringList KRVFolderDocumentDialog::inq_selected_paths() const {
    QStringList paths;
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem* item = m_list->item(i);
        if (item->isSelected() && is_document(item->text())) {
            paths << QDir(m_folder).absoluteFilePath(item->text());
        }
    }
    return paths;
}

bool KRVFolderDocumentDialog::open_selection() {
    const QString typed = m_path->text().trimmed();
    if (!typed.isEmpty() && QDir::cleanPath(typed) != m_folder) {
        return open_path(typed);
    }
    const QStringList docs = inq_selected_paths();
    if (!docs.isEmpty()) {
        m_chosen = m_several ? docs : QStringList{docs.front()};
        accept();
        return true;
    }
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.size() == 1) {
        set_folder(QDir(m_folder).absoluteFilePath(selected.front()->text()));
    }
    return false;
}

bool KRVFolderDocumentDialog::open_path(const QString& typed) {
    QString path = typed.trimmed();
    if (path == "~" || path.startsWith("~/")) {
        path = QDir::homePath() + path.mid(1);
    }
    path = QDir::cleanPath(QDir(m_folder).absoluteFilePath(path));
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir()) {
        // The typed text stays, to be mended; the panel says why nothing
        // opened, with the path as it was read.
        set_problem(info.exists() ? path + " is a file, not a folder." : path + " does not exist.");
        return false;
    }
    if (is_document(info.fileName())) {
        m_chosen = QStringList{info.absoluteFilePath()};
        accept();
        return true;
    }
    set_folder(path);
    return false;
}

void KRVFolderDocumentDialog::show_path(const QString& text) {
    m_path->setText(text);
    // Selected, so a path typed over it replaces it instead of being added
    // to its end.
    m_path->selectAll();
}

void KRVFolderDocumentDialog::set_problem(const QString& problem) {
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
}

QString KRVFolderDocumentDialog::inq_problem() const {
    return m_problem->text();
}

void KRVFolderDocumentDialog::item_activated(QListWidgetItem* item) {
    if (item == nullptr) {
        return;
    }
    m_list->clearSelection();
    item->setSelected(true);
    open_selection();
}
