// Two programs cleaning one level at once: as this Pigmora looks at the
// folders its level does not list, another program's save removes some of
// them (a leftover it had locked to remove, one gone before it is looked
// at). The level's File > Save, and its opening, name only the folders that
// are still there; a folder gone used to be named as kept ("another program
// is adding one there") though nothing was left of it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PGDoc.h"
#include "pigmora/app/PigmoraCommandTable.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "pigmora/app/tests/PaintingViewFixtures.h"
#include "pigmora/app/tests/onscreen/DemoLevel.h"
#include "platform/drawstore/ztstore/DocumentFolder.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/krvlib/KRVFolderLock.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// What the other program does to each folder, and when.
struct Other {
    std::string folder;  // the folder's name in the level
    bool looked;         // removed once this program has looked at it, else before
};
std::vector<Other> g_others;
// The lock the other program holds on a folder it is removing.
std::unique_ptr<KRVFolderLock> g_held;

void other_program(const KRVString& folder, bool looked) {
    const fs::path path(folder.str());
    for (const Other& o : g_others) {
        if (path.filename() == o.folder && o.looked == looked) {
            fs::remove_all(path);
            if (looked) {
                g_held.reset();
            }
        }
    }
}

class CleaningBesideAnother : public ::testing::Test {
  protected:
    void SetUp() override {
        app_fixtures::ensure_qt();
        ASSERT_TRUE(harness.start(app));
    }
    void TearDown() override {
        DocumentFolder::set_look_observer(nullptr);
        g_others.clear();
        g_held.reset();
        EXPECT_TRUE(app.about_to_terminate());
        app.terminated();
        DrawingProvider::delete_our_objects();
    }
    KRVScriptedUIServices& ui() { return harness.ui(); }
    PGDoc* doc() {
        PGBrowserWindow_PBC* window = PGBrowserWindow_PBC::inq_curr_window();
        return window != nullptr ? window->inq_doc() : nullptr;
    }

    KRVAppTestHarness harness;
    app_fixtures::PlainApp app;
    ScratchFolder scratch;
};

}  // namespace

TEST_F(CleaningBesideAnother, FoldersTheOtherRemovedAreNotNamedThoseLeftAre) {
    const fs::path level = write_demo_level(fs::path(scratch.path()));
    ASSERT_FALSE(level.empty());
    // Unlisted folders no save of this program removes: each holds a file
    // of the user's, or is held by another program.
    for (const char* folder : {"4.drw", "5.drw", "6.drw", "7.drw"}) {
        fs::create_directories(level / folder);
        write_text_file(level / folder / "notes.txt", "x");
    }
    fs::create_directories(level / "8.drw");
    write_text_file(level / "8.drw" / "grey.1.tif", "x");
    const std::string head = level.string() +
                             " holds folders its list of drawings does not name; they are kept "
                             "as they are:";
    const std::string user_file = ": no drawing (it has no kvd), kept since it holds \"notes.txt\"";
    const std::string held = ": no drawing yet: another program is adding one there, or saving it";

    // Opening the level: 5.drw goes before it is looked at, 6.drw once it
    // has been; 4.drw and 7.drw stay and are named.
    g_others = {{"5.drw", false}, {"6.drw", true}};
    DocumentFolder::set_look_observer(&other_program);
    std::size_t asked = ui().inq_questions().size();
    app.open_level(KRVString(level.string()));
    app_fixtures::settle(harness);
    ASSERT_NE(doc(), nullptr);
    ASSERT_EQ(ui().inq_questions().size(), asked + 1);
    EXPECT_EQ(ui().inq_questions().back().title.str(), "Unlisted Drawings");
    EXPECT_EQ(ui().inq_questions().back().message.str(),
              head + "\n'4.drw'" + user_file + "\n'7.drw'" + user_file);
    EXPECT_FALSE(fs::exists(level / "5.drw"));
    EXPECT_FALSE(fs::exists(level / "6.drw"));

    // File > Save: the other program holds 8.drw, a leftover, to remove it
    // (this save finds it in use), and removes it and 7.drw meanwhile.
    g_held = std::make_unique<KRVFolderLock>();
    ASSERT_TRUE(g_held->lock(KRVString((level / "8.drw").string()), true));
    g_others = {{"7.drw", false}, {"8.drw", true}};
    asked = ui().inq_questions().size();
    doc()->set_drawings_reflist_dirty(true);
    app_fixtures::settle(harness);
    ASSERT_TRUE(harness.choose_menu_item(PigmoraCommandTable::id_save));
    app_fixtures::settle(harness);
    EXPECT_FALSE(doc()->inq_dirty());
    ASSERT_EQ(ui().inq_questions().size(), asked + 1);
    EXPECT_EQ(ui().inq_questions().back().title.str(), "Unlisted Drawings");
    EXPECT_EQ(ui().inq_questions().back().message.str(), head + "\n'4.drw'" + user_file);
    EXPECT_FALSE(fs::exists(level / "7.drw"));
    EXPECT_FALSE(fs::exists(level / "8.drw"));
    EXPECT_EQ(read_text_file(level / "4.drw" / "notes.txt"), "x");

    // Held and not removed, a folder is named as in use.
    fs::create_directories(level / "9.drw");
    g_held = std::make_unique<KRVFolderLock>();
    ASSERT_TRUE(g_held->lock(KRVString((level / "9.drw").string()), true));
    g_others.clear();
    asked = ui().inq_questions().size();
    doc()->set_drawings_reflist_dirty(true);
    app_fixtures::settle(harness);
    ASSERT_TRUE(harness.choose_menu_item(PigmoraCommandTable::id_save));
    app_fixtures::settle(harness);
    ASSERT_EQ(ui().inq_questions().size(), asked + 1);
    EXPECT_EQ(ui().inq_questions().back().message.str(),
              head + "\n'4.drw'" + user_file + "\n'9.drw'" + held);
    g_held.reset();
    ASSERT_TRUE(harness.choose_menu_item(PigmoraCommandTable::id_close));
}
