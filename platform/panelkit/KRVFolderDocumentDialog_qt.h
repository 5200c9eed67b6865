#pragma once
// KRVFolderDocumentDialog: the open panel for documents that are folders
// (a scene "<name>.scene", a level "<name>.lvl", a colour model
// "<name>.crm"). It lists the folders of the current folder, the documents
// in bold. A document is always chosen whole, never entered:
// - a click selects it and Open (or Return) chooses it;
// - a double-click chooses it at once;
// - a path typed into the path field (absolute, or relative to the folder
//   shown) chooses the document there when Open or Return is pressed. The
//   field shows the folder selected, so typing replaces it; a typed path
//   that is no folder stays in the field and the panel says why.
// The same gestures on any other folder go into it. With several allowed,
// the user may select several documents at once. Only folders whose name
// ends in ".<extension>" for one of the extensions are ever answered.

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class KRVFolderDocumentDialog : public QDialog {
    Q_OBJECT

  public:
    KRVFolderDocumentDialog(const QString& title, const QStringList& extensions, bool several,
                            QWidget* parent = nullptr);
    ~KRVFolderDocumentDialog() override;

    // The extensions of documents that are folders ("scene", "lvl", "crm").
    static const QStringList& folder_document_extensions();
    // Whether every one of extensions (without the dot) names a folder
    // document, and there is at least one: such a panel chooses folders.
    static bool chooses_folders(const QStringList& extensions);

    // Lists folder (an existing folder; anything else leaves the list as it
    // is and answers false). A folder that is itself a document is not
    // entered: the folder holding it is listed with the document selected.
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
    // The path field, the list and the Open button, for tests that drive
    // the dialog with real input.
    QLineEdit* inq_path_field() const { return m_path; }
    QListWidget* inq_list() const { return m_list; }
    QPushButton* inq_open_button() const { return m_open; }

    // What Open and Return do: a path typed into the path field (when it
    // differs from the folder shown) is opened; otherwise the selection:
    // a document folder (or several) accepts the dialog; a single other
    // folder is entered. True when the dialog was accepted.
    bool open_selection();
    // Opens a typed path: a document folder there accepts the dialog, any
    // other folder is entered; a path that is no folder keeps the folder
    // shown and the typed text, and the panel says why (inq_problem). True
    // when accepted.
    bool open_path(const QString& typed);
    // Why the last typed path opened nothing, as the panel shows it; empty
    // once the field is edited or another folder is shown.
    QString inq_problem() const;

  private:
    bool is_document(const QString& name) const;
    // Lists folder (an existing folder, as an absolute path).
    void show_folder(const QString& folder);
    void item_activated(QListWidgetItem* item);
    // Shows text in the path field, selected.
    void show_path(const QString& text);
    void set_problem(const QString& problem);

    QStringList m_extensions;
    bool m_several;
    QString m_folder;
    QLineEdit* m_path;
    QLabel* m_problem;
    QListWidget* m_list;
    QPushButton* m_open = nullptr;
    QStringList m_chosen;
};
