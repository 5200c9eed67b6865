/*
 * Sets up a small application for tests and records what is asked of it. InitInstance registers
 * the menu and accelerators and then loads them by name. The overrides log tags, process starts
 * and termination in public members, and read flags there through which a test steers the answers.
 * The scratch folder is independent of the application and gives a test its own place on disk.
 */
#include "AppTestFixtures.h"

#include "platform/panelkit/KRVAccelTable.h"
#include "platform/panelkit/KRVMenuResource.h"

namespace apptest {

// The ids tie the tables together: id_new is in the menu, under Ctrl+N in the accelerators, and
// mapped to tag_new (106) in InitInstance. The menu texts and accelerators differ in places:
// Ctrl+P and Ctrl+X are shown in the menu only, Ctrl+A and Ctrl+L are in the accelerators only.
void register_test_resources() {
    using Item = KRVMenuResource::Item;
    KRVMenuResource::add_resource(KRVMenuResource(
        "IDR_TEST_MENU",
        {Item::popup("&File", {Item::command("&New\tCtrl+N", id_new, "Create a new document"),
                               Item::command("&Open...", id_open), Item::separator(),
                               Item::command("&Print...\tCtrl+P", id_print),
                               Item::command("Unlisted", id_unlisted), Item::separator(),
                               Item::command("E&xit", id_exit)}),
         Item::popup(
             "&Edit",
             {Item::command("&Undo\tCtrl+Z", id_undo), Item::command("&Redo\tCtrl+Y", id_redo),
              Item::separator(), Item::command("Cu&t\tCtrl+X", id_cut),
              Item::command("&Delete\tDel", id_delete), Item::command("&Lock To Window", id_lock)}),
         Item::popup("&View", {Item::command("&Properties\tAlt+Enter", id_properties),
                               Item::popup("&Services", {Item::command("Dummy", 1)})}),
         Item::popup("&Window", {Item::command("&Cascade", id_cascade)}),
         Item::popup("&Help", {Item::command("&About Tester", id_about)})}));
    KRVAccelTable::add_table(KRVAccelTable("IDR_TEST_ACCEL", {{"Ctrl+N", id_new},
                                                              {"Ctrl+Z", id_undo},
                                                              {"Ctrl+Y", id_redo},
                                                              {"Ctrl+A", id_select_all},
                                                              {"Del", id_delete},
                                                              {"Alt+Enter", id_properties},
                                                              {"Ctrl+L", id_lock}}));
}

int TestApp::InitInstance() {
    // Comes first, since the calls below refer to these resources by name.
    register_test_resources();
    set_names("Tester");
    const bool ok = initialize("IDR_TEST_MENU");
    // Pairs of command id and tag. Print, cut and delete are listed with -1, while id_exit,
    // id_cascade and id_unlisted have no entry.
    set_tag_cmd_table({id_new,        tag_new,
                       id_open,       tag_open,
                       id_print,      -1,
                       id_undo,       tag_undo,
                       id_redo,       tag_redo,
                       id_cut,        -1,
                       id_delete,     -1,
                       id_select_all, tag_select_all,
                       id_properties, tag_properties,
                       id_lock,       tag_lock,
                       id_about,      KRVApp_PBC::tag_about});
    if (ok) {
        load_accelerators("IDR_TEST_ACCEL");
    }
    set_auto_update(true);
    return ok ? 1 : 0;
}

void TestApp::menu_command(int tag) {
    // Logged before the base class acts, so a command raised from inside it is logged after this
    // one.
    tags.push_back(tag);
    KRVApp::menu_command(tag);
}

bool TestApp::about_to_terminate() {
    // With allow_quit false the base class is not asked.
    return allow_quit && KRVApp::about_to_terminate();
}

void TestApp::terminated() {
    terminated_called = true;
    KRVApp::terminated();
}

void TestApp::update_command_ui(KRVCmdUI& cmd) {
    if (cmd.inq_id() == id_lock) {
        cmd.enable(lock_enabled);
        cmd.set_check(locked);
    }
}

bool TestApp::start_process(const KRVString& program, const std::vector<KRVString>& args) {
    std::vector<KRVString> call{program};
    call.insert(call.end(), args.begin(), args.end());
    // A program "a" with arguments "b" and "c" is logged as {"a", "b", "c"}, also when start_fails
    // is set.
    started.push_back(call);
    return !start_fails;
}

void AppTest::SetUp() {
    harness = std::make_unique<KRVAppTestHarness>();
    app = std::make_unique<TestApp>();
    // A fatal failure here makes GoogleTest skip the test body.
    ASSERT_TRUE(harness->start(*app));
}

void AppTest::TearDown() {
    // The application goes first, while the harness that started it still exists.
    app.reset();
    harness.reset();
}

}  // namespace apptest

#include <unistd.h>

#include <atomic>
#include <filesystem>

namespace apptest {

AppScratchFolder::AppScratchFolder() {
    static std::atomic<int> counter{0};
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    // The process id keeps parallel test runs apart and the counter keeps folders within one run
    // apart: process 1234 gets panelkit-test-1234-0, then panelkit-test-1234-1.
    m_path =
        (base / ("panelkit-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++)))
            .string();
    // Clears what an earlier process with the same id may have left.
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

AppScratchFolder::~AppScratchFolder() {
    // The error code overload reports a failed removal without throwing, as an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

}  // namespace apptest
