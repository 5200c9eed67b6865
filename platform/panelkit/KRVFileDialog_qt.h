#pragma once
// KRVFileDialog: the file dialog of the file panels, always Qt's own (the
// same on every desktop), with two rules of ours on top of Qt's.
//
// - A save panel whose extensions name documents kept as folders (a scene,
//   level, model or tiff sequence: "scene", "lvl", "crm", "seq") chooses an
//   existing folder of such a kind whole, where Qt's dialog would go into
//   it: a typed path or name (the extension may be left out) with Return or
//   Save, a click on the folder with Save or Return, a double-click. The
//   program then asks whether to replace it, or refuses with its own alert.
//   Any other folder is still entered. While such a folder is chosen the
//   accept button reads "Save", not Qt's "Open".
// - While the file-name field's completion list is open, a press anywhere
//   else in the dialog closes the list and reaches what it was on, where
//   Qt's list would only close: a button (Cancel, Save) acts on that press
//   at once, any other widget gets the press.

#include <QFileDialog>
#include <QString>
#include <QStringList>

class QAbstractItemView;
class QWidget;

class KRVFileDialog : public QFileDialog {
    Q_OBJECT

  public:
    // A dialog titled title starting at start (a folder, or a file in one),
    // offering the files of filter. Open or save as setAcceptMode says.
    KRVFileDialog(QWidget* parent, const QString& title, const QString& start,
                  const QString& filter);
    ~KRVFileDialog() override;

    // The extensions (without the dot) of documents that are folders and
    // that a save panel writes whole.
    static const QStringList& folder_save_extensions();

    // The extensions this dialog saves; those naming folder documents make
    // an existing folder of that kind chosen whole (see above). Without
    // them, and in an open dialog, folders are entered as in Qt's dialog.
    void set_saved_extensions(const QStringList& extensions);
    // Whether path is an existing folder of a kind this dialog saves whole.
    bool is_saved_folder(const QString& path) const;

    // What the dialog answered when accepted: the folder chosen whole, or
    // else Qt's selected files.
    QStringList inq_chosen() const;

    // The file-name field's completion list (made when first asked for):
    // the widget a click outside of closes.
    QWidget* inq_completion_list() const;

    void accept() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Whether the user typed into the name field (or chose a completion)
    // since last working the list, and the field holds a name.
    bool typed_last() const;
    // The one path Save would take now: the entry selected in the list,
    // unless the user typed since, else the text typed, read against the folder shown (with "~" for
    // the home folder, and the default extension when only that names a folder); empty for none or
    // several.
    QString named_path() const;
    // Chooses the folder at path and ends the dialog.
    void choose_folder(const QString& path);
    // The folder to choose whole at index of view; empty when none.
    QString saved_folder_at(const QAbstractItemView* view, const QPoint& at) const;
    QString saved_folder_current(const QAbstractItemView* view) const;
    // Gives the accept button back its "Save" while a folder of a saved kind
    // is chosen (Qt labels it "Open" for every folder).
    void relabel_accept();
    // A press outside the open completion list: closes the list and hands
    // the press to the widget of this dialog under it. True when handed on.
    bool press_through_completion_list(QWidget* list, QEvent* event);

    QStringList m_folder_kinds;
    QString m_chosen_folder;
    QAbstractItemView* m_list_view = nullptr;
    QAbstractItemView* m_tree_view = nullptr;
    QWidget* m_completion_list = nullptr;
    // Whether the name field was the last thing the user worked (typing,
    // or a completion chosen) rather than the list.
    bool m_typed_last = false;
};
