// The answer to "The level L has unsaved changes!" holds, with automatic
// saving on: after a fill, a markup note and a palette colour moved,
// "Don't save" (on File > Exit, File > Close or the browser's close box)
// writes nothing, neither the drawing, the level nor the model, and the
// level opens again as it was; "Save" writes the drawing once.

#include <gtest/gtest.h>

#include <QWidget>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PalWin_qt.h"
#include "pigmora/app/PigmoraApp_PBC.h"
#include "pigmora/app/PigmoraCommandTable.h"
#include "pigmora/app/PigmoraPrefs.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "pigmora/app/tests/ModelActionFixtures.h"
#include "pigmora/app/tests/PaintingViewFixtures.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/PalArrangeMap.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "platform/swatchui/PalCanvas_qt.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

using app_fixtures::PaintingView;
using C = PigmoraCommandTable;

// Every file under root with its bytes.
std::map<std::string, std::string> files_under(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            files[fs::relative(entry.path(), root).string()] = bytes.str();
        }
    }
    return files;
}

// The names of the files that differ between two snapshots, or that only
// one of them has.
std::string changed(const std::map<std::string, std::string>& before,
                    const std::map<std::string, std::string>& after) {
    std::string names;
    for (const auto& [name, bytes] : after) {
        const auto it = before.find(name);
        if (it == before.end() || it->second != bytes) {
            names += name + " ";
        }
    }
    for (const auto& [name, bytes] : before) {
        if (after.count(name) == 0) {
            names += name + " (gone) ";
        }
    }
    return names;
}

// The drawing's ring (a square from (2, 2) to (9, 9)) has its inside here.
const IntVector2 inside_unsaved_answers(5, 5);

class UnsavedAnswers : public ::testing::Test {
  protected:
    void SetUp() override {
        app_fixtures::ensure_qt();
        ASSERT_TRUE(harness.start(app));
        ASSERT_TRUE(app.inq_pigmora_prefs()->inq_file_auto_save()) << "on by default";
    }
    void TearDown() override {
        if (!quit) {
            harness.ui().queue_alert_answer(0);
            EXPECT_TRUE(app.about_to_terminate());
            app.terminated();
        }
    }
    // A model and a level using it, in a folder of their own.
    void make(const std::string& name) {
        folder = fs::path(scratch.path()) / name;
        fs::create_directories(folder);
        const fs::path model = model_fixtures::write_model(folder, "coat");
        level = model_fixtures::write_level(folder, "L", 2, {model});
    }
    void open() {
        ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
        app_fixtures::settle(harness);
        ASSERT_NE(PaintingView::canvas()->inq_displaydraw(), nullptr);
    }
    int unpainted_of_first() const {
        PGBrowserWindow_PBC* window = PGBrowserWindow_PBC::inq_curr_window();
        const int id = window->inq_browser_canvas()->inq_list()->inq_id(0);
        const Drawing* d = DrawingProvider::lock(id);
        const int n = d != nullptr ? d->inq_number_of_unfilled_regions() : -1;
        DrawingProvider::unlock(id);
        return n;
    }
    // A fill, a markup note and a palette colour moved, each through the
    // window a painter uses.
    void edit() {
        ASSERT_TRUE(PaintingView::toolkit()->activate_tool(ZtDrawToolkit::fill_paint));
        harness.click(PaintingView::view(), PaintingView::at(inside_unsaved_answers));
        app_fixtures::settle(harness);
        ASSERT_TRUE(PaintingView::toolkit()->activate_tool(ZtDrawToolkit::markup));
        harness.click(PaintingView::view(), PaintingView::at(IntVector2(11, 11)));
        app_fixtures::settle(harness);
        PalCanvas* palette = PalWin::inq_window()->inq_qt_canvas();
        ASSERT_EQ(palette->inq_index_at(0, 0), 255) << "the model's Default Ink";
        harness.drag(palette->inq_view(), palette->inq_cell_rect(0, 0).inq_centre(),
                     palette->inq_cell_rect(0, 1).inq_centre());
        app_fixtures::settle(harness);
        ASSERT_EQ(palette->inq_index_at(0, 1), 255) << "the colour moved";
        ASSERT_TRUE(PGBrowserWindow_PBC::inq_curr_window()->inq_dirty());
    }
    // The generation of the first drawing's newest save (its layers.<n>).
    int generation_of_first() const {
        int newest = 0;
        for (const auto& entry : fs::directory_iterator(level / "1.drw")) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("layers.", 0) == 0) {
                newest = std::max(newest, std::stoi(name.substr(7)));
            }
        }
        return newest;
    }

    KRVAppTestHarness harness;
    app_fixtures::PlainApp app;
    ScratchFolder scratch;
    fs::path folder;
    fs::path level;
    bool quit = false;
};

}  // namespace

TEST_F(UnsavedAnswers, TheAnswerHoldsHoweverTheLevelCloses) {
    const struct {
        const char* how;
        int menu_item;  // 0: the browser frame's close box
        int answer;     // 1 Save Level, 0 Don't save
    } ways[] = {{"File > Close, Save", C::id_close, 1},
                {"File > Close, Don't save", C::id_close, 0},
                {"close box, Don't save", 0, 0},
                {"File > Exit, Don't save", C::id_exit, 0}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        make("case" + std::to_string(&way - ways));
        open();
        const int unpainted = unpainted_of_first();
        const auto before = files_under(folder);
        const int generation = generation_of_first();
        edit();
        ASSERT_LT(unpainted_of_first(), unpainted);
        const std::size_t asked = harness.ui().inq_questions().size();
        harness.ui().queue_alert_answer(way.answer);
        if (way.menu_item != 0) {
            ASSERT_TRUE(harness.choose_menu_item(way.menu_item));
        } else {
            PGBrowserWindow_PBC::inq_curr_window()->inq_frame_widget()->close();
        }
        harness.process_events();
        ASSERT_EQ(harness.ui().inq_questions().size(), asked + 1);
        EXPECT_EQ(harness.ui().inq_questions().back().message,
                  KRVString("The level L has unsaved changes!"));
        EXPECT_TRUE(PGBrowserWindow_PBC::inq_open_windows().empty());
        if (way.answer == 1) {
            EXPECT_EQ(generation_of_first(), generation + 1) << "saved once";
        } else {
            EXPECT_EQ(changed(before, files_under(folder)), "");
        }
        if (way.menu_item == C::id_exit) {
            quit = true;
            break;
        }
        // Opened again, the level is as it was last saved.
        open();
        EXPECT_FALSE(PGBrowserWindow_PBC::inq_curr_window()->inq_dirty());
        EXPECT_EQ(unpainted_of_first(), way.answer == 1 ? unpainted - 1 : unpainted);
        EXPECT_EQ(PalWin::inq_window()->inq_qt_canvas()->inq_index_at(0, 1),
                  way.answer == 1 ? 255 : -1);
        ASSERT_TRUE(harness.choose_menu_item(C::id_close));
    }
}
