// Pigmora's commands: every menu command and key reaching its action, the
// menu states, and Open Selection and Open bringing an open document
// forward instead of opening it twice.

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <string>
#include <vector>

#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PGDoc.h"
#include "pigmora/app/PigmoraApp_PBC.h"
#include "pigmora/app/PigmoraCommandTable.h"
#include "pigmora/app/tests/ModelActionFixtures.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/LayerLColourMap.h"
#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAccelTable.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/KRVMenuResource.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

using C = PigmoraCommandTable;
using model_fixtures::ensure_qt;
using model_fixtures::file_at;
using model_fixtures::write_level;

// Records which action each command reached instead of running it.
class RecordingApp : public PigmoraApp_PBC {
  public:
    RecordingApp() : PigmoraApp_PBC(0, nullptr) {}
    // Empty and not recorded, so that a call to it adds no entry to the lists that the tests
    // compare exactly.
    void set_toggle_lock_bak_title(bool) override {}

    // The actions in the order they were reached. Tests clear the list before each command and
    // compare it whole, so an extra or a doubled call fails as surely as a missing one.
    std::vector<std::string> actions;
    // Only close() and undo() look at this flag. When it is false they run the program's own code;
    // the other overrides go on recording whatever its value.
    bool record = true;

    bool new_model() override { return note("new_model"); }
    bool open() override { return note("open"); }
    bool open_selection() override { return note("open_sel"); }
    bool new_traced_level() override { return note("new_traced_level"); }
    // The reason is made part of the entry, so "close Closing" also checks the text that the menu
    // command passes on. While recording, the call reports success though nothing has been closed.
    bool close(const KRVString& reason) override {
        if (!record) {
            return PigmoraApp_PBC::close(reason);
        }
        return note(std::string("close ") + reason.c_str());
    }
    bool save() override { return note("save"); }
    bool print() override { return note("print"); }
    bool save_as_tiff() override { return note("save_as_tiff"); }
    bool save_as_tiffs() override { return note("save_as_tiffs"); }
    // Unlike redo(), this can be switched to the real action, which lets the menu test below take
    // back a change and then look at the Redo item.
    void undo() override {
        if (record) {
            note("undo");
        } else {
            PigmoraApp_PBC::undo();
        }
    }
    void redo() override { note("redo"); }
    bool cut(KRVEvent*) override { return note("cut"); }
    bool copy(KRVEvent*) override { return note("copy"); }
    bool paste(KRVEvent*) override { return note("paste"); }
    void select_all() override { note("select_all"); }
    // Four commands share this method, and the tag in the entry tells them apart: 40075 has the
    // tag 801 and so must give "show 801".
    void show_window(int tag) override { note("show " + std::to_string(tag)); }
    void show_ink_pref_list() override { note("show_ink_pref_list"); }
    void show_trace_viewing() override { note("show_trace_viewing"); }
    void show_traced_quality() override { note("show_traced_quality"); }
    void autofill() override { note("autofill"); }
    void add_drawing() override { note("add_drawing"); }
    void remove_drawings() override { note("remove_drawings"); }
    void load_background() override { note("load_background"); }
    void unload_background() override { note("unload_background"); }
    void toggle_lock_background() override { note("toggle_lock_bak"); }
    void next_drawing() override { note("f_forward"); }
    void previous_drawing() override { note("f_backward"); }
    void go_to_drawing() override { note("f_goto"); }
    void show_colours() override { note("colours"); }
    void show_preferences() override { note("preferences"); }

  private:
    // The result is always true, so whoever called the action goes on as if it had succeeded.
    bool note(const std::string& what) {
        actions.push_back(what);
        return true;
    }
};

// The harness is declared before the application, so it is made first and destroyed last, and
// outlives the application that was started with it.
class Commands : public ::testing::Test {
  protected:
    void SetUp() override {
        ensure_qt();
        ASSERT_TRUE(harness.start(app));
    }
    void TearDown() override {
        // Recording goes off first, so that a close() made while terminating would do its work and
        // not just leave an entry and report success.
        app.record = false;
        EXPECT_TRUE(app.about_to_terminate());
        app.terminated();
    }
    KRVAppTestHarness harness;
    RecordingApp app;
    ScratchFolder scratch;
};

}  // namespace

TEST_F(Commands, EveryCommandIdReachesItsAction) {
    struct Case {
        int id;
        int tag;
        // A row with an empty action has only its tag and its place in the menu checked; the
        // command itself is not run.
        std::string action;  // empty: the framework's
    };
    // Ids and tags are separate sets of numbers that overlap: 51073 is the tag of command 40078
    // and also a command id, whose own tag is 51074. A tag must therefore not be looked up as if
    // it were an id.
    const std::vector<Case> cases = {
        {57600, 401, "new_model"},
        {40010, 503, "new_traced_level"},
        {57601, 102, "open"},
        {40001, 110, "open_sel"},
        {57602, 103, "close Closing"},
        {57603, 107, "save"},
        {57607, 201, "print"},
        {40003, 111, "save_as_tiff"},
        {40002, 112, "save_as_tiffs"},
        {57643, 105, "undo"},
        {57644, 106, "redo"},
        {57635, 700, "cut"},
        {57634, 701, "copy"},
        {57637, 702, "paste"},
        {57642, 181, "select_all"},
        {40074, 800, "show 800"},
        {40075, 801, "show 801"},
        {40076, 802, "show 802"},
        {40077, 803, "show 803"},
        {40071, 192, "show_ink_pref_list"},
        {40011, 197, "show_trace_viewing"},
        {40012, 198, "show_traced_quality"},
        {40013, 501, "add_drawing"},
        {40014, 502, "remove_drawings"},
        {40004, 122, "load_background"},
        {40005, 123, "unload_background"},
        {40006, 124, "toggle_lock_bak"},
        {40007, 108, "f_forward"},
        {40008, 109, "f_backward"},
        {40009, 150, "f_goto"},
        {40073, 504, "autofill"},
        {40072, 600, "colours"},
        {40070, 195, "preferences"},
        {51069, 51075, ""},
        {51070, 51076, ""},
        {57666, 51077, ""},
        {40078, 51073, ""},
        {51073, 51074, ""},
    };
    const KRVMenuResource* menu = KRVMenuResource::find_resource(PigmoraApp_PBC::menu_resource);
    ASSERT_NE(menu, nullptr);
    for (const Case& c : cases) {
        EXPECT_EQ(app.get_tag_for_command(c.id), c.tag) << c.id;
        EXPECT_NE(menu->find_item(c.id), nullptr) << c.id;
        if (c.action.empty()) {
            continue;
        }
        app.actions.clear();
        // The command goes in by its id, as from the menu, and must reach the one action of its
        // row exactly once.
        app.command_chosen(c.id);
        EXPECT_EQ(app.actions, std::vector<std::string>{c.action}) << c.id;
    }
    // The framework's own items are in the menu without a tag.
    for (int id : {57605, 57665, 59393, 57649, 57650, 57651, 57652}) {
        // A tag of -1 is the answer for a command that the table does not map, so giving one of
        // these items a tag of Pigmora's own would fail here.
        EXPECT_NE(menu->find_item(id), nullptr) << id;
        EXPECT_EQ(app.get_tag_for_command(id), -1) << id;
    }
    // Every command ran under the busy cursor, and it is released.
    EXPECT_EQ(harness.ui().inq_busy_depth(), 0);
}

TEST_F(Commands, KeyCodesRunTheirCommands) {
    struct Case {
        int code;
        std::vector<std::string> actions;
    };
    // Two codes may lead to one action, as 1 and 42 both do for undo. An empty list says only that
    // no recorded action was reached; what the framework does with such a key is not looked at.
    const std::vector<Case> cases = {
        {1, {"undo"}},
        {42, {"undo"}},
        {2, {"redo"}},
        {37, {"redo"}},
        {20, {"f_backward"}},
        {21, {"f_forward"}},
        // The full-screen model window: no effect.
        {0, {}},
        {43, {}},
        // Others go to the framework.
        {99, {}},
    };
    for (const Case& c : cases) {
        app.actions.clear();
        KRVKeyEvent key(c.code);
        // The event is handed straight to the application, so this covers its own handling of key
        // codes, apart from the accelerator table tested below.
        app.key_down(&key);
        EXPECT_EQ(app.actions, c.actions) << c.code;
    }
}

TEST_F(Commands, AcceleratorsAndPrompts) {
    const KRVAccelTable* keys = KRVAccelTable::find_table(PigmoraApp_PBC::accel_resource);
    ASSERT_NE(keys, nullptr);
    const std::vector<std::pair<const char*, int>> expected = {
        {"Ctrl+N", 57600}, {"Ctrl+O", 57601}, {"Ctrl+S", 57603}, {"Ctrl+P", 57607},
        {"Ctrl+Q", 57665}, {"Ctrl+Z", 57643}, {"Ctrl+Y", 57644}, {"Ctrl+X", 57635},
        {"Ctrl+C", 57634}, {"Ctrl+V", 57637}, {"Ctrl+A", 57642}, {"Ctrl+D", 40073},
        {"Alt+0", 40074},  {"Alt+1", 40075},  {"Alt+2", 40076},  {"Alt+3", 40077}};
    for (const auto& [key, id] : expected) {
        // The comparison is with a list of one, so a command that gains a second shortcut fails
        // here just as one that loses its shortcut does.
        EXPECT_EQ(keys->inq_keys_for(id), std::vector<KRVString>{KRVString(key)}) << key;
    }
    const KRVMenuResource* menu = KRVMenuResource::find_resource(PigmoraApp_PBC::menu_resource);
    ASSERT_NE(menu, nullptr);
    struct Prompt {
        int id;
        const char* text;
    };
    for (const Prompt& p :
         std::vector<Prompt>{{57600, "Create a new Color Model"},
                             {57602, "Close the current Level or Color Model file"},
                             {40002, "Save the current Level/Model as a set of TIFF images"},
                             {40009, "Move to a specified drawing"},
                             {40078, "Show Pigmora program information and copyright"},
                             {57666, "Show the index of online help"}}) {
        const KRVMenuResource::Item* item = menu->find_item(p.id);
        ASSERT_NE(item, nullptr) << p.id;
        EXPECT_EQ(item->prompt, KRVString(p.text)) << p.id;
    }
    // The shortcut after the tab is only text in the menu item, while the accelerator table holds
    // the working key. A changed shortcut has to be changed in both places.
    EXPECT_EQ(menu->find_item(57600)->text, KRVString("&New Model...\tCtrl+N"));
    // This reads the state written in the menu resource, not the state the running application
    // gives the item.
    EXPECT_FALSE(menu->find_item(57605)->enabled);
}

// Each change here, the opening, the fill and the undo, is followed by an idle pass before the
// menu is read, since the items are brought up to date in that pass.
TEST_F(Commands, MenuStatesFollowTheBrowserAndTheUndoManager) {
    // Without a document.
    harness.run_idle_pass();
    for (int id : {57602, 57607, 40003, 40002, 40007, 40008, 40009, 57642, 57603, 40004, 40005,
                   40006, 40013, 40014}) {
        EXPECT_FALSE(app.inq_menu_item_enabled(id)) << id;
    }
    // New Model, and Select All further down, depend on the user's role, so they are compared with
    // is_stylist() and the test holds for either answer.
    EXPECT_EQ(app.inq_menu_item_enabled(57600), app.is_stylist());

    const fs::path level = write_level(scratch.path(), "A", 2);
    ASSERT_TRUE(PigmoraApp_PBC::open_file(new KRVFile(file_at(level))));
    harness.run_idle_pass();
    for (int id : {57602, 57607, 40003, 40002, 40007, 40008, 40009, 40004}) {
        EXPECT_TRUE(app.inq_menu_item_enabled(id)) << id;
    }
    EXPECT_EQ(app.inq_menu_item_enabled(57642), app.is_stylist());
    // Clean: nothing to save; no background: nothing to remove or lock.
    for (int id : {57603, 40005, 40006, 40013, 40014}) {
        EXPECT_FALSE(app.inq_menu_item_enabled(id)) << id;
    }

    // A fill on the program's undo manager names the Undo item.
    PGBrowserWindow_PBC* window = PGBrowserWindow_PBC::inq_curr_window();
    ASSERT_NE(window, nullptr);
    const int id = window->inq_doc()->inq_drawing_list()->inq_id(0);
    // The drawing is used only between lock() and unlock(), and the pointer is not touched after
    // the lock has been given back.
    Drawing* drawing = DrawingProvider::lock(id);
    ASSERT_NE(drawing, nullptr);
    ASSERT_TRUE(drawing->inq_region_layer_lcolour_map(0)->set_lcolour_for_region(1, 5));
    DrawingProvider::unlock(id);
    // Ending the update makes the fill one step for the undo manager, under the name given here.
    // That name is what turns up in "Undo Paint" and later in "Redo Paint".
    ASSERT_TRUE(app.inq_change_mngr()->end_update("Paint"));
    harness.run_idle_pass();
    EXPECT_EQ(app.inq_menu_item_text(57643), KRVString("Undo Paint"));
    EXPECT_TRUE(app.inq_menu_item_enabled(57643));
    EXPECT_FALSE(app.inq_menu_item_enabled(57644));
    // Save was disabled while the level was clean, so the fill must also have marked the document
    // as changed.
    EXPECT_TRUE(app.inq_menu_item_enabled(57603));

    // With recording left on, the command would only add "undo" to the list, the fill would stay,
    // and there would be nothing to redo.
    app.record = false;
    app.command_chosen(57643);
    harness.run_idle_pass();
    EXPECT_EQ(app.inq_menu_item_text(57644), KRVString("Redo Paint"));
    EXPECT_TRUE(app.inq_menu_item_enabled(57644));
}

TEST_F(Commands, OpenAndOpenSelectionBringAnOpenDocumentForward) {
    fs::create_directories(fs::path(scratch.path()) / "a");
    const fs::path level = write_level(fs::path(scratch.path()) / "a", "x", 2);
    const fs::path other = write_level(scratch.path(), "y", 1);
    ASSERT_TRUE(PigmoraApp_PBC::open_file(new KRVFile(file_at(level))));
    PGBrowserWindow_PBC* first = PGBrowserWindow_PBC::inq_curr_window();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(PigmoraApp_PBC::open_file(new KRVFile(file_at(other))));
    // The second level has to be current at this point, or finding the first one current after the
    // next opening would prove nothing.
    ASSERT_NE(PGBrowserWindow_PBC::inq_curr_window(), first);

    // The path goes through "a/../a", which joining does not shorten, so it names the same folder
    // with different text. Comparing the paths as plain strings would open the level a second
    // time.
    const fs::path respelled = fs::path(scratch.path()) / "a" / ".." / "a" / "x.lvl";
    ASSERT_TRUE(PigmoraApp_PBC::open_file(new KRVFile(file_at(respelled))));
    EXPECT_EQ(PGBrowserWindow_PBC::inq_open_windows().size(), 2u);
    EXPECT_EQ(PGBrowserWindow_PBC::inq_curr_window(), first);

    // The other level is brought forward again so that open_selection() has something to change.
    // The questions are counted only after this, which leaves just those that open_selection()
    // asks.
    ASSERT_TRUE(PigmoraApp_PBC::open_file(new KRVFile(file_at(other))));
    const std::size_t asked = harness.ui().inq_questions().size();
    harness.ui().queue_open_answer(std::vector<KRVString>{KRVString(respelled.c_str())});
    // The qualified name is needed to run the program's own method: the override would record the
    // call and return true whatever the flag says. The one question counted is the file chooser,
    // which takes the queued answer.
    EXPECT_TRUE(app.PigmoraApp_PBC::open_selection());
    // No drawing chooser: the open level came forward.
    EXPECT_EQ(harness.ui().inq_questions().size(), asked + 1);
    EXPECT_EQ(PGBrowserWindow_PBC::inq_open_windows().size(), 2u);
    EXPECT_EQ(PGBrowserWindow_PBC::inq_curr_window(), first);
}

TEST_F(Commands, WithoutADocumentTheBrowserCommandsDoNothing) {
    // The qualified calls below pass over the overrides, but a virtual call made inside them would
    // still land in RecordingApp, so close() and undo() are set to do their real work.
    app.record = false;
    app.PigmoraApp_PBC::next_drawing();
    app.PigmoraApp_PBC::previous_drawing();
    app.PigmoraApp_PBC::go_to_drawing();
    EXPECT_FALSE(app.PigmoraApp_PBC::save());
    // With no document there is nothing to close, and that counts as success, while saving without
    // a document reports false.
    EXPECT_TRUE(app.PigmoraApp_PBC::close("Closing"));
    EXPECT_FALSE(app.PigmoraApp_PBC::save_as_tiff());
    EXPECT_FALSE(app.PigmoraApp_PBC::save_as_tiffs());
    EXPECT_TRUE(harness.ui().inq_questions().empty());
}

TEST_F(Commands, OpenTakesSeveralFilesAndSkipsWhatIsNotADocument) {
    const fs::path one = write_level(scratch.path(), "one", 1);
    const fs::path two = write_level(scratch.path(), "two", 1);
    const fs::path plain = fs::path(scratch.path()) / "plain.lvl";
    // The folder has a level's extension but nothing in it, so the name alone must not be enough
    // to have it accepted.
    fs::create_directories(plain);
    // The folder to be refused stands between the two good levels, so two open windows show that
    // the refusal did not stop the files after it.
    harness.ui().queue_open_answer(std::vector<KRVString>{
        KRVString(one.c_str()), KRVString(plain.c_str()), KRVString(two.c_str())});
    EXPECT_TRUE(app.PigmoraApp_PBC::open());
    EXPECT_EQ(PGBrowserWindow_PBC::inq_open_windows().size(), 2u);
    // The folder without a key-value file was refused with its alert.
    ASSERT_FALSE(harness.ui().inq_questions().empty());
    EXPECT_EQ(harness.ui().inq_questions().back().message,
              KRVString(("\"" + plain.string() + "\" is not a colour model or a level.").c_str()));
    // The failed opening must leave the folder as it was and not create the key-value file it
    // looked for.
    EXPECT_FALSE(fs::exists(plain / "kvd"));
}
