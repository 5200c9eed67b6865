// The inspector window: tabs, watchers, the blank view and idle updates.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <memory>
#include <string>
#include <vector>

#include "AppTestFixtures.h"
#include "platform/panelkit/DataInspector_qt.h"
#include "platform/panelkit/InspectorTabWatcher.h"
#include "platform/panelkit/InspectorWindow_qt.h"
#include "platform/panelkit/MsgDataInspector.h"

using namespace apptest;

namespace {

// Small inspectors that count their calls are put into the inspector window as tabs, and the tests
// read back the tab list, the tab bar, the shown page and those counts. The window comes from a
// static accessor, so each fixture test empties it with reset_tabs before adding its own tabs. It
// is handed plain pointers to inspectors that the tests own, mostly on the stack. Tab changes come
// either from the window's own calls or through the tab bar, which stands in for the user, and
// updates wait for an idle pass. The last test does without the fixture and uses the portable base
// window.
class CountingInspector : public DataInspector {
  public:
    explicit CountingInspector(const char* name) : m_name(name) {}
    KRVString inq_name() const override { return m_name; }
    QWidget* inq_property_page() override {
        // The label is built on the first request and kept, so later calls answer the same
        // pointer. The comparison with inq_shown_page relies on that. The inspector owns the page,
        // which therefore goes when the inspector does.
        if (!m_page) {
            m_page = std::make_unique<QLabel>(QString::fromUtf8(m_name.c_str()));
        }
        return m_page.get();
    }
    void update_when_selection_changed() override { ++updates; }
    void inspector_unselected() override { ++unselected; }
    int updates = 0;
    int unselected = 0;

  private:
    KRVString m_name;
    std::unique_ptr<QLabel> m_page;
};

// Keeps each index it is told, in order, so a test can check both that a choice was reported and
// that nothing else was.
class RecordingWatcher : public InspectorTabWatcher {
  public:
    void tab_selected(int index) override { chosen.push_back(index); }
    std::vector<int> chosen;
};

// Reads the names from the window's own list rather than from the tab bar, so it needs just the
// portable base class.
std::vector<std::string> tab_names(const InspectorWindow_PBC& w) {
    std::vector<std::string> names;
    for (int i = 0; i < w.inq_tab_count(); ++i) {
        names.push_back(w.inq_tab(i).name.str());
    }
    return names;
}

}  // namespace

TEST_F(AppTest, TabsHandedOverFromLastToFirstKeepTheirOrderAndTheFrontIsCurrent) {
    InspectorWindow* window = InspectorWindow::inq_inspector_window();
    ASSERT_NE(window, nullptr);
    CountingInspector timing("Timing");
    CountingInspector key("Key");
    CountingInspector column("Column");
    window->reset_tabs();
    // Each add_tab puts its tab in front, so handing over Column, Key, Timing reads back as
    // Timing, Key, Column. The newest tab also becomes current as long as the user has not chosen
    // one.
    for (CountingInspector* i : {&column, &key, &timing}) {
        window->add_tab(i->inq_name(), 1, i);
    }
    EXPECT_EQ(tab_names(*window), (std::vector<std::string>{"Timing", "Key", "Column"}));
    EXPECT_EQ(window->inq_current_tab(), 0);
    EXPECT_EQ(window->inq_current_inspector(), &timing);
    // The tab bar and the shown page follow.
    QTabBar* bar = window->inq_tab_bar();
    // Asserted, not just expected, because the next lines read the bar by index.
    ASSERT_EQ(bar->count(), 3);
    EXPECT_EQ(bar->tabText(2), "Column");
    EXPECT_EQ(bar->currentIndex(), 0);
    EXPECT_EQ(window->inq_shown_page(), timing.inq_property_page());
}

// The inspector whose page shows is the active one; the blank view has
// none. Rebuilding the tabs leaves the keyboard focus where it was.
TEST_F(AppTest, TheShownPageIsActiveAndRebuildsKeepTheKeyboardFocus) {
    InspectorWindow* window = InspectorWindow::inq_inspector_window();
    CountingInspector a("A");
    CountingInspector b("B");
    QLineEdit typing;  // a field elsewhere being typed in
    typing.show();
    typing.activateWindow();
    typing.setFocus();
    QApplication::processEvents();
    // Whether the field really gets the focus depends on the platform the test runs on. The answer
    // is noted before the tabs are rebuilt, and the focus is compared afterwards only if the field
    // had it.
    const bool focus_known = QApplication::focusWidget() == &typing;

    window->reset_tabs();
    window->add_tab(KRVString("A"), 1, &a);
    EXPECT_EQ(window->inq_active_inspector(), &a);
    window->add_tab(KRVString("B"), 1, &b);
    EXPECT_EQ(window->inq_active_inspector(), &b);
    window->show_blank_view();
    EXPECT_EQ(window->inq_active_inspector(), nullptr);
    if (focus_known) {
        EXPECT_EQ(QApplication::focusWidget(), &typing);
    }
    window->reset_tabs();
}

TEST_F(AppTest, OnlyTheUsersTabChoiceTellsTheWatchers) {
    InspectorWindow* window = InspectorWindow::inq_inspector_window();
    CountingInspector a("A");
    CountingInspector b("B");
    RecordingWatcher watcher;
    window->add_watcher(&watcher);
    window->reset_tabs();
    // B is added first and A lands in front of it, so A is tab 0 and B is tab 1.
    window->add_tab(KRVString("B"), 1, &b);
    window->add_tab(KRVString("A"), 1, &a);
    // Makes B current from code. The watcher must stay silent here, although A has been left just
    // as it would be by a click.
    window->set_current_tab(1);
    EXPECT_TRUE(watcher.chosen.empty());
    window->inq_tab_bar()->setCurrentIndex(0);  // the user's click
    EXPECT_EQ(watcher.chosen, std::vector<int>{0});
    EXPECT_EQ(window->inq_current_inspector(), &a);
    // Traced: adding A in front takes B from current to left (1), set_current_tab(1) brings B
    // back, and the click on tab 0 leaves it again (2).
    EXPECT_EQ(b.unselected, 2);  // left when A was added, and again now
    // Once the user chose, a tab added in front keeps the chosen tab current.
    CountingInspector c("C");
    // The tabs are now C, A, B. A stays current, so its index moves from 0 to 1 although nobody
    // chose again.
    window->add_tab(KRVString("C"), 1, &c);
    EXPECT_EQ(window->inq_current_inspector(), &a);
    EXPECT_EQ(window->inq_current_tab(), 1);
    // The watcher is taken off before the bar moves to B at index 2, so its record must still hold
    // just the earlier 0.
    window->del_watcher(&watcher);
    window->inq_tab_bar()->setCurrentIndex(2);
    EXPECT_EQ(watcher.chosen, std::vector<int>{0});
    window->reset_tabs();
}

TEST_F(AppTest, IdlePassUpdatesTheCurrentInspectorOnlyWhenFlagged) {
    InspectorWindow* window = InspectorWindow::inq_inspector_window();
    CountingInspector shown("Shown");
    CountingInspector hidden("Hidden");
    window->reset_tabs();
    // Hidden is current for a moment, until Shown is added in front of it. No idle pass runs in
    // between, so its count stays at 0.
    window->add_tab(KRVString("Hidden"), 1, &hidden);
    window->add_tab(KRVString("Shown"), 1, &shown);
    harness->run_idle_pass();
    EXPECT_EQ(shown.updates, 1);  // a newly shown page is filled once
    // The first pass used up the flag, so a second one with nothing new flagged must not update
    // again.
    harness->run_idle_pass();
    EXPECT_EQ(shown.updates, 1);
    window->set_need_update();
    harness->run_idle_pass();
    EXPECT_EQ(shown.updates, 2);
    // An inspector can be flagged itself, as well as through the window. Both are flagged here,
    // but one pass updates just the current one: shown goes from 2 to 3 and hidden stays at 0.
    shown.set_need_update();
    hidden.set_need_update();
    harness->run_idle_pass();
    EXPECT_EQ(shown.updates, 3);
    EXPECT_EQ(hidden.updates, 0);
    // The blank view shows no page and updates nothing.
    window->show_blank_view();
    // Flagged on purpose while blank, so the unchanged count of 3 shows that the blank view holds
    // the update back, not a missing flag.
    window->set_need_update();
    harness->run_idle_pass();
    EXPECT_EQ(shown.updates, 3);
    EXPECT_TRUE(window->inq_showing_blank_view());
    EXPECT_EQ(window->inq_shown_page()->objectName(), "blank_view");
    window->reset_tabs();
}

TEST_F(AppTest, MessageInspectorsShowTheirTextAndDeletedInspectorsLeaveTheTabs) {
    InspectorWindow* window = InspectorWindow::inq_inspector_window();
    MsgDataInspector mixed(KRVString("Multiple Key types selected"));
    // Held by a unique_ptr so the test can destroy it while the window still lists it.
    auto doomed = std::make_unique<CountingInspector>("Doomed");
    window->reset_tabs();
    window->add_tab(KRVString("Key"), 1, &mixed);
    window->add_tab(KRVString("Doomed"), 1, doomed.get());
    // Doomed was added last and sits at 0, which leaves the message inspector at 1.
    window->set_current_tab(1);
    auto* label = qobject_cast<QLabel*>(window->inq_shown_page());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Multiple Key types selected");
    // Destroying the inspector takes its tab out without any call on the window. Key slides from
    // index 1 to 0 and must remain current.
    doomed.reset();
    EXPECT_EQ(tab_names(*window), std::vector<std::string>{"Key"});
    EXPECT_EQ(window->inq_current_inspector(), &mixed);
    AppScratchFolder folder;
    EXPECT_TRUE(KRVAppTestHarness::save_screenshot(window, KRVString(folder.file("i.png"))));
    window->reset_tabs();
    // With no tabs left the current index is -1, not 0.
    EXPECT_EQ(window->inq_current_tab(), -1);
    EXPECT_EQ(window->inq_tab_bar()->count(), 0);
}

TEST(InspectorWithoutScreenTest, PortableWindowKeepsTabsWithoutAFrame) {
    // The existing window goes first and the factory is cleared next, so that the following
    // inq_inspector_window makes a new window, of the portable kind. It has no frame widget.
    InspectorWindow_PBC::destroy_inspector_window();
    InspectorWindow_PBC::set_factory(nullptr);
    InspectorWindow_PBC* window = InspectorWindow_PBC::inq_inspector_window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->inq_frame_widget(), nullptr);
    DataInspector_PBC inspector;
    window->add_tab(KRVString("Node"), 1, &inspector);
    EXPECT_EQ(window->inq_tab(0).inspector, &inspector);
    // Asked of the inspector, not of the window: the request has to reach the window that holds
    // it.
    inspector.show_blank_view();
    EXPECT_TRUE(window->inq_showing_blank_view());
    // The window goes while the inspector it lists is still alive; the window pointer must not be
    // used after this.
    InspectorWindow_PBC::destroy_inspector_window();
    EXPECT_FALSE(InspectorWindow_PBC::inq_exists());
}
