#pragma once
// Shared pieces of the application tests: a small program with a menu, an
// accelerator table and a command table, run through the test harness.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVApp_qt.h"
#include "platform/panelkit/KRVCmdUI.h"

namespace apptest {

// Command ids and tags of the test program.
constexpr int id_new = 57600;
constexpr int id_open = 57601;
constexpr int id_print = 57607;
constexpr int id_exit = 57665;
constexpr int id_undo = 57643;
constexpr int id_redo = 57644;
constexpr int id_cut = 57635;
constexpr int id_select_all = 51003;  // accelerator only
constexpr int id_delete = 51002;
constexpr int id_properties = 51078;
constexpr int id_lock = 40006;
constexpr int id_about = 51071;
constexpr int id_cascade = 57650;
constexpr int id_unlisted = 51099;  // in the menu, not in the command table

constexpr int tag_new = 106;
constexpr int tag_open = 101;
constexpr int tag_undo = 301;
constexpr int tag_redo = 302;
constexpr int tag_select_all = 700;
constexpr int tag_properties = 202;
constexpr int tag_lock = 124;

// Registers the menu "IDR_TEST_MENU" and the accelerators "IDR_TEST_ACCEL".
void register_test_resources();

class TestApp : public KRVApp {
  public:
    int InitInstance() override;
    void menu_command(int tag) override;
    bool about_to_terminate() override;
    void terminated() override;
    void update_command_ui(KRVCmdUI& cmd) override;
    bool start_process(const KRVString& program, const std::vector<KRVString>& args) override;

    std::vector<int> tags;
    bool allow_quit = true;
    bool terminated_called = false;
    // update_command_ui greys id_lock and checks it while locked.
    bool lock_enabled = true;
    bool locked = false;
    std::vector<std::vector<KRVString>> started;  // start_process calls: program, then args
    bool start_fails = false;                     // start_process answers that nothing started
};

// A harness and a started TestApp, torn down in order.
class AppTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<KRVAppTestHarness> harness;
    std::unique_ptr<TestApp> app;
};

}  // namespace apptest

namespace apptest {

// A folder of its own under the system's temporary folder, removed with
// everything in it when the object goes.
class AppScratchFolder {
  public:
    AppScratchFolder();
    ~AppScratchFolder();
    AppScratchFolder(const AppScratchFolder&) = delete;
    AppScratchFolder& operator=(const AppScratchFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

  private:
    std::string m_path;
};

}  // namespace apptest
