#pragma once
// KRVFolderDocumentDialog: the open panel for documents that are folders
// (scenes: a folder named "<name>.scene"). It lists the folders of the
// current folder; opening a document folder chooses it, opening any other
// folder goes into it. With several allowed, the user may select several
// documents at once. Only folders whose name ends in ".<extension>" are
// ever answered.

#include <QDialog>
#include <QString>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QListWidgetItem;

class KRVFolderDocumentDialog : public QDialog {
    Q_OBJECT

  public:
    KRVFolderDocumentDialog(const QString& title, const QString& extension, bool several,
                            QWidget* parent = nullptr);
    ~KRVFolderDocumentDialog() override;

    // Lists folder (an existing folder; anything else leaves the list as it
    // is and answers false).
    bool set_folder(const QString& folder);
    QString inq_folder() const { return m_folder; }
    // The names listed, in order.
    QStringList inq_listed_names() const;
    // Selects the listed entries with these names (only one without several).
    void select_names(const QStringList& names);
    // The document folders selected now, as full paths.
    QStringList inq_selected_paths() const;
    // What the dialog answered when it was accepted.
    QStringList inq_chosen_paths() const { return m_chosen; }

    // Opens what is selected: a document folder (or several) accepts the
    // dialog; a single other folder is entered. True when the dialog was
    // accepted.
    bool open_selection();

  private:
    bool is_document(const QString& name) const;
    void item_activated(QListWidgetItem* item);

    QString m_extension;
    bool m_several;
    QString m_folder;
    QLineEdit* m_path;
    QListWidget* m_list;
    QStringList m_chosen;
};
