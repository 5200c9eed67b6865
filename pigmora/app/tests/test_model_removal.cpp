// Models > Remove Model takes effect at once and has no undo: the drawings
// it changed are written, so the level claims no unsaved changes for it
// (closing asks nothing, "Don't save" could not take it back) and only
// what is still to be written keeps the level changed. No model action
// leaves anything for Edit > Undo: undoing every step made since a save
// brings the level back to what was saved, and quitting then asks nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pigmora/app/PGActionTable.h"
#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PalWin_qt.h"
#include "pigmora/app/PigmoraApp_PBC.h"
#include "pigmora/app/PigmoraCommandTable.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "pigmora/app/tests/ModelActionFixtures.h"
#include "pigmora/app/tests/PaintingViewFixtures.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/DrawingUtils.h"
#include "platform/drawstore/ztstore/PaletteList.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "platform/swatchui/PalCanvas_qt.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

using app_fixtures::PaintingView;
using C = PigmoraCommandTable;
using model_fixtures::file_at;

// Runs the tests in a whole application driven through the harness, since closing, quitting and
// the undo menu involve more than one browser window. Levels and models are written to a scratch
// folder.
class ModelRemoval : public ::testing::Test {
  protected:
    void SetUp() override {
        app_fixtures::ensure_qt();
        ASSERT_TRUE(harness.start(app));
    }
    // A window still open may hold unsaved changes, so "Don't save" is queued to let the
    // application quit. A test that closed its windows gets no such answer. about_to_terminate has
    // to agree before terminated is called.
    void TearDown() override {
        if (!PGBrowserWindow_PBC::inq_open_windows().empty()) {
            harness.ui().queue_alert_answer(0);
        }
        EXPECT_TRUE(app.about_to_terminate());
        app.terminated();
    }
    // Settles before asking for the current window, so that work left pending by the opening is
    // finished. The result can be null if opening failed, which callers check.
    PGBrowserWindow_PBC* open(const fs::path& level) {
        EXPECT_TRUE(app.open_level(KRVString(level.c_str())));
        app_fixtures::settle(harness);
        return PGBrowserWindow_PBC::inq_curr_window();
    }
    // The model the browser's model list shows is the one named.
    void choose(PGBrowserWindow_PBC* window, const char* name) {
        // Selects the first four rows in turn until the palette list shown has the wanted name.
        // The selection itself is the effect: the palette and Remove Model then work on that
        // model.
        for (int i = 0; i < 4; ++i) {
            window->model_selected(i);
            if (window->inq_curr_palette_list(nullptr) != nullptr &&
                window->inq_curr_palette_list(nullptr)->inq_name() == KRVString(name)) {
                return;
            }
        }
        // FAIL leaves this method only. The test goes on with whatever row was tried last.
        FAIL() << "no model " << name;
    }
    // Settling after the action lets its delayed effects arrive before the caller looks at the
    // window or the menus.
    bool run(PGBrowserWindow_PBC* window, const char* action) {
        const bool done = window->inq_actions()->perform(action, window, nullptr);
        app_fixtures::settle(harness);
        return done;
    }
    // The questions a step asked.
    std::vector<std::string> asked_by(const std::function<void()>& step) {
        // The harness logs the questions of the whole test, so those of one step are the ones past
        // this count. Only their messages are returned, and an empty vector means nothing was
        // asked.
        const std::size_t before = harness.ui().inq_questions().size();
        step();
        std::vector<std::string> asked;
        for (std::size_t i = before; i < harness.ui().inq_questions().size(); ++i) {
            asked.push_back(harness.ui().inq_questions()[i].message.str());
        }
        return asked;
    }

    // Members are destroyed in reverse order, so the application goes before the harness that
    // drives it.
    KRVAppTestHarness harness;
    app_fixtures::PlainApp app;
    ScratchFolder scratch;
};

}  // namespace

TEST_F(ModelRemoval, TheRemovalIsWrittenAtOnceAndLeavesOnlyWhatIsUnsaved) {
    const struct {
        const char* what;
        bool colour_moved;  // a colour of the other model moved, not saved
    } cases[] = {{"nothing else changed", false}, {"a colour of the other model moved", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder because both write a level B and models coat and hat.
        const fs::path folder = fs::path(scratch.path()) / (c.colour_moved ? "moved" : "plain");
        fs::create_directories(folder);
        const fs::path coat = model_fixtures::write_model(folder, "coat");
        const fs::path hat = model_fixtures::write_model(folder, "hat");
        PGBrowserWindow_PBC* window =
            open(model_fixtures::write_level(folder, "B", 2, {coat, hat}));
        ASSERT_NE(window, nullptr);
        if (c.colour_moved) {
            // The palette shows the chosen model, so the hat has to be chosen before the drag;
            // otherwise the coat's colour would move.
            choose(window, "hat");
            PalCanvas* palette = PalWin::inq_window()->inq_qt_canvas();
            harness.drag(palette->inq_view(), palette->inq_cell_rect(0, 0).inq_centre(),
                         palette->inq_cell_rect(0, 1).inq_centre());
            app_fixtures::settle(harness);
            // Makes sure that the drag really moved a colour before the test relies on the level
            // being changed.
            ASSERT_EQ(palette->inq_index_at(0, 1), 255);
            ASSERT_TRUE(window->inq_dirty());
        }
        choose(window, "coat");
        ASSERT_TRUE(run(window, "Remove Model"));

        // The removal adds no unsaved change, so the level is changed exactly when the hat's
        // colour was moved.
        EXPECT_EQ(window->inq_dirty(), c.colour_moved);
        EXPECT_EQ(window->inq_document_edited(), c.colour_moved) << "the title's mark";
        // No step of its own to undo.
        EXPECT_EQ(app.inq_change_mngr()->inq_undo_menu_text(),
                  KRVString(c.colour_moved ? "Undo Move Colour" : "Undo"));
        // On disk already: the drawings no longer name the model.
        for (const char* drawing : {"1.drw", "2.drw"}) {
            KRVFile file = file_at(folder / "B.lvl" / drawing);
            const int id = DrawingProvider::get_drawing(file, false);
            // A key of -1 means that the drawing does not use the coat. The drawing is fetched for
            // this check and released right after it.
            EXPECT_EQ(DrawingUtils::inq_model_key(DrawingProvider::inq_header(id), file_at(coat)),
                      -1)
                << drawing;
            DrawingProvider::release_drawing(file);
        }
        // Queued only when the question is expected, as an unused answer would stay behind for a
        // later one.
        if (c.colour_moved) {
            harness.ui().queue_alert_answer(0);  // Don't save
        }
        EXPECT_EQ(asked_by([&] { ASSERT_TRUE(harness.choose_menu_item(C::id_close)); }),
                  c.colour_moved ? std::vector<std::string>{"The level B has unsaved changes!"}
                                 : std::vector<std::string>{});
        // Both cases run in the same application, so the window must be gone before the next one
        // opens its own level B.
        EXPECT_TRUE(PGBrowserWindow_PBC::inq_open_windows().empty());
    }
}

TEST_F(ModelRemoval, UndoingEveryStepSinceASaveLeavesTheLevelAsSaved) {
    const fs::path coat = model_fixtures::write_model(scratch.path(), "coat");
    PGBrowserWindow_PBC* window = open(model_fixtures::write_level(scratch.path(), "B", 2, {coat}));
    ASSERT_NE(window, nullptr);
    // Takes the coat off and puts it back, so that both model actions have run before the save.
    ASSERT_TRUE(run(window, "Remove Model"));
    harness.ui().queue_open_answer(std::vector<KRVString>{KRVString(coat.c_str())});
    ASSERT_TRUE(run(window, "Add Model..."));
    EXPECT_TRUE(window->inq_dirty()) << "the model added is not saved yet";
    EXPECT_FALSE(app.inq_change_mngr()->can_undo(nullptr)) << "no undo";
    // This save sets the state that undoing must return to. The added model becomes part of it.
    ASSERT_TRUE(harness.choose_menu_item(C::id_save));
    ASSERT_FALSE(window->inq_dirty());

    ASSERT_TRUE(PaintingView::toolkit()->activate_tool(ZtDrawToolkit::fill_paint));
    harness.click(PaintingView::view(), PaintingView::at(IntVector2(5, 5)));
    app_fixtures::settle(harness);
    ASSERT_TRUE(window->inq_dirty());
    // Undoes until the menu offers nothing more, without assuming how many steps the fill made. If
    // adding the model had left a step, it would be undone here too and the checks below would
    // fail.
    while (app.inq_menu_item_enabled(C::id_undo)) {
        ASSERT_TRUE(harness.choose_menu_item(C::id_undo));
        app_fixtures::settle(harness);
    }
    EXPECT_FALSE(window->inq_dirty());
    // The model is still the level's.
    const int id = window->inq_browser_canvas()->inq_list()->inq_id(0);
    // Model keys in use are above 0, so this shows that undoing everything did not take the coat
    // away again.
    EXPECT_GT(DrawingUtils::inq_model_key(DrawingProvider::inq_header(id), file_at(coat)), 0);
    // No answer is queued, because quitting must not ask about a level that is back to its saved
    // state.
    EXPECT_EQ(asked_by([&] { EXPECT_TRUE(app.about_to_terminate()); }), std::vector<std::string>{});
}
