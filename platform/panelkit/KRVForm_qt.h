#pragma once
// KRVForm: a dialog template built in code. Each control is added under its
// id and carries the id's decimal text as its object name, so dialogs,
// forms, dialog bars and property pages find their controls by id and
// exchange values with them through the calls below.
//
// Data exchange: set_ calls fill a control from a value, inq_ calls read it.
// Numbers are read strictly: a field that does not hold a number makes
// inq_int and inq_double answer false after telling the user ("Please enter
// an integer." or "Please enter a number.", or the form's own words for the
// field, through the user-interface services) and giving the field the
// focus, as dialogs did. Calls naming an id without a control of a suitable
// kind answer false.
//
// Commits: a text field's commit handler runs when the field loses the
// focus, and on Return (or Enter) in a one-line field; a check box, radio
// button, combo box or list box's change handler runs when the user changes
// it. After a commit on Return the key goes on to the window as before (a
// dialog's default button answers it), unless the commit refused the
// field's text through inq_int or inq_double: then the field keeps the
// focus and the key stops there. A commit that runs while another is
// running (the field losing the focus to the panel a commit shows) is left
// out. In a one-line field with a commit handler, Undo and Redo (Ctrl+Z,
// Ctrl+Y) take back its typing while there is some; with none, the keys go
// on to the program's commands.

#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/krvlib/KRVString.h"

class KRVForm : public QWidget {
    Q_OBJECT

  public:
    explicit KRVForm(QWidget* parent = nullptr);
    ~KRVForm() override;

    // The object name of a control id.
    static QString id_name(int id);

    // Registers control under id (the form takes it as a child when it has
    // no parent) and answers it. A control already under id is replaced in
    // the lookup, not deleted.
    QWidget* add_control(int id, QWidget* control);
    QWidget* find_control(int id) const;
    template <class T>
    T* control(int id) const {
        return qobject_cast<T*>(find_control(id));
    }

    void set_enabled(int id, bool enabled);
    void set_visible(int id, bool visible);

    bool set_text(int id, const KRVString& text);
    KRVString inq_text(int id) const;
    bool set_int(int id, int value);
    bool inq_int(int id, int& value);
    // The shortest text that reads back as value.
    bool set_double(int id, double value);
    bool inq_double(int id, double& value);
    bool set_check(int id, bool on);
    bool inq_check(int id) const;

    // A radio group: the buttons with these ids, in order; its first id
    // names it. Index -1 means none chosen.
    void add_radio_group(const std::vector<int>& ids);
    bool set_radio(int first_id, int index);
    int inq_radio(int first_id) const;

    // Combo boxes and list boxes: items, the chosen index (-1 none) and the
    // int stored with an item.
    bool set_items(int id, const std::vector<KRVString>& items);
    bool set_index(int id, int index);
    int inq_index(int id) const;
    bool set_item_data(int id, int index, int data);
    bool inq_item_data(int id, int index, int& data) const;

    void set_commit_handler(int id, std::function<void()> handler);
    void set_change_handler(int id, std::function<void()> handler);
    // What inq_int and inq_double tell the user when the field id holds no
    // number, made from the text typed (trimmed), in place of the plain
    // words above; an empty function gives the plain words back.
    void set_refusal_words(int id, std::function<KRVString(const KRVString& typed)> words);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Runs control's commit handler; false when it refused the text.
    bool commit(QObject* control);
    // Tells the user that field id holds typed, which is no number: in the
    // field's own words, else in plain.
    void refuse(int id, const std::string& typed, const char* plain);

    std::map<int, QWidget*> m_controls;
    std::map<int, std::vector<int>> m_radio_groups;
    std::map<QObject*, std::function<void()>> m_commit;
    std::map<int, std::function<KRVString(const KRVString&)>> m_refusal_words;
    QObject* m_committing = nullptr;
    bool m_refused = false;
};
