/*
 * Runs a windowed program on Qt: builds the main frame and its menus, turns chosen items and keys
 * into command ids, and times the idle passes. initialize has to come first, since it makes the
 * frame and fills the id-to-action map that load_accelerators, the menu item calls and
 * refresh_command_states share. A triggered action hands its id to command_chosen. run then enters
 * the event loop, where IdleWatcher starts a pass before the loop waits, and request_exit ends
 * that loop or, outside it, leaves a code for run to answer.
 */
#include "platform/panelkit/KRVApp_qt.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <functional>
#include <map>

#include "platform/krvlib/KRVReporting.h"
#include "platform/panelkit/ColourPanel_qt.h"
#include "platform/panelkit/InspectorWindow_qt.h"
#include "platform/panelkit/KRVAccelTable.h"
#include "platform/panelkit/KRVCmdUI.h"
#include "platform/panelkit/KRVHelpWindow_qt.h"
#include "platform/panelkit/KRVMDIWindow_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/panelkit/KRVMenuResource.h"
#include "platform/panelkit/KRVPrintHelper_qt.h"
#include "platform/panelkit/KRVQtClipboard_qt.h"
#include "platform/panelkit/KRVQtUIServices_qt.h"
#include "platform/panelkit/KRVWindowPlacement_qt.h"
#include "platform/panelkit/KRVWindow_qt.h"
#include "platform/panelkit/MessageAbortPanel.h"
#include "platform/panelkit/ProcessLog.h"
#include "platform/panelkit/QtTimerDriver_qt.h"
#include "platform/panelkit/ReaderWaitPump_qt.h"

namespace {

// Text crosses between KRVString and QString as UTF-8 in both directions, so an item's text read
// back through from_q matches what to_q put in.
QString to_q(const KRVString& s) {
    return QString::fromUtf8(s.c_str());
}

KRVString from_q(const QString& s) {
    return KRVString(s.toUtf8().toStdString());
}

// Runs the application's idle pass once the event loop is about to wait
// after something happened that may change what the idle pass shows:
// input, a timer, a window being shown, hidden or closed, a queued call.
// Painting and layout do not count, so an idle pass that only repaints
// does not start another.
class IdleWatcher : public QObject {
  public:
    explicit IdleWatcher(KRVApp* app) : m_app(app) {
        // A single shot of zero length puts the idle pass back into the event loop as an ordinary
        // timer event, instead of running it inside aboutToBlock, where the dispatcher is already
        // on its way to sleep.
        m_timer.setSingleShot(true);
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Not while an image read waits: the pass brings every window in
            // step with its scene, the one being read among them.
            ReaderWaitPump::run_after_wait(&m_timer, [this] {
                // Cleared before the pass, not after it, so that events the pass itself causes,
                // such as showing a window, still count towards another one.
                m_pending = 0;
                m_app->idle_pass();
            });
        });
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) {
            // This connection has no context object and its lambda holds this, so the destructor
            // must cut it by hand; the dispatcher may live longer than the watcher. The timer's
            // connection needs no such care, because the timer is a member.
            m_block = QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock,
                                       [this] { about_to_block(); });
        }
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~IdleWatcher() override {
        QObject::disconnect(m_block);
        // The application object may already be gone when the watcher is destroyed, and its filter
        // list with it.
        if (QCoreApplication::instance() != nullptr) {
            QCoreApplication::instance()->removeEventFilter(this);
        }
    }

    // Asks for a pass without an event. Nothing runs here: the pass starts the next time the loop
    // is about to wait.
    void kick() { ++m_pending; }

  protected:
    // As a filter on the application object it sees an event before its receiver does. It answers
    // false on every path, so it only observes and the event still reaches its target.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The watcher's own timer must not count. Its timeout would raise m_pending, which would
        // start the timer again, and the program would never come to rest.
        if (watched == &m_timer) {
            return false;
        }
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Drop:
                // The gate runs before the receiver gets the event, so whatever it does is
                // finished by the time a widget acts on the click, key or drop.
                KRVApp_PBC::run_input_gate();
                break;
            case QEvent::MouseMove:
                // A drag (a move with a button down) edits; a plain move
                // only hovers.
                if (static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton) {
                    KRVApp_PBC::run_input_gate();
                }
                break;
            default:
                break;
        }
        // A second switch because the sets differ: a plain mouse move, the wheel, timers and
        // window changes ask for an idle pass but do not go through the input gate.
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Shortcut:
            case QEvent::Timer:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::Close:
            case QEvent::Drop:
            case QEvent::WindowActivate:
            // Queued calls between objects arrive as MetaCall, so work handed over from another
            // thread also leads to a pass.
            case QEvent::MetaCall:
                ++m_pending;
                break;
            default:
                break;
        }
        return false;
    }

  private:
    void about_to_block() {
        // Only whether the count is above zero matters: ten mouse moves before the loop waits give
        // one pass. The isActive test keeps a timer already under way from being restarted.
        if (m_pending > 0 && !m_timer.isActive()) {
            m_timer.start();
        }
    }

    KRVApp* m_app;
    QTimer m_timer;
    QMetaObject::Connection m_block;
    // Starts at one so that the first wait of the loop brings a pass even when no event has
    // counted yet.
    int m_pending = 1;
};

// Hands every window of the program shown beside the main frame (a tool
// window, the Help window) to lend as it comes up: the menus' keys are
// window shortcuts of the main frame, which reach their commands only
// while it is the active window. Dialogs and windows that wait for an
// answer (modal ones) and popups keep their keys to themselves.
class KeyLender : public QObject {
  public:
    explicit KeyLender(std::function<void(QWidget*)> lend) : m_lend(std::move(lend)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~KeyLender() override {
        if (QCoreApplication::instance() != nullptr) {
            QCoreApplication::instance()->removeEventFilter(this);
        }
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter sees Show for child widgets and for objects that are no widgets as well; the
        // widget test makes the static_cast below valid, and isWindow later drops the children.
        if (event->type() != QEvent::Show || !watched->isWidgetType()) {
            return false;
        }
        auto* w = static_cast<QWidget*>(watched);
        const Qt::WindowType type = w->windowType();
        // The type is compared whole, not as a bit: dialogs, popups and tool windows all contain
        // the Qt::Window bit, so a mask test would let dialogs and popups through. The main frame
        // passes this test and is turned away in lend_keys.
        if (w->isWindow() && !w->isModal() && (type == Qt::Window || type == Qt::Tool)) {
            m_lend(w);
        }
        return false;
    }

  private:
    std::function<void(QWidget*)> m_lend;
};

// "Enter" stands for both Enter keys.
QList<QKeySequence> key_sequences(const KRVString& key) {
    const QString text = to_q(key).trimmed();
    QList<QKeySequence> seqs;
    if (text.endsWith("Enter", Qt::CaseInsensitive)) {
        const QString stem = text.left(text.size() - 5);
        seqs << QKeySequence::fromString(stem + "Return", QKeySequence::PortableText)
             << QKeySequence::fromString(stem + "Enter", QKeySequence::PortableText);
    } else {
        seqs << QKeySequence::fromString(text, QKeySequence::PortableText);
    }
    QList<QKeySequence> valid;
    for (const QKeySequence& s : seqs) {
        // Text that Qt cannot read comes back either as an empty sequence or as one holding
        // Key_unknown, so both are tested. The empty test goes first because s[0] needs an
        // element.
        if (!s.isEmpty() && s[0].key() != Qt::Key_unknown) {
            valid << s;
        }
    }
    return valid;
}

}  // namespace

struct KRVApp::Impl {
    std::unique_ptr<KRVHelpWindow> help;
    std::unique_ptr<KRVMainFrame> main;
    // One action for each command id. The map does not own them: each belongs to its menu, or to
    // the main frame for a key without an item, so an entry must go before or together with its
    // action.
    std::map<int, QAction*> actions;
    std::unique_ptr<QtTimerDriver> timers;
    std::unique_ptr<KRVQtUIServices> ui;
    std::unique_ptr<KRVQtClipboard> clipboard;
    std::unique_ptr<IdleWatcher> idle;
    std::unique_ptr<KeyLender> lender;
    // Stays true once set. run looks at it before entering the loop, and pump_messages reports it
    // to long operations.
    bool exit_requested = false;
    // True while pump_messages is handling events, to stop a command run from there from pumping
    // again.
    bool pumping = false;
    // True only while run is inside QApplication::exec, which is when request_exit may end the
    // loop.
    bool in_exec = false;
    int exit_code = 0;
};

KRVApp::KRVApp(bool flag) : KRVApp_PBC(flag), m_impl(std::make_unique<Impl>()) {}

KRVApp::~KRVApp() {
    // The watcher and the lender go first: both filter the application's events and call back into
    // this object, and closing windows below would still send them Hide and Close events.
    m_impl->idle.reset();
    m_impl->lender.reset();
    // The pump's lambda holds a bare pointer to the user-interface services in m_impl, so it has
    // to be taken out before they are destroyed.
    MessageAbortPanel::set_event_pump(nullptr);
    ReaderWaitPump::remove();
    // Only an inspector of the Qt kind is destroyed here; another kind, or none at all, makes the
    // cast null and is left alone.
    if (dynamic_cast<InspectorWindow*>(InspectorWindow_PBC::inq_exists()
                                           ? InspectorWindow_PBC::inq_inspector_window()
                                           : nullptr) != nullptr) {
        InspectorWindow_PBC::destroy_inspector_window();
    }
    InspectorWindow_PBC::set_factory(nullptr);
    // The global pointer is cleared only if it still points at this object's services. Services
    // that somebody else installed stay in place; the clipboard below follows the same rule.
    if (m_impl->ui && KRVUIServices::inq_ui_services() == m_impl->ui.get()) {
        KRVUIServices::set_ui_services(nullptr);
    }
    if (m_impl->clipboard && KRVClipboard::inq_copy_paste_clipboard() == m_impl->clipboard.get()) {
        KRVClipboard::set_copy_paste_clipboard(nullptr);
    }
    // Windows outlive the frame only as portable state; their frames go with it.
    m_impl->actions.clear();
    // Deleting the frame deletes its menus and their actions as Qt children, which is why the map
    // of bare pointers was emptied just before.
    m_impl->main.reset();
    m_impl->timers.reset();
}

KRVApp* KRVApp::inq_app() {
    // Null both when there is no application object and when it is one of another kind.
    return dynamic_cast<KRVApp*>(the_krv_app);
}

int KRVApp::InitInstance() {
    return 1;
}

int KRVApp::run() {
    // A QCoreApplication is not enough, since widgets need the full QApplication; the cast also
    // gives null when there is no instance.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        std::fprintf(stderr, "The program needs a QApplication before it runs.\n");
        return 1;
    }
    if (InitInstance() == 0) {
        return 1;
    }
    // Start-up may already have asked to exit. No loop was running then, so request_exit only
    // noted the code, and without this test the program would go on into the loop. The same test
    // follows the opening of files.
    if (m_impl->exit_requested) {
        return m_impl->exit_code;
    }
    if (m_impl->main) {
        m_impl->main->show();
    }
    std::vector<KRVString> arguments;
    const QStringList given = QCoreApplication::arguments();
    // Starts at 1 because argument 0 is the program's own name.
    for (qsizetype i = 1; i < given.size(); ++i) {
        arguments.push_back(from_q(given[i]));
    }
    open_command_line_files(arguments);
    if (m_impl->exit_requested) {
        return m_impl->exit_code;
    }
    if (m_impl->idle) {
        m_impl->idle->kick();
    }
    m_impl->in_exec = true;
    const int code = QApplication::exec();
    m_impl->in_exec = false;
    return code;
}

void KRVApp::set_names(const char* name) {
    KRVApp_PBC::set_names(name);
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::setApplicationName(to_q(inq_app_name()));
    }
    if (m_impl->main) {
        // The name is read back from the base instead of using the argument, so the title and the
        // application name show what the base made of it.
        m_impl->main->setWindowTitle(to_q(inq_app_name()));
    }
}

bool KRVApp::initialize(const char* menu_resource) {
    // The base's answer is kept for the end. A missing QApplication or menu resource answers false
    // whatever the base found.
    const bool found = KRVApp_PBC::initialize(menu_resource);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return false;
    }
    // Services a test (or the program) installed first stay in place.
    if (!m_impl->ui) {
        m_impl->ui = std::make_unique<KRVQtUIServices>();
        // The setter hands back what was installed before, so the exchange is itself the test:
        // ours goes in, and if something was there already it is put straight back. The timer
        // driver, clipboard and print helper below are handled alike.
        if (KRVUIServices* before = KRVUIServices::set_ui_services(m_impl->ui.get())) {
            KRVUIServices::set_ui_services(before);
        }
    }
    if (!m_impl->timers) {
        m_impl->timers = std::make_unique<QtTimerDriver>();
        if (KRVTimerDriver* before = KRVTimerDriver::set_driver(m_impl->timers.get())) {
            KRVTimerDriver::set_driver(before);
        }
    }
    if (!m_impl->clipboard) {
        m_impl->clipboard = std::make_unique<KRVQtClipboard>();
        if (KRVClipboard* before =
                KRVClipboard::set_copy_paste_clipboard(m_impl->clipboard.get())) {
            KRVClipboard::set_copy_paste_clipboard(before);
        }
    }
    if (KRVPrintHelper_PBC* before =
            KRVPrintHelper_PBC::set_print_helper(KRVPrintHelper::inq_qt_print_helper())) {
        KRVPrintHelper_PBC::set_print_helper(before);
    }
    KRVWindowPlacement::install();
    KRVQtUIServices* ui = m_impl->ui.get();
    MessageAbortPanel::set_event_pump([ui] {
        // Until the modal panel is up, input waits: the operation that polls
        // must not be re-entered by the user's commands.
        const bool panel_up =
            ui->inq_abort_dialog() != nullptr && ui->inq_abort_dialog()->isVisible();
        // Each call handles events for at most 20 milliseconds, so polling does not hold up the
        // operation for long. Input left out this way is not lost; Qt keeps it for a later call
        // that allows it.
        QCoreApplication::processEvents(
            panel_up ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents, 20);
    });
    // Images read through the image library wait for its reader process;
    // this thread's windows stay alive meanwhile (other threads just wait).
    ReaderWaitPump::install();

    if (!m_impl->main) {
        m_impl->main = std::make_unique<KRVMainFrame>();
        QObject::connect(m_impl->main->inq_mdi_area(), &QMdiArea::subWindowActivated,
                         [](QMdiSubWindow* sub) {
                             auto* frame = qobject_cast<KRVMDIWindow*>(sub);
                             KRVWindow* window = frame != nullptr ? frame->inq_window() : nullptr;
                             KRVWindow_PBC* before = KRVWindow_PBC::inq_main_window();
                             // Qt also signals with a null subwindow when none is active any more;
                             // the current main window then keeps its role. Activating the same
                             // window again changes nothing.
                             if (window == nullptr || window == before) {
                                 return;
                             }
                             if (before != nullptr) {
                                 // The old window gives up its role before the new one takes it,
                                 // so two windows never hold it at once.
                                 before->resigned_main();
                                 before->resigned_active();
                             }
                             window->became_main();
                         });
        m_impl->idle = std::make_unique<IdleWatcher>(this);
        m_impl->lender = std::make_unique<KeyLender>([this](QWidget* w) { lend_keys(w); });
    }
    // Set on each call, since set_names may have run before there was a frame to title.
    m_impl->main->setWindowTitle(to_q(inq_app_name()));
    if (ColourPanel_PBC::inq_colour_panel() == nullptr) {
        ColourPanel::inq_colour_panel();
    }
    InspectorWindow::install_factory();

    QMenuBar* bar = m_impl->main->menuBar();
    bar->clear();
    for (auto& [id, action] : m_impl->actions) {
        // Actions of menu items have their menu as parent, so this picks out just those that
        // load_accelerators hung on the frame, which clearing the bar does not touch.
        if (action->parent() == m_impl->main.get()) {
            delete action;  // a hidden accelerator action of an earlier menu
        }
    }
    // Must be empty before the build below, because append_action keeps an id's existing entry and
    // would leave it pointing at an old action. Accelerators have to be loaded again after this.
    m_impl->actions.clear();
    const KRVMenuResource* resource = KRVMenuResource::find_resource(menu_resource);
    if (resource == nullptr) {
        // The bar stays empty here, but the frame and the services set up above remain usable.
        return false;
    }
    // A std::function so that it can call itself for nested popups. It captures locals by
    // reference, which holds only because it is used up before initialize returns; the aboutToShow
    // lambdas outlive it and capture just this.
    std::function<void(QMenu*, const std::vector<KRVMenuResource::Item>&)> build =
        [&](QMenu* menu, const std::vector<KRVMenuResource::Item>& items) {
            for (const KRVMenuResource::Item& item : items) {
                switch (item.kind) {
                    case KRVMenuResource::Item::Kind::separator:
                        menu->addSeparator();
                        break;
                    case KRVMenuResource::Item::Kind::popup: {
                        QMenu* sub = menu->addMenu(to_q(item.text));
                        // Enabled states, marks and texts are brought up to date just before the
                        // menu appears, at each level of nesting.
                        QObject::connect(sub, &QMenu::aboutToShow,
                                         [this] { refresh_command_states(); });
                        build(sub, item.items);
                        break;
                    }
                    case KRVMenuResource::Item::Kind::command:
                        append_action(menu, item.id, item.text, item.prompt, item.enabled,
                                      item.checked);
                        break;
                }
            }
        };
    for (const KRVMenuResource::Item& popup : resource->inq_popups()) {
        // Only popups can stand on the bar; a command or separator at the top level of the
        // resource is passed over.
        if (popup.kind != KRVMenuResource::Item::Kind::popup) {
            continue;
        }
        QMenu* menu = bar->addMenu(to_q(popup.text));
        QObject::connect(menu, &QMenu::aboutToShow, [this] { refresh_command_states(); });
        build(menu, popup.items);
    }
    return found;
}

QAction* KRVApp::append_action(QWidget* owner, int command_id, const KRVString& text,
                               const KRVString& prompt, bool enabled, bool checked) {
    auto* action = new QAction(to_q(text), owner);
    action->setData(command_id);
    action->setStatusTip(to_q(prompt));
    action->setEnabled(enabled);
    if (checked) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    action->setProperty("krv_tag", get_tag_for_command(static_cast<unsigned int>(command_id)));
    // The flag is the state after Qt's toggle, despite its name. A marked item that is chosen
    // arrives with false and is set back to true, so the mark changes only through
    // set_menu_item_checked or refresh_command_states. Setting it back does not trigger the action
    // again.
    QObject::connect(action, &QAction::triggered, [this, action, command_id](bool was_checked) {
        // The program decides about check marks; undo the toggle Qt made.
        if (action->isCheckable()) {
            action->setChecked(!was_checked);
        }
        command_chosen(command_id);
    });
    // On a menu this makes the visible item; on the main frame it only brings the action's
    // shortcut to life.
    owner->addAction(action);
    // The first action made for an id keeps the entry. A second item with the same id still sends
    // its command, but lookups and state refreshes go to the first.
    m_impl->actions.try_emplace(command_id, action);
    return action;
}

bool KRVApp::load_accelerators(const char* name) {
    const KRVAccelTable* table = KRVAccelTable::find_table(name);
    // Needs the frame, and the menu already built, so that keys find their items; hence the call
    // belongs after initialize.
    if (table == nullptr || !m_impl->main) {
        return false;
    }
    for (const KRVAccelTable::Entry& entry : table->inq_entries()) {
        const QList<QKeySequence> seqs = key_sequences(entry.key);
        if (seqs.isEmpty()) {
            KRV_REPORT_ERROR() << "Accelerator table " << name << ": unknown key \""
                               << entry.key.c_str() << "\".\n";
            // One unreadable key is reported and passed over; the rest of the table still takes
            // effect.
            continue;
        }
        QAction* action = inq_action(entry.id);
        if (action == nullptr) {
            // A key without a menu item still sends its command.
            action =
                append_action(m_impl->main.get(), entry.id, KRVString(), KRVString(), true, false);
        }
        // New keys join those the action already has, so several entries for one id all work, and
        // loading a table twice adds nothing.
        QList<QKeySequence> all = action->shortcuts();
        for (const QKeySequence& s : seqs) {
            if (!all.contains(s)) {
                all << s;
            }
        }
        action->setShortcuts(all);
        action->setShortcutContext(Qt::WindowShortcut);
        // The key now shows from the shortcut itself, not from the text's hint.
        const QString text = action->text();
        // Menu text may carry its key after a tab, as in "Save\tCtrl+S"; it is cut to "Save" so
        // that Qt shows the real shortcut in that place.
        if (text.contains('\t')) {
            action->setText(text.left(text.indexOf('\t')));
        }
    }
    return true;
}

KRVMainFrame* KRVApp::inq_main_frame() const {
    return m_impl->main.get();
}

void KRVApp::own_tool_window(QWidget* w) {
    QWidget* main = m_impl->main.get();
    if (w == nullptr || main == nullptr || !w->isWindow() || w == main) {
        return;
    }
    // Without a native window the main frame cannot be a transient parent, so before its first
    // show only the keys are lent.
    if (main->windowHandle() != nullptr) {
        // Asking for the id forces w to get its native window, without which windowHandle would be
        // null for a widget not yet shown.
        w->winId();
        if (QWindow* window = w->windowHandle()) {
            window->setTransientParent(main->windowHandle());
        }
    }
    lend_keys(w);
}

void KRVApp::lend_keys(QWidget* w) {
    QWidget* main = m_impl->main.get();
    if (w == nullptr || main == nullptr || w == main || !w->isWindow()) {
        return;
    }
    // The keys are the main frame's (window shortcuts): lent to w, they
    // reach their commands while w is the active window.
    const QList<QAction*> lent = w->actions();
    for (const auto& [id, action] : m_impl->actions) {
        // Only actions that have a shortcut now are lent, so keys loaded later reach w at its next
        // show. The contains test makes repeated calls, one for each show, harmless.
        if (!action->shortcuts().isEmpty() && !lent.contains(action)) {
            w->addAction(action);
        }
    }
}

QMdiArea* KRVApp::inq_mdi_area() const {
    return m_impl->main ? m_impl->main->inq_mdi_area() : nullptr;
}

QAction* KRVApp::inq_action(int command_id) const {
    auto it = m_impl->actions.find(command_id);
    return it == m_impl->actions.end() ? nullptr : it->second;
}

QMenu* KRVApp::inq_menu(int index) const {
    if (!m_impl->main) {
        return nullptr;
    }
    const QList<QAction*> tops = m_impl->main->menuBar()->actions();
    if (index < 0 || index >= tops.size()) {
        return nullptr;
    }
    // Null as well when the item at that place opens no menu.
    return tops[index]->menu();
}

void KRVApp::command_table_changed() {
    for (auto& [id, action] : m_impl->actions) {
        action->setProperty("krv_tag", get_tag_for_command(static_cast<unsigned int>(id)));
    }
}

namespace {

// Shares the area evenly among the windows that are neither hidden nor minimized, as rows when
// one_above_another is true and as columns otherwise. Stacking order runs from the bottom up, so
// the frontmost window gets the last place.
void tile(QMdiArea* area, bool one_above_another) {
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : area->subWindowList(QMdiArea::StackingOrder)) {
        if (!w->isHidden() && !w->isMinimized()) {
            windows << w;
        }
    }
    if (windows.isEmpty()) {
        return;
    }
    const QRect r = area->viewport()->rect();
    const int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = windows[i];
        // A maximized window has to return to its normal state first, or it would not take the
        // geometry given below.
        if (w->isMaximized()) {
            w->showNormal();
        }
        if (one_above_another) {
            // Each size is the distance between two computed edges, so rounding leaves no gap: a
            // height of 100 for three windows gives tops 0, 33 and 66 and heights 33, 33 and 34.
            const int top = r.top() + r.height() * i / n;
            w->setGeometry(r.left(), top, r.width(), r.top() + r.height() * (i + 1) / n - top);
        } else {
            const int left = r.left() + r.width() * i / n;
            w->setGeometry(left, r.top(), r.left() + r.width() * (i + 1) / n - left, r.height());
        }
    }
}

}  // namespace

bool KRVApp::framework_command(int command_id) {
    QMdiArea* area = inq_mdi_area();
    // True means the command was dealt with here, even if there is no area to act on; ids not
    // listed go to the base.
    switch (command_id) {
        case id_window_arrange:
            if (area != nullptr) {
                area->tileSubWindows();
            }
            return true;
        case id_window_cascade:
            if (area != nullptr) {
                area->cascadeSubWindows();
            }
            return true;
        case id_window_tile_horz:
            if (area != nullptr) {
                tile(area, true);
            }
            return true;
        case id_window_tile_vert:
            if (area != nullptr) {
                tile(area, false);
            }
            return true;
        case 59393:  // the status bar's View item
            if (m_impl->main) {
                // isHidden tells whether the bar itself was hidden, while isVisible would also be
                // false whenever the main frame is not on screen, so the toggle works in either
                // case.
                m_impl->main->statusBar()->setVisible(m_impl->main->statusBar()->isHidden());
            }
            return true;
        default:
            return KRVApp_PBC::framework_command(command_id);
    }
}

bool KRVApp::set_menu_item_text(int command_id, const KRVString& text) {
    QAction* action = inq_action(command_id);
    // The setters answer false for an id without an action and change nothing.
    if (action == nullptr) {
        return false;
    }
    action->setText(to_q(text));
    return true;
}

KRVString KRVApp::inq_menu_item_text(int command_id) const {
    QAction* action = inq_action(command_id);
    return action != nullptr ? from_q(action->text()) : KRVString();
}

bool KRVApp::set_menu_item_enabled(int command_id, bool enabled) {
    QAction* action = inq_action(command_id);
    if (action == nullptr) {
        return false;
    }
    action->setEnabled(enabled);
    return true;
}

bool KRVApp::inq_menu_item_enabled(int command_id) const {
    QAction* action = inq_action(command_id);
    // False stands both for a disabled item and for an id that has no action; the checked query
    // below answers in the same way.
    return action != nullptr && action->isEnabled();
}

bool KRVApp::set_menu_item_checked(int command_id, bool checked) {
    QAction* action = inq_action(command_id);
    if (action == nullptr) {
        return false;
    }
    // An item becomes checkable when it first gets a mark and stays so; removing a mark from a
    // plain item does not turn it into a checkable one.
    if (checked) {
        action->setCheckable(true);
    }
    action->setChecked(checked);
    return true;
}

bool KRVApp::inq_menu_item_checked(int command_id) const {
    QAction* action = inq_action(command_id);
    return action != nullptr && action->isChecked();
}

namespace {

// Follows the path one menu at a time: {0, 2} means the first menu on the bar, then the popup at
// its third position. Separators count as positions. An index out of range, or one at an item
// without a popup, gives null.
QMenu* popup_at(QMenuBar* bar, const std::vector<int>& path) {
    if (bar == nullptr || path.empty()) {
        return nullptr;
    }
    QList<QAction*> level = bar->actions();
    QMenu* menu = nullptr;
    for (int index : path) {
        if (index < 0 || index >= level.size() || level[index]->menu() == nullptr) {
            return nullptr;
        }
        menu = level[index]->menu();
        level = menu->actions();
    }
    return menu;
}

}  // namespace

bool KRVApp::append_menu_item(const std::vector<int>& popup_path, int command_id,
                              const KRVString& text) {
    QMenu* menu = popup_at(m_impl->main ? m_impl->main->menuBar() : nullptr, popup_path);
    if (menu == nullptr) {
        return false;
    }
    // The item starts enabled and unmarked; the next refresh_command_states lets the program
    // decide otherwise.
    append_action(menu, command_id, text, KRVString(), true, false);
    return true;
}

bool KRVApp::remove_menu_item(const std::vector<int>& popup_path, int position) {
    QMenu* menu = popup_at(m_impl->main ? m_impl->main->menuBar() : nullptr, popup_path);
    if (menu == nullptr) {
        return false;
    }
    const QList<QAction*> items = menu->actions();
    if (position < 0 || position >= items.size()) {
        return false;
    }
    QAction* action = items[position];
    menu->removeAction(action);
    // Searched by pointer, not by id, so that removing a second item with the same id leaves the
    // first one's entry alone. Separators and popups have no entry.
    for (auto it = m_impl->actions.begin(); it != m_impl->actions.end(); ++it) {
        if (it->second == action) {
            m_impl->actions.erase(it);
            break;
        }
    }
    // A popup's own action belongs to the popup, not to this menu, and so is only taken out of it.
    // Deletion waits for the event loop because the item may be removing itself from within its
    // own triggered signal.
    if (action->parent() == menu) {
        action->deleteLater();
    }
    return true;
}

void KRVApp::refresh_command_states() {
    for (auto& [id, action] : m_impl->actions) {
        // The program gets a copy of the action's present state to change, and only differences
        // are written back, so an unchanged item sends no change signals. update_command_ui must
        // not remove menu items, since that could erase the entry this loop stands on.
        KRVCmdUI cmd(id, action->isEnabled(), action->isChecked(), from_q(action->text()));
        update_command_ui(cmd);
        if (action->isEnabled() != cmd.inq_enabled()) {
            action->setEnabled(cmd.inq_enabled());
        }
        if (action->isChecked() != cmd.inq_checked()) {
            action->setCheckable(true);
            action->setChecked(cmd.inq_checked());
        }
        if (cmd.inq_text_changed()) {
            action->setText(to_q(cmd.inq_text()));
        }
    }
}

void KRVApp::set_auto_update(bool on) {
    KRVApp_PBC::set_auto_update(on);
    if (on && m_impl->idle) {
        // Without this, updates turned on while nothing happens would wait for the next input
        // before showing anything.
        m_impl->idle->kick();
    }
}

bool KRVApp::show_help_page(const KRVString& page_path, std::string* why) {
    // Made at the first request and kept, so later pages appear in the same window.
    if (!m_impl->help) {
        m_impl->help = std::make_unique<KRVHelpWindow>();
    }
    return m_impl->help->show_page(to_q(page_path), why);
}

KRVHelpWindow* KRVApp::inq_help_window() const {
    return m_impl->help.get();
}

bool KRVApp::start_process(const KRVString& program, const std::vector<KRVString>& args) {
    QStringList list;
    for (const KRVString& a : args) {
        list << to_q(a);
    }
    // Both streams append to one log, made empty first, so that their lines
    // interleave as written.
    const QString log = to_q(inq_process_log_path(program));
    {
        // The file closes at the end of this block, before the process opens it for appending. A
        // failed open is passed over, and the process is started all the same.
        QFile empty(log);
        static_cast<void>(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    QProcess process;
    process.setProgram(to_q(program));
    process.setArguments(list);
    // A program that reads its input finds the end at once instead of waiting for a keyboard.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(log, QIODevice::Append);
    process.setStandardErrorFile(log, QIODevice::Append);
    // Detached, the program outlives the local QProcess and even this one. The answer says only
    // whether it started, not how it ended.
    return process.startDetached();
}

void KRVApp::request_exit(int code) {
    m_impl->exit_requested = true;
    m_impl->exit_code = code;
    // Only the loop run() started is ended: asking Qt to quit with no loop
    // running would make every later event loop of the process return at once.
    if (m_impl->in_exec) {
        QCoreApplication::exit(code);
    }
}

bool KRVApp::pump_messages() {
    // An event handled here may run a command that pumps again; that inner call handles nothing
    // and just answers whether to go on.
    if (!m_impl->pumping) {
        m_impl->pumping = true;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        m_impl->pumping = false;
    }
    // False tells a long operation to stop, because an exit was requested.
    return !m_impl->exit_requested;
}

int KRVApp::open_command_line_files(const std::vector<KRVString>& arguments) {
    int opened = 0;
    for (const KRVString& path : arguments) {
        if (path.is_null() || path.str().empty()) {
            continue;
        }
        opened += open_file_from_workspace(path.c_str(), nullptr) ? 1 : 0;
    }
    return opened;
}

bool KRVApp::run_page_setup() {
    KRVUIServices::PageSetup setup;
    // The caller's choice is not needed here, as the printing service keeps the paper and
    // orientation.
    return run_page_setup(setup);
}

bool KRVApp::run_page_setup(KRVUIServices::PageSetup& setup) {
    KRVPrintHelper_PBC* print = KRVPrintHelper_PBC::inq_print_helper();
    if (setup.title.is_null()) {
        setup.title = KRVString("Page Setup");
    }
    // Whatever paper and orientation the caller passed are replaced by the printing service's, and
    // any orientation other than 1 counts as 0.
    setup.paper = print->inq_page_size();
    setup.orientation = print->inq_page_orient() == 1 ? 1 : 0;
    KRVUIServices::page_size_in_points(setup.paper, setup.orientation, setup.width, setup.height);
    if (auto* qt = dynamic_cast<KRVPrintHelper*>(print)) {
        setup.backend_printer = qt->inq_qprinter();
    }
    // The question works on a copy, so a cancelled dialog hands nothing it altered to the caller
    // or the printing service.
    KRVUIServices::PageSetup chosen = setup;
    if (!KRVUIServices::inq_ui_services()->run_page_setup(chosen)) {
        return false;
    }
    setup = chosen;
    // paper_other marks a size without a code of its own, so there is nothing to pass on and the
    // service keeps its earlier paper; the orientation is still taken over.
    if (setup.paper != KRVUIServices::paper_other) {
        print->set_page_size(setup.paper);
    }
    print->set_page_orient(setup.orientation);
    return true;
}
