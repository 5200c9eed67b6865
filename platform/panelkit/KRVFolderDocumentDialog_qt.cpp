#include "platform/panelkit/KRVFolderDocumentDialog_qt.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

KRVFolderDocumentDialog::KRVFolderDocumentDialog(const QString& title, const QString& extension,
                                                 bool several, QWidget* parent)
    : QDialog(parent),
      m_extension(extension),
      m_several(several),
      m_path(new QLineEdit(this)),
      m_list(new QListWidget(this)) {
    setWindowTitle(title);
    setModal(true);
    m_path->setObjectName("folder");
    m_list->setObjectName("entries");
    m_list->setSelectionMode(several ? QAbstractItemView::ExtendedSelection
                                     : QAbstractItemView::SingleSelection);
    auto* up = new QPushButton("Up", this);
    up->setObjectName("up");
    auto* row = new QHBoxLayout;
    row->addWidget(m_path, 1);
    row->addWidget(up);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    resize(520, 400);

    connect(up, &QPushButton::clicked, this, [this] {
        QDir dir(m_folder);
        if (dir.cdUp()) {
            set_folder(dir.absolutePath());
        }
    });
    connect(m_path, &QLineEdit::returnPressed, this, [this] {
        if (!set_folder(m_path->text())) {
            m_path->setText(m_folder);
        }
    });
    connect(m_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { item_activated(item); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { open_selection(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    set_folder(QDir::currentPath());
}

KRVFolderDocumentDialog::~KRVFolderDocumentDialog() = default;

bool KRVFolderDocumentDialog::is_document(const QString& name) const {
    return name.endsWith("." + m_extension) && name.size() > m_extension.size() + 1;
}

bool KRVFolderDocumentDialog::set_folder(const QString& folder) {
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) {
        return false;
    }
    m_folder = dir.absolutePath();
    m_path->setText(m_folder);
    m_list->clear();
    const QStringList names =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, m_list);
        QFont font = item->font();
        font.setBold(is_document(name));
        item->setFont(font);
    }
    return true;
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

void KRVFolderDocumentDialog::item_activated(QListWidgetItem* item) {
    if (item == nullptr) {
        return;
    }
    m_list->clearSelection();
    item->setSelected(true);
    open_selection();
}
