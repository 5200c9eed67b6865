/*
 * Maps ids to widgets and picks the way to read or fill each one from its actual Qt class, so the
 * same calls serve fields, buttons and lists. Numbers travel as text through set_text and
 * inq_text. Commits start in the event filter: a lost focus or a Return key calls commit, which
 * runs the control's handler. When that handler reads a bad number, inq_int or inq_double sets
 * m_refused, and commit turns the flag into the answer that decides whether Return goes any
 * further.
 */
#include "platform/panelkit/KRVForm_qt.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/krvlib/KRVUIServices.h"

namespace {

QString to_q(const KRVString& s) {
    return QString::fromUtf8(s.c_str());
}

KRVString from_q(const QString& s) {
    return KRVString(s.toUtf8().toStdString());
}

std::string trimmed(const QString& text) {
    return text.trimmed().toStdString();
}

}  // namespace

KRVForm::KRVForm(QWidget* parent) : QWidget(parent) {}

KRVForm::~KRVForm() = default;

QString KRVForm::id_name(int id) {
    return QString::number(id);
}

QWidget* KRVForm::add_control(int id, QWidget* control) {
    if (control == nullptr) {
        return nullptr;
    }
    // Only a control without a parent is adopted; one that already sits in another widget stays
    // there and is still found through the map.
    if (control->parentWidget() == nullptr) {
        control->setParent(this);
    }
    control->setObjectName(id_name(id));
    // The map holds plain pointers and owns nothing: a control's lifetime is its parent's
    // business, and it must last as long as its id is looked up.
    m_controls[id] = control;
    return control;
}

QWidget* KRVForm::find_control(int id) const {
    auto it = m_controls.find(id);
    if (it != m_controls.end()) {
        return it->second;
    }
    // Controls made by other code (a page's children) are found by name.
    return findChild<QWidget*>(id_name(id));
}

void KRVForm::set_enabled(int id, bool enabled) {
    // An id without a control is skipped silently, so callers need not check first.
    if (QWidget* w = find_control(id)) {
        w->setEnabled(enabled);
    }
}

void KRVForm::set_visible(int id, bool visible) {
    if (QWidget* w = find_control(id)) {
        w->setVisible(visible);
    }
}

bool KRVForm::set_text(int id, const KRVString& text) {
    QWidget* w = find_control(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // QLineEdit::setText also clears the undo history. After a commit writes its value back
        // this way, Undo and Redo therefore belong to the program again (see eventFilter).
        e->setText(to_q(text));
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(to_q(text));
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(to_q(text));
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
        t->setPlainText(to_q(text));
    } else if (auto* t2 = qobject_cast<QTextEdit*>(w)) {
        t2->setPlainText(to_q(text));
    } else if (auto* c = qobject_cast<QComboBox*>(w); c != nullptr && c->isEditable()) {
        // Only an editable combo box takes free text. One with a fixed list answers false here,
        // though inq_text still reads its current item; set_index chooses in it.
        c->setEditText(to_q(text));
    } else {
        return false;
    }
    return true;
}

KRVString KRVForm::inq_text(int id) const {
    QWidget* w = find_control(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        return from_q(e->text());
    }
    if (auto* l = qobject_cast<QLabel*>(w)) {
        return from_q(l->text());
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        return from_q(b->text());
    }
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
        return from_q(t->toPlainText());
    }
    if (auto* t2 = qobject_cast<QTextEdit*>(w)) {
        return from_q(t2->toPlainText());
    }
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        return from_q(c->currentText());
    }
    return KRVString();
}

bool KRVForm::set_int(int id, int value) {
    return set_text(id, KRVString(value));
}

bool KRVForm::inq_int(int id, int& value) {
    QWidget* w = find_control(id);
    if (w == nullptr) {
        // A missing control is no typing mistake of the user's, so no message is shown and
        // m_refused stays as it was.
        return false;
    }
    const std::string text = trimmed(to_q(inq_text(id)));
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    // std::from_chars takes a leading minus but no plus, so the plus is stepped over: "+42" reads
    // as 42.
    if (begin != end && *begin == '+') {
        ++begin;
    }
    int v = 0;
    auto [ptr, ec] = std::from_chars(begin, end, v);
    // The whole text must be used up: "12.5" stops at the point and is refused, as are an empty
    // field and a number too large for int. The caller's value is left untouched in these cases.
    if (begin == end || ec != std::errc() || ptr != end) {
        m_refused = true;
        refuse(id, text, "Please enter an integer.");
        // The focus is given after the panel has been answered, since the panel would otherwise
        // take it away again.
        w->setFocus();
        return false;
    }
    value = v;
    return true;
}

bool KRVForm::set_double(int id, double value) {
    return set_text(id, KRVString(value));
}

bool KRVForm::inq_double(int id, double& value) {
    QWidget* w = find_control(id);
    if (w == nullptr) {
        return false;
    }
    bool ok = false;
    const std::string text = trimmed(to_q(inq_text(id)));
    // The C locale keeps the decimal point the same on every desktop, so "2.5" reads as 2.5
    // whatever the user's language settings.
    const double v = QLocale::c().toDouble(QString::fromStdString(text), &ok);
    // Infinities and not-a-number are refused as well, so a true answer means value is finite.
    if (!ok || !std::isfinite(v)) {
        m_refused = true;
        refuse(id, text, "Please enter a number.");
        w->setFocus();
        return false;
    }
    value = v;
    return true;
}

bool KRVForm::set_check(int id, bool on) {
    auto* b = qobject_cast<QAbstractButton*>(find_control(id));
    if (b == nullptr) {
        return false;
    }
    b->setChecked(on);
    return true;
}

bool KRVForm::inq_check(int id) const {
    auto* b = qobject_cast<QAbstractButton*>(find_control(id));
    // A missing control or one that is no button reads as unchecked; use find_control to tell the
    // cases apart.
    return b != nullptr && b->isChecked();
}

// Call this after add_control, since an id without a button yet gets no click connection, and
// before set_change_handler on the same buttons: Qt runs connected slots in order, so a handler
// connected earlier would read the group before the click has been settled.
void KRVForm::add_radio_group(const std::vector<int>& ids) {
    if (ids.empty()) {
        return;
    }
    // The group is stored under its first id, so registering another list with the same first id
    // replaces it.
    m_radio_groups[ids.front()] = ids;
    for (int id : ids) {
        if (auto* b = qobject_cast<QAbstractButton*>(find_control(id))) {
            // Push buttons are not checkable by default, and setChecked would have no effect on
            // them.
            b->setCheckable(true);
            // Exclusive within the group, whatever widget holds them.
            b->setAutoExclusive(false);
            // With Qt's own exclusion off, clicking the chosen button again unchecks it; set_radio
            // then checks it once more, so a click cannot leave the group empty. The list is
            // looked up at click time, so the group in force then is used.
            connect(b, &QAbstractButton::clicked, this, [this, first = ids.front(), id] {
                const std::vector<int>& group = m_radio_groups[first];
                for (std::size_t i = 0; i < group.size(); ++i) {
                    if (group[i] == id) {
                        set_radio(first, static_cast<int>(i));
                    }
                }
            });
        }
    }
}

bool KRVForm::set_radio(int first_id, int index) {
    auto it = m_radio_groups.find(first_id);
    if (it == m_radio_groups.end()) {
        return false;
    }
    for (std::size_t i = 0; i < it->second.size(); ++i) {
        if (auto* b = qobject_cast<QAbstractButton*>(find_control(it->second[i]))) {
            // An index outside the group, such as -1, unchecks every button, which Qt would not
            // allow with auto-exclusion on. setChecked does not emit clicked, so this neither
            // calls itself again through the click connection nor runs change handlers.
            b->setChecked(static_cast<int>(i) == index);
        }
    }
    return true;
}

int KRVForm::inq_radio(int first_id) const {
    auto it = m_radio_groups.find(first_id);
    if (it == m_radio_groups.end()) {
        return -1;
    }
    // The answer is a position in the group, not an id: for ids 20, 21, 22 with 21 checked it is
    // 1.
    for (std::size_t i = 0; i < it->second.size(); ++i) {
        auto* b = qobject_cast<QAbstractButton*>(find_control(it->second[i]));
        if (b != nullptr && b->isChecked()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool KRVForm::set_items(int id, const std::vector<KRVString>& items) {
    QWidget* w = find_control(id);
    QStringList list;
    for (const KRVString& item : items) {
        list << to_q(item);
    }
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        // Clearing also drops the ints stored with the old items. Call set_item_data and set_index
        // after this, not before.
        c->clear();
        c->addItems(list);
        return true;
    }
    if (auto* l = qobject_cast<QListWidget*>(w)) {
        l->clear();
        l->addItems(list);
        return true;
    }
    return false;
}

bool KRVForm::set_index(int id, int index) {
    QWidget* w = find_control(id);
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        // An index out of range clears the choice instead of failing: with 3 items, both 3 and -5
        // become -1, and the call still answers true.
        c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
        return true;
    }
    if (auto* l = qobject_cast<QListWidget*>(w)) {
        l->setCurrentRow(index >= 0 && index < l->count() ? index : -1);
        return true;
    }
    return false;
}

int KRVForm::inq_index(int id) const {
    QWidget* w = find_control(id);
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        return c->currentIndex();
    }
    if (auto* l = qobject_cast<QListWidget*>(w)) {
        return l->currentRow();
    }
    return -1;
}

bool KRVForm::set_item_data(int id, int index, int data) {
    QWidget* w = find_control(id);
    if (auto* c = qobject_cast<QComboBox*>(w); c != nullptr && index >= 0 && index < c->count()) {
        c->setItemData(index, data);
        return true;
    }
    if (auto* l = qobject_cast<QListWidget*>(w); l != nullptr && index >= 0 && index < l->count()) {
        // Qt::UserRole is also the role a combo box's setItemData uses by default, so both kinds
        // keep the int in the same place.
        l->item(index)->setData(Qt::UserRole, data);
        return true;
    }
    return false;
}

bool KRVForm::inq_item_data(int id, int index, int& data) const {
    QWidget* w = find_control(id);
    QVariant v;
    if (auto* c = qobject_cast<QComboBox*>(w); c != nullptr && index >= 0 && index < c->count()) {
        v = c->itemData(index);
    } else if (auto* l = qobject_cast<QListWidget*>(w);
               l != nullptr && index >= 0 && index < l->count()) {
        v = l->item(index)->data(Qt::UserRole);
    }
    // An item that was never given data yields an invalid QVariant, so a stored 0 can be told from
    // nothing stored.
    if (!v.isValid()) {
        return false;
    }
    data = v.toInt();
    return true;
}

void KRVForm::set_commit_handler(int id, std::function<void()> handler) {
    QWidget* w = find_control(id);
    if (w == nullptr) {
        return;
    }
    // Keyed by the widget and not the id, because the event filter only knows the widget. A second
    // handler for the same control replaces the first, and Qt keeps a repeated filter installation
    // single.
    m_commit[w] = std::move(handler);
    w->installEventFilter(this);
}

// Each call adds a connection, so a second handler runs as well as the first instead of replacing
// it. Other kinds of control and missing ids are ignored.
void KRVForm::set_change_handler(int id, std::function<void()> handler) {
    QWidget* w = find_control(id);
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        connect(b, &QAbstractButton::clicked, this, [handler] { handler(); });
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        connect(c, &QComboBox::activated, this, [handler](int) { handler(); });
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
        // This signal also follows a selection made in code, so set_index on a list box can run
        // the handler; setChecked and setCurrentIndex do not set off clicked or activated above.
        connect(l, &QListWidget::itemSelectionChanged, this, [handler] { handler(); });
    }
}

void KRVForm::set_refusal_words(int id, std::function<KRVString(const KRVString& typed)> words) {
    if (words) {
        m_refusal_words[id] = std::move(words);
    } else {
        m_refusal_words.erase(id);
    }
}

void KRVForm::refuse(int id, const std::string& typed, const char* plain) {
    auto it = m_refusal_words.find(id);
    if (it == m_refusal_words.end()) {
        run_alert_panel(plain, nullptr);
        return;
    }
    // The function gets the trimmed text, so it can quote what was typed without stray spaces.
    const KRVString words = it->second(KRVString(typed));
    run_alert_panel(words.c_str(), nullptr);
}

bool KRVForm::commit(QObject* control) {
    auto it = m_commit.find(control);
    // A commit that asks the user something takes the focus to its panel:
    // the field losing it then is no second commit.
    if (it == m_commit.end() || !it->second || m_committing != nullptr) {
        // True here means that nothing was refused, so a Return key goes on its way.
        return true;
    }
    // Run from a copy, since the handler may itself call set_commit_handler and replace the entry
    // being run.
    std::function<void()> handler = it->second;
    m_committing = control;
    // A read outside a commit may have left the flag set; only refusals by this handler should
    // count.
    m_refused = false;
    handler();
    m_committing = nullptr;
    return !m_refused;
}

bool KRVForm::eventFilter(QObject* watched, QEvent* event) {
    auto* line = qobject_cast<QLineEdit*>(watched);
    if (event->type() == QEvent::ShortcutOverride && line != nullptr) {
        // Undo and Redo take back the field's typing while there is some;
        // with none (the field shows what it applied), the keys are the
        // program's Undo and Redo.
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->matches(QKeySequence::Undo) && !line->isUndoAvailable()) ||
            (key->matches(QKeySequence::Redo) && !line->isRedoAvailable())) {
            // An ignored ShortcutOverride lets Qt go on to match the key against the program's
            // shortcuts. Answering true stops the field from seeing the event and claiming the key
            // itself.
            event->ignore();
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        // The answer is not needed here: the focus is already leaving, and a refusing inq_int or
        // inq_double brings it back with setFocus.
        commit(watched);
    } else if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched) != nullptr) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_commit.count(watched) != 0 &&
            !commit(watched)) {
            // Refused, the field keeps the focus and the key goes no
            // further: a dialog's default button would act on the refused
            // text.
            return true;
        }
        // Applied: the key goes on as before, so a dialog's default button
        // still answers Return.
    }
    return QWidget::eventFilter(watched, event);
}
