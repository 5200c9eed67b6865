// Orvane's start-up, menus, command table and dispatch, the Undo and Redo
// items, page set-up and the start-up hooks.

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "OrvaneTestSupport.h"
#include "app/CmdTagTable.h"
#include "app/OrvaneInitController.h"
#include "app/OrvaneInitObject.h"
#include "app/UIKRVScene.h"
#include "compositor/ui/RepositoryWindow.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "platform/krvlib/ClassManager.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/ColourPanel_PBC.h"
#include "platform/panelkit/InspectorWindow_PBC.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVMDIWindow_qt.h"
#include "platform/panelkit/KRVWindowStyle.h"
#include "platform/panelkit/KRVWindow_qt.h"
#include "scene/KRVScene.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/XSheetWindow_qt.h"

using namespace orvanetest;
using Kind = KRVScriptedUIServices::Kind;

namespace {

// A child window that takes every command id, to see where ids go.
class CommandWindow : public KRVWindow {
  public:
    CommandWindow() {
        auto* frame = new KRVMDIWindow();
        frame->Create(this, "Commands", krv_ws_child | krv_ws_visible | krv_ws_overlappedwindow,
                      KRVRectangle());
    }
    // Answers true for every id, so a command counts as handled here, and keeps the ids in the
    // order they came.
    bool handle_command(int id) override {
        ids.push_back(id);
        return true;
    }
    std::vector<int> ids;
};

// Whether the node families were set up when the hook ran.
class FamilyCheckHook : public OrvaneInitObject {
  public:
    // The lookup has to happen inside the hook: after start-up the class would be found whichever
    // of the two ran first.
    void init() override {
        ++runs;
        saw_transform = ClassManager::inq_main()->find_cd_for("CNodeTransform") != nullptr;
    }
    int runs = 0;
    bool saw_transform = false;
};

}  // namespace

TEST(OrvaneStartUp, CommandTableTurnsIdsIntoTheirTags) {
    // Each pair is a menu command id and the tag it must give; -1 stands for an id that has no
    // tag.
    const int pairs[][2] = {{57601, 101}, {51000, 103},   {51065, 351}, {51082, 355},
                            {51087, 733}, {51071, 51073}, {57607, -1},  {51003, -1},
                            {57600, 106}, {51050, 124},   {57652, -1}};
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    for (const auto& pair : pairs) {
        EXPECT_EQ(app.get_tag_for_command(static_cast<unsigned>(pair[0])), pair[1]) << pair[0];
        EXPECT_EQ(CmdTagTable::inq_tag(pair[0]), pair[1]) << pair[0];
    }
    // The table ends with (-1, -1) after its 74 pairs.
    const int* table = CmdTagTable::inq_orvane_table();
    int count = 0;
    // The table is one flat run of ints, with pair n at 2n and 2n + 1. After 74 pairs the loop
    // stops on the -1 at index 148, and the closing tag is at 149.
    while (table[2 * count] != -1) {
        ++count;
    }
    EXPECT_EQ(count, 74);
    EXPECT_EQ(table[2 * count + 1], -1);
    app.terminated();
}

TEST(OrvaneStartUp, MenusCarryTheirTextsAndAcceleratorsReachTheirCommands) {
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    EXPECT_EQ(app.inq_app_name(), KRVString("Orvane"));
    // Items with an accelerator show its key as their shortcut, not as text.
    const std::pair<int, const char*> texts[] = {
        {57600, "&New"},          {51000, "Save &As..."},     {57643, "&Undo"},
        {51078, "&Properties"},   {51065, "Retime on &1's"},  {51031, "&Rendered Frames..."},
        {51071, "&About Orvane"}, {57652, "Tile &Vertically"}};
    for (const auto& [id, text] : texts) {
        EXPECT_EQ(app.inq_menu_item_text(id), KRVString(text)) << id;
    }
    // Ctrl+N through the accelerator table makes a scene.
    ASSERT_TRUE(harness.press_key("Ctrl+N"));
    EXPECT_EQ(app.inq_open_scenes().size(), 1u);
    app.terminated();
}

// Covers the ids that the tag table answers with -1, such as 57607. They must arrive at the active
// child window unchanged and in order.
TEST(OrvaneStartUp, CommandsWithoutATagReachTheActiveChildWindow) {
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    auto* window = new CommandWindow();
    // The window has to be the active one, with its events handled, before a command is chosen;
    // otherwise the ids would have no reason to reach it.
    window->make_key_and_order_to_front();
    harness.process_events();
    ASSERT_TRUE(harness.choose_menu_item(57607));  // Print
    ASSERT_TRUE(harness.choose_menu_item(57635));  // Cut
    EXPECT_EQ(window->ids, (std::vector<int>{57607, 57635}));
    delete window;
    app.terminated();
}

TEST(OrvaneStartUp, WithNoSceneTheSceneCommandsChangeNothing) {
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    // These are tags, the values menu_command takes, and not menu command ids. The checks run
    // after each tag and print it, so a failure shows which command acted.
    const int idle_tags[] = {102, 103, 105, 110, 111, 114, 120, 201, 203, 205, 206,
                             207, 301, 302, 350, 351, 352, 353, 354, 355, 356, 357,
                             701, 707, 711, 717, 719, 723, 725, 726, 727, 728, 729,
                             733, 734, 735, 738, 739, 712, 732, 303, 115, 401, 407};
    for (int tag : idle_tags) {
        app.menu_command(tag);
        EXPECT_TRUE(app.inq_open_scenes().empty()) << tag;
        EXPECT_EQ(harness.ui().inq_questions().size(), 0u) << tag;
        EXPECT_TRUE(app.exit_codes.empty()) << tag;
    }
    // Tag 112, which asks for the colour preferences, is not in the list, so the count must still
    // be zero.
    EXPECT_EQ(app.colour_prefs_shown, 0);
    ASSERT_TRUE(harness.press_key("Ctrl+A"));
    EXPECT_EQ(harness.ui().inq_questions().size(), 0u);
    app.terminated();
}

TEST(OrvaneStartUp, WithNoSceneTheProgramCommandsAct) {
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    // An empty answer cancels the dialog, so tag 101 is seen to ask its question without a scene
    // being opened.
    harness.ui().queue_open_answer(std::nullopt);
    app.menu_command(101);
    ASSERT_EQ(harness.ui().inq_questions().size(), 1u);
    EXPECT_EQ(harness.ui().inq_questions()[0].title, KRVString("Open Scene"));

    // The test program counts this request but opens no dialog, since open_colour_prefs is off by
    // default.
    app.menu_command(112);
    EXPECT_EQ(app.colour_prefs_shown, 1);
    app.menu_command(117);
    EXPECT_TRUE(ColourPanel_PBC::inq_colour_panel()->inq_is_visible());
    app.menu_command(202);
    EXPECT_TRUE(InspectorWindow_PBC::inq_inspector_window()->inq_is_visible());
    app.menu_command(204);
    EXPECT_TRUE(RepositoryWindow::inq_repository_window()->inq_is_visible());
    EXPECT_EQ(RepositoryWindow::inq_repository_window()->inq_title(), KRVString("Node Panel"));
    app.menu_command(106);
    EXPECT_EQ(app.inq_open_scenes().size(), 1u);
    // Tag 107 exits. The scene made just above has no edits, so no alert answer is queued; it must
    // be closed and exit code 0 requested once.
    app.menu_command(107);
    EXPECT_EQ(app.exit_codes, std::vector<int>{0});
    EXPECT_TRUE(app.inq_open_scenes().empty());
}

TEST(OrvaneStartUp, UndoItemsFollowTheCurrentSceneByTheirCache) {
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    // The item texts are read after an idle pass throughout this test, so that the menu has had
    // its chance to catch up with the undo state.
    harness.run_idle_pass();
    // Before any labelled step the menu's own text and state stay.
    EXPECT_EQ(app.inq_menu_item_text(57643), KRVString("&Undo"));
    EXPECT_TRUE(app.inq_menu_item_enabled(57643));

    app.new_scene();
    int value = 0;
    // The edit writes 0 over 0. The int never differs, yet the step must still count: the edited
    // mark and the undo label come from the recorded event and not from a changed value.
    app.add_change_event(new SetIntEvt(&value, 0));
    app.end_change("test");
    EXPECT_TRUE(app.inq_current_ui_scene()->inq_xsheet_window()->inq_document_edited());
    harness.run_idle_pass();
    EXPECT_EQ(app.inq_menu_item_text(57643), KRVString("Undo test"));
    EXPECT_TRUE(app.inq_menu_item_enabled(57643));
    ASSERT_NE(app.inq_undo_label(), nullptr);

    // Undo through the menu: the step moves to Redo.
    ASSERT_TRUE(harness.choose_menu_item(57643));
    harness.run_idle_pass();
    EXPECT_EQ(app.inq_menu_item_text(57644), KRVString("Redo test"));
    // With the only step undone, the item falls back to a plain "Undo", without the ampersand of
    // the menu's own text, and is greyed.
    EXPECT_EQ(app.inq_menu_item_text(57643), KRVString("Undo"));
    EXPECT_FALSE(app.inq_menu_item_enabled(57643));

    // Closing the scene (discarding) greys both.
    harness.ui().queue_alert_answer(0);
    app.close_current_scene();
    harness.run_idle_pass();
    EXPECT_EQ(app.inq_menu_item_text(57643), KRVString("Undo"));
    EXPECT_FALSE(app.inq_menu_item_enabled(57643));
    EXPECT_EQ(app.inq_menu_item_text(57644), KRVString("Redo"));
    EXPECT_FALSE(app.inq_menu_item_enabled(57644));
    EXPECT_EQ(app.inq_undo_label(), nullptr);
    app.terminated();
}

TEST(OrvaneStartUp, AConfirmedA4PageSetupSetsTheGraphPrintPage) {
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.new_scene();
    SceneGraphWindow* graph = app.inq_current_ui_scene()->inq_graph_window();
    // The print page size is static, shared by all graph windows, and may hold values from an
    // earlier test. Starting from 1 x 1 makes both a wrong change and a missing one visible.
    SceneGraphWindow::set_graph_print_page_height(1);
    SceneGraphWindow::set_graph_print_page_width(1);

    // A cancelled dialog must leave the size alone and send the graph window no notice.
    harness.ui().queue_page_setup_cancel();
    ASSERT_TRUE(harness.choose_menu_item(51050));
    EXPECT_EQ(SceneGraphWindow::inq_graph_print_page_height(), 1);
    EXPECT_EQ(graph->inq_page_size_changes(), 0);

    harness.ui().queue_page_setup_answer(KRVUIServices::paper_a4, 0);
    ASSERT_TRUE(harness.choose_menu_item(51050));
    EXPECT_EQ(harness.ui().inq_questions().back().kind, Kind::page_setup);
    // A4 is 210 x 297 mm. In points, at 72 to the inch, 297 / 25.4 * 72 = 841.9 and 210 / 25.4 *
    // 72 = 595.3, which round to 842 and 595.
    EXPECT_EQ(SceneGraphWindow::inq_graph_print_page_height(), 842);
    EXPECT_EQ(SceneGraphWindow::inq_graph_print_page_width(), 595);
    // Height and width both changed, but the window must count them as a single page size change.
    EXPECT_EQ(graph->inq_page_size_changes(), 1);
    app.terminated();
}

TEST(OrvaneStartUp, ChildRunsAHookAtStartUp) {
    // An ordinary run skips this test, because earlier tests in the same process may already have
    // set up the node families. The test below sets the variable and runs it alone.
    if (std::getenv("ORVANE_HOOK_CHILD") == nullptr) {
        GTEST_SKIP() << "run by OrvaneStartUp.HooksRunAfterTheNodeFamiliesOncePerStartUp";
    }
    // A fresh process: nothing has set up the node families before this
    // start-up.
    ASSERT_EQ(ClassManager::inq_main()->find_cd_for("CNodeTransform"), nullptr);
    // The hook is passed to nothing here: making it is what registers it, so it must exist before
    // start is called.
    auto* hook = new FamilyCheckHook();  // owned by the controller
    {
        KRVAppTestHarness harness;
        TestOrvaneApp app;
        ASSERT_TRUE(harness.start(app));
        EXPECT_EQ(hook->runs, 1);
        EXPECT_TRUE(hook->saw_transform);
        app.terminated();
    }
    // The controller owns the hook, so the pointer must not be used after this; the checks on it
    // come first.
    OrvaneInitController::clear();
    EXPECT_EQ(OrvaneInitController::inq_count(), 0);
}

TEST(OrvaneStartUp, HooksRunAfterTheNodeFamiliesOncePerStartUp) {
    std::string out;
    EXPECT_EQ(run_child_test("OrvaneStartUp.ChildRunsAHookAtStartUp", "ORVANE_HOOK_CHILD=1", out),
              0)
        << out;
    // Exit status 0 is not enough, since a skipped test or a filter that matches nothing also ends
    // with 0. Only this line shows that the child test really ran and passed.
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

TEST(OrvaneStartUp, AMonitorProfileThatIsNoProfileGivesOneAlertAndStartUpGoesOn) {
    const std::string bad = scratch_folder("profile") + "/not-a-profile.icc";
    // The unnamed stream closes at the end of the statement, so the text is on disk before
    // start-up reads the file.
    std::ofstream(bad) << "this is text, not a colour profile";
    setenv("CELVAN_MONITOR_PROFILE", bad.c_str(), 1);
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    const bool started = harness.start(app);
    // Unset before the first assertion, which could leave the test early and pass the bad profile
    // on to later tests.
    unsetenv("CELVAN_MONITOR_PROFILE");
    ASSERT_TRUE(started);
    const auto& q = harness.ui().inq_questions();
    ASSERT_EQ(q.size(), 1u);
    const std::string message = q[0].message.str();
    const std::string prefix = "Warning: failed to initialise the color management system: ";
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // message begins with the prefix.
    EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
    // The prefix and a lone full stop would be exactly prefix.size() + 1 long, so a longer message
    // must also give a reason.
    EXPECT_GT(message.size(), prefix.size() + 1) << message;
    EXPECT_EQ(message.back(), '.');
    // Start-up went on: the accelerators are loaded.
    ASSERT_TRUE(harness.press_key("Ctrl+N"));
    EXPECT_EQ(app.inq_open_scenes().size(), 1u);
    app.terminated();
}
