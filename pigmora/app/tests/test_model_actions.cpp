// The actions of a level's browser on its colour models: the table, the
// enable rules, reference drawings, adding a drawing to a model, a new
// model made from a drawing, and removing and adding a model again.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pigmora/app/ModelFns.h"
#include "pigmora/app/PGActionTable.h"
#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PGDoc.h"
#include "pigmora/app/tests/ModelActionFixtures.h"
#include "platform/drawstore/ztstore/ColModMap.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingChoiceArray.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/DrawingUtils.h"
#include "platform/drawstore/ztstore/GroupedPaletteList.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/PaletteList.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/krvlib/KRVScriptedUIServices.h"

using namespace model_fixtures;

namespace {

// Named here so that no helper of another source compiled with this one
// hides them in the helpers below.
using model_fixtures::file_at;
using model_fixtures::open;
using model_fixtures::write_level;
using model_fixtures::write_model;

// Does nothing but report success. The tests only need some open action to be set, because that
// decides whether "Open Current Model" is in the table.
bool open_action(PGBrowserWindow_PBC*, const KRVEvent*) {
    return true;
}

// Tests run actions by title through the window's own table, as a menu would. open_level fills
// window and doc, and the other helpers read them without a check, so it has to come first and
// succeed.
class LevelModels : public ActionTest {
  protected:
    void TearDown() override {
        // The open action is set for the whole program, not per window. Without this reset a test
        // that set it would change the table of the tests that run after it.
        ModelFns::set_open_action(nullptr);
        ActionTest::TearDown();
    }
    // A failed open is recorded but does not end the test, as a fatal assertion cannot be used in
    // a function that returns a value. window and doc are then null, so a test that goes on must
    // check window itself.
    PGBrowserWindow_PBC* open_level(const fs::path& level) {
        window = open(level, &undo);
        EXPECT_NE(window, nullptr);
        doc = window != nullptr ? window->inq_doc() : nullptr;
        return window;
    }
    // Makes the model of path the browser's current model.
    void choose_model(const fs::path& path) {
        // Tries the palette list's entries one after another, making each current in the window,
        // and stops at the one whose location is the same file as path. Files are compared rather
        // than path strings. When none matches, the last entry tried stays selected and the test
        // fails.
        for (int i = 0; i < doc->inq_palette_list()->size(); ++i) {
            window->model_selected(i);
            const PaletteList* list = window->inq_curr_palette_list(nullptr);
            if (list != nullptr &&
                file_at(list->inq_location().c_str()).is_same_file(file_at(path))) {
                return;
            }
        }
        ADD_FAILURE() << "no model " << path;
    }
    bool enabled(const char* title) {
        // An action's number is its place in the table, which shifts with the flags and the open
        // action, so it is looked up by title each time and never written down as a constant.
        const auto titles = window->inq_actions()->inq_titles();
        for (std::size_t i = 0; i < titles.size(); ++i) {
            if (titles[i] == title) {
                return window->action_enabled(static_cast<int>(i));
            }
        }
        ADD_FAILURE() << "no entry " << title;
        return false;
    }
    bool run(const char* title) { return window->inq_actions()->perform(title, window, nullptr); }
    int drawing(int pos) const { return doc->inq_drawing_list()->inq_id(pos); }
    // Counts the level's drawings whose own colour model map marks t as a reference. A drawing
    // that does not use t gives a negative key and is skipped before the map is asked. This reads
    // the drawings themselves, so it can be checked against the level's separate record in
    // inq_reference_drawings.
    int marked_count(const PalTemplate* t) const {
        int marked = 0;
        for (int i = 0; i < doc->inq_drawing_list()->size(); ++i) {
            const Drawing* d = DrawingProvider::inq_header(drawing(i));
            const int key = d->inq_templates_used()->inq_index(t);
            int index = 0;
            bool is_ref = false;
            marked += key >= 0 && d->inq_colmod_map()->inq(key, index, is_ref) && is_ref;
        }
        return marked;
    }

    // Answers are queued before the action that asks for them. The list of questions grows for the
    // whole test, so tests that loop compare its size with the size noted just before the action.
    KRVScriptedUIServices ui;
    PGBrowserWindow_PBC* window = nullptr;
    PGDoc* doc = nullptr;
};

}  // namespace

TEST_F(LevelModels, TableFollowsTheFlagsAndTheOpenAction) {
    struct Case {
        bool ref, models, drawings, open;
        std::vector<std::string> titles;
        // How many entries, counted from the top of the table, belong to the first menu, "Models".
        // With everything on these are Add, Remove and Open, so 3. In the last case the models
        // flag is off but "Open Current Model" remains, so 1. With only the reference entries it
        // is 0.
        int first;
    };
    const std::vector<Case> cases = {
        {true,
         true,
         true,
         true,
         {"Add Model...", "Remove Model", "Open Current Model", "Set to Reference Drawing",
          "Clear Reference Drawing", "Add Drawing to Model...", "New Model using Drawing..."},
         3},
        {true,
         true,
         true,
         false,
         {"Add Model...", "Remove Model", "Set to Reference Drawing", "Clear Reference Drawing",
          "Add Drawing to Model...", "New Model using Drawing..."},
         2},
        {true, false, false, false, {"Set to Reference Drawing", "Clear Reference Drawing"}, 0},
        {false,
         false,
         true,
         true,
         {"Open Current Model", "Add Drawing to Model...", "New Model using Drawing..."},
         1},
    };
    for (const Case& c : cases) {
        ModelFns::set_open_action(c.open ? &open_action : nullptr);
        // These windows have no document and are not kept in the fixture's window, so the loop
        // deletes each one itself.
        PGBrowserWindow_PBC* w = ModelFns::get_window(nullptr, nullptr, nullptr, 1, 1, c.ref,
                                                      c.models, true, c.drawings);
        EXPECT_EQ(w->inq_actions()->inq_titles(), c.titles);
        EXPECT_EQ(w->inq_actions()->inq_first_menu_count(), c.first);
        EXPECT_EQ(w->inq_actions()->inq_first_menu_title(), "Models");
        delete w;
    }
}

TEST_F(LevelModels, WithoutAModelOnlyAddingIsOffered) {
    ModelFns::set_open_action(&open_action);
    open_level(write_level(dir(), "walk", 2));
    make_current(drawing(0));
    // These entries act on a current model, and the level was written with none. The two checked
    // after the loop bring a model in, so they must stay available, or such a level could never
    // get its first one.
    for (const char* title : {"Remove Model", "Open Current Model", "Set to Reference Drawing",
                              "Add Drawing to Model...", "Clear Reference Drawing"}) {
        EXPECT_FALSE(enabled(title)) << title;
    }
    EXPECT_TRUE(enabled("Add Model..."));
    EXPECT_TRUE(enabled("New Model using Drawing..."));
}

TEST_F(LevelModels, SettingAReferenceLeavesExactlyOneMarkedDrawing) {
    const fs::path model = write_model(dir(), "coat");
    open_level(write_level(dir(), "walk", 2, {model}));
    choose_model(model);
    // Fetches the template of the chosen model, which is what drawings and the level's reference
    // record are both looked up by.
    PalTemplate* t = nullptr;
    window->inq_curr_palette_list(&t);
    EXPECT_FALSE(enabled("Clear Reference Drawing"));
    // The second pass moves the reference from the first drawing to the second. The count must
    // still be 1, which fails if the old mark is left behind when the new one is set.
    for (int pos : {0, 1}) {
        make_current(drawing(pos));
        ASSERT_TRUE(enabled("Set to Reference Drawing")) << pos;
        ASSERT_TRUE(run("Set to Reference Drawing"));
        EXPECT_EQ(marked_count(t), 1) << pos;
        EXPECT_EQ(doc->inq_reference_drawings()->inq_drawing_for(t), drawing(pos));
        EXPECT_FALSE(enabled("Set to Reference Drawing")) << "already the reference";
        EXPECT_TRUE(enabled("Clear Reference Drawing"));
    }
    ASSERT_TRUE(run("Clear Reference Drawing"));
    EXPECT_EQ(marked_count(t), 0);
    // -1 means that the model has no reference drawing in this level. Both the drawings' marks and
    // the level's record have to be cleared together.
    EXPECT_EQ(doc->inq_reference_drawings()->inq_drawing_for(t), -1);
}

// A drawing that also uses colours of other models cannot be shared, only copied. The test cancels
// first, to show that nothing is written, and then copies and compares the models used by the copy
// and by the original.
TEST_F(LevelModels, DrawingUsingTwoOtherModelsIsOnlyCopied) {
    const fs::path model = write_model(dir(), "coat");
    const fs::path hat = write_model(dir(), "hat");
    const fs::path cap = write_model(dir(), "cap");
    open_level(write_level(dir(), "walk", 2, {model, hat, cap}));
    choose_model(model);
    // Drawings join a model that has a reference drawing in the level.
    make_current(drawing(1));
    ASSERT_TRUE(run("Set to Reference Drawing"));
    // The drawing is changed only between lock and unlock, and unlocked again before an action
    // runs on it.
    Drawing* d = DrawingProvider::lock(drawing(0));
    const RegionLayer* paint = d->inq_layers()->inq_layer(0);
    ASSERT_GE(paint->inq_regions().size(), 2u);
    // Gives two regions of the paint layer colours from two different models other than the chosen
    // one. That is the 2 expected in the message below and in the count for the level's drawing at
    // the end.
    ASSERT_TRUE(d->recolour_regions(
        0, {{paint->inq_regions()[0], 0x2FF}, {paint->inq_regions()[1], 0x3FF}}, nullptr));
    DrawingProvider::unlock(drawing(0));
    make_current(drawing(0));
    ASSERT_TRUE(enabled("Add Drawing to Model..."));

    ui.queue_alert_answer(0);  // Cancel, the second button
    EXPECT_FALSE(run("Add Drawing to Model..."));
    ASSERT_EQ(ui.inq_questions().size(), 1u);
    EXPECT_EQ(ui.inq_questions()[0].title, KRVString("Add Drawing To Model"));
    // Share is missing here, so Copy has become the first button, answered with 1, and Cancel the
    // second, answered with 0. In the tests below, where Share is offered, 1 is Share and 0 is
    // Copy.
    EXPECT_EQ(ui.inq_questions()[0].choices, (std::vector<KRVString>{"Copy", "Cancel", ""}));
    EXPECT_EQ(ui.inq_questions()[0].message, ModelFns::add_drawing_message(2));
    EXPECT_NE(ui.inq_questions()[0].message.str().find(" 2 other models, "), std::string::npos);
    EXPECT_FALSE(fs::exists(model / "1.drw"));

    ui.queue_alert_answer(1);  // Copy
    ASSERT_TRUE(run("Add Drawing to Model..."));
    ASSERT_TRUE(fs::exists(model / "1.drw" / "kvd"));
    auto listed = file_at(model).inq_reference_list_value("Drawings");
    ASSERT_EQ(listed->inq_size(), 1u);
    EXPECT_TRUE(listed->inq_at(0).inq_target().is_same_file(file_at(model / "1.drw")));
    // The copy is looked up by its file in the model's folder, where -1 would mean that the
    // provider does not know it. It must use no other model, while the level's drawing still uses
    // both.
    const int copy = DrawingProvider::inq_id_for(file_at(model / "1.drw"));
    ASSERT_NE(copy, -1);
    EXPECT_EQ(DrawingUtils::inq_num_other_models(copy, file_at(model)), 0);
    EXPECT_EQ(DrawingUtils::inq_num_other_models(drawing(0), file_at(model)), 2)
        << "the level's drawing keeps its colours";
}

// A model's kvd damaged on disk after the level was opened (cut short, or
// garbage) is named and left as it is: adding a drawing, shared or copied,
// writes nothing over it and copies nothing into the model.
TEST_F(LevelModels, AddingADrawingToADamagedModelNamesItAndWritesNothing) {
    struct Case {
        const char* what;
        const char* kvd;
        int answer;  // Share, the first button: 1; Copy, the second: 0
    };
    const Case cases[] = {
        {"empty, shared", "", 1},
        {"garbage, copied", "\x01\x02 not a key-value file", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case works in a folder of its own, because the model and the level have the same
        // names in both and the first case leaves its model damaged.
        const fs::path folder = dir() / c.what;
        fs::create_directories(folder);
        const fs::path model = write_model(folder, "coat");
        open_level(write_level(folder, "walk", 2, {model}));
        ASSERT_NE(window, nullptr);
        choose_model(model);
        make_current(drawing(0));
        { std::ofstream(model / "kvd", std::ios::binary | std::ios::trunc) << c.kvd; }
        const std::size_t asked = ui.inq_questions().size();
        ui.queue_alert_answer(c.answer);
        EXPECT_FALSE(run("Add Drawing to Model..."));
        std::ifstream in(model / "kvd", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.kvd);
        EXPECT_FALSE(fs::exists(model / "1.drw"));
        // Two questions are expected: the choice between Share and Copy, then the alert that names
        // the damaged kvd by its full path. The action therefore fails after the user has chosen,
        // and still leaves the file's bytes and the folder as they were.
        ASSERT_EQ(ui.inq_questions().size(), asked + 2);
        EXPECT_NE(ui.inq_questions().back().message.str().find((model / "kvd").string()),
                  std::string::npos)
            << ui.inq_questions().back().message.str();
        // The window is closed before the next case opens a level, and the pointers are cleared so
        // that nothing reaches the deleted window through them.
        delete window;
        window = nullptr;
        doc = nullptr;
    }
}

// Add Drawing to Model... refuses a drawing whose name a drawing of the
// model has (this drawing shared already, or a copy of it) before asking
// anything, and writes nothing; a model open in a browser as well as one
// only on disk.
TEST_F(LevelModels, AddingADrawingToAModelNeverGivesTwoDrawingsOneName) {
    // Title and message joined with ": ", the same way the alert is joined where it is compared,
    // so one string checks both.
    const auto refusal = [](const char* name) {
        return std::string("Add Drawing To Model: Drawing ") + name +
               " is already in this color model: each drawing of a color model needs a name of "
               "its own.";
    };
    // Every entry of a folder with the bytes of each file.
    const auto snapshot = [](const fs::path& folder) {
        // Directories are listed too, with no bytes, so a new empty folder also counts as a
        // change. The result is sorted because directory iteration promises no order, and two
        // equal folders could otherwise compare as different.
        std::vector<std::pair<std::string, std::string>> all;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            std::string bytes;
            if (entry.is_regular_file()) {
                std::ifstream in(entry.path(), std::ios::binary);
                bytes.assign(std::istreambuf_iterator<char>(in), {});
            }
            all.emplace_back(fs::relative(entry.path(), folder).string(), bytes);
        }
        std::sort(all.begin(), all.end());
        return all;
    };
    struct Step {
        int pos;                    // the level's drawing made current
        std::optional<int> answer;  // Share 1, Copy 0; none: refused before asking
        // The names of the model's drawings on disk after this step, in the order the model lists
        // them.
        std::vector<std::string> names;
    };
    // The order matters, as each step starts from the model the one before left. Copying "walk 1"
    // makes the original clash with its own copy in step two, and sharing "walk 2" makes the same
    // drawing clash with itself in step four.
    const Step steps[] = {
        {0, 0, {"walk 1"}},                       // a copy
        {0, std::nullopt, {"walk 1"}},            // the drawing the copy was made of
        {1, 1, {"walk 1", "walk 2"}},             // shared
        {1, std::nullopt, {"walk 1", "walk 2"}},  // shared again
    };
    for (const bool model_open : {false, true}) {
        SCOPED_TRACE(model_open ? "model open" : "model on disk");
        const fs::path folder = dir() / (model_open ? "open" : "closed");
        fs::create_directories(folder);
        const fs::path model = write_model(folder, "coat");
        open_level(write_level(folder, "walk", 2, {model}));
        ASSERT_NE(window, nullptr);
        choose_model(model);
        // The model's window is not stored in the fixture, so window still means the level's and
        // the actions below run there.
        if (model_open) {
            ASSERT_NE(open(model, &undo), nullptr);
        }
        for (const Step& step : steps) {
            SCOPED_TRACE(step.pos);
            make_current(drawing(step.pos));
            const auto before = snapshot(model);
            const std::size_t asked = ui.inq_questions().size();
            // Nothing is queued for a step that should be refused. The count of unused answers
            // then shows that the other steps did ask, and took the one answer given.
            if (step.answer) {
                ui.queue_alert_answer(*step.answer);
            }
            EXPECT_EQ(run("Add Drawing to Model..."), step.answer.has_value());
            EXPECT_EQ(ui.inq_unused_answer_count(), 0);
            if (!step.answer) {
                ASSERT_EQ(ui.inq_questions().size(), asked + 1);
                const auto& alert = ui.inq_questions().back();
                EXPECT_EQ(alert.title.str() + ": " + alert.message.str(),
                          refusal(("walk " + std::to_string(step.pos + 1)).c_str()));
                EXPECT_EQ(snapshot(model), before) << "a refusal writes nothing";
            }
            // Names are read back from the model's file and from each listed drawing's file, not
            // from the open windows. With the model open in a browser this shows that the addition
            // reached the disk and not only that window.
            std::vector<std::string> on_disk;
            auto listed = file_at(model).inq_reference_list_value("Drawings");
            ASSERT_NE(listed, nullptr);
            for (std::size_t i = 0; i < listed->inq_size(); ++i) {
                const KRVFile d(listed->inq_at(i).inq_target().inq_local_path(), false, true);
                on_disk.push_back(d.inq_string_value("Name").str());
            }
            EXPECT_EQ(on_disk, step.names);
        }
        // Closes the level and, in the second pass, the model. The loop ends because deleting a
        // window takes it out of the list of open windows. The next pass then starts with none
        // open.
        while (!PGBrowserWindow_PBC::inq_open_windows().empty()) {
            delete PGBrowserWindow_PBC::inq_open_windows().back();
        }
        window = nullptr;
        doc = nullptr;
    }
}

TEST_F(LevelModels, NewModelUsingDrawingAsksFirstAndKeepsTheNameAsTyped) {
    open_level(write_level(dir(), "walk", 1));
    make_current(drawing(0));
    const fs::path path = dir() / "maria smith.crm";
    // The action asks for the file, then the name, then Share or Copy, and each kind of question
    // has its own queue.
    ui.queue_save_answer(KRVString(path.c_str()));
    ui.queue_string_answer(KRVString("big coat hat"));
    ui.queue_alert_answer(1);  // Share
    ASSERT_TRUE(run("New Model using Drawing..."));
    ASSERT_GE(ui.inq_questions().size(), 3u);
    EXPECT_EQ(ui.inq_questions()[0].title, KRVString("New Model"));
    EXPECT_EQ(ui.inq_questions()[1].title, KRVString("Set model name"));
    EXPECT_EQ(ui.inq_questions()[1].message, KRVString("Model name:"));
    // The suggested name comes from the file name without its extension, with a capital first
    // letter and cut to seven characters: "maria smith" gives "Maria s".
    EXPECT_EQ(ui.inq_questions()[1].choices[0], KRVString("Maria s"));
    // A typed name is cut to seven characters as well, but its first letter stays small: "big coat
    // hat" is stored as "big coa".
    EXPECT_EQ(file_at(path).inq_string_value("Name"), KRVString("big coa"));
    const PaletteList* current = window->inq_curr_palette_list(nullptr);
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(file_at(current->inq_location().c_str()).is_same_file(file_at(path)));
    auto listed = file_at(path).inq_reference_list_value("Drawings");
    ASSERT_EQ(listed->inq_size(), 1u) << "the drawing is shared with the new model";
}

TEST_F(LevelModels, ReplacingAModelIsRefusedWhileOpenAndAtomicOtherwise) {
    const fs::path path = write_model(dir(), "coat");
    open_level(write_level(dir(), "walk", 1));
    make_current(drawing(0));
    // The level's window is kept apart from the model's, since the action must run on the level
    // while the model is open beside it.
    PGBrowserWindow_PBC* level_window = window;
    PGBrowserWindow_PBC* open_model = open(path, &undo);
    ASSERT_NE(open_model, nullptr);
    ui.queue_save_answer(KRVString(path.c_str()));
    EXPECT_FALSE(
        level_window->inq_actions()->perform("New Model using Drawing...", level_window, nullptr));
    EXPECT_EQ(ui.inq_questions().back().message,
              KRVString("That model is open; close it before replacing it."));
    EXPECT_EQ(file_at(path).inq_string_value("Name"), KRVString("coat"));
    // Closing the model lifts the refusal, so the cases below can reach the question about
    // replacing it.
    delete open_model;

    // The cases run in order on the same model folder. replace answers the question about the
    // existing file, typed is the name entered, with none meaning the suggested name is kept, and
    // stored is the name expected in the model's file afterwards.
    struct Case {
        const char* name;
        int replace;
        std::optional<KRVString> typed;
        const char* stored;
    };
    for (const Case& c : std::vector<Case>{{"cancel at replace", 0, std::nullopt, "coat"},
                                           {"replace, name kept", 1, std::nullopt, "Coat"},
                                           {"replace, name typed", 1, KRVString("Vest"), "Vest"}}) {
        ui.queue_save_answer(KRVString(path.c_str()));
        ui.queue_alert_answer(c.replace);
        if (c.replace == 1) {
            // The name and the drawing question only come after a yes to replacing. Queued for the
            // cancelled case, these answers would be left over for the next one.
            ui.queue_string_answer(c.typed);
            ui.queue_alert_answer(-1);  // no drawing given: Cancel
        }
        level_window->inq_actions()->perform("New Model using Drawing...", level_window, nullptr);
        EXPECT_EQ(file_at(path).inq_string_value("Name"), KRVString(c.stored)) << c.name;
        // The palette file must be there after a cancel and after a replacement alike, so the
        // folder is never left with a new kvd but without its palettes.
        EXPECT_TRUE(fs::exists(path / "painters.pal")) << c.name;
        if (c.replace == 1) {
            // Once it is in the level, replacing it is refused like an open one.
            ui.queue_save_answer(KRVString(path.c_str()));
            EXPECT_FALSE(level_window->inq_actions()->perform("New Model using Drawing...",
                                                              level_window, nullptr));
            EXPECT_EQ(ui.inq_questions().back().message,
                      KRVString("That model is open; close it before replacing it."));
            choose_model(path);
            // Takes the model out of the level again, since the next case could not replace it
            // while the level uses it.
            ASSERT_TRUE(run("Remove Model")) << c.name;
        }
    }
    // Looks beside the model for folders with the names used during a replacement; neither the new
    // one nor the one set aside may remain once the action is over.
    for (const auto& entry : fs::directory_iterator(dir())) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".new-"), std::string::npos) << name;
        EXPECT_EQ(name.find(".replaced-"), std::string::npos) << name;
    }
}

TEST_F(LevelModels, RemovingAndAddingAModelGivesItsKeyAndColoursBack) {
    const fs::path model = write_model(dir(), "coat");
    open_level(write_level(dir(), "walk", 1, {model}));
    choose_model(model);
    const int id = drawing(0);
    Drawing* d = DrawingProvider::lock(id);
    // Notes a line region, its colour and the template at key 1 while the model is in the level.
    // The same region must show the same colour after the model has been removed and added again.
    const zt_region line = d->inq_layers()->inq_layer(1)->inq_regions()[0];
    const int colour = d->inq_layers()->inq_layer(1)->inq_entry(line)->colour;
    const PalTemplate* t = d->inq_templates_used()->inq_template(1);
    DrawingProvider::unlock(id);
    EXPECT_EQ(colour, 0x1FF);

    ASSERT_TRUE(enabled("Remove Model"));
    ASSERT_TRUE(run("Remove Model"));
    // -1 means that the drawing no longer ties any key to this model, and the level's palette list
    // must have dropped the model's palettes too.
    EXPECT_EQ(DrawingUtils::inq_model_key(DrawingProvider::inq_header(id), file_at(model)), -1);
    EXPECT_EQ(doc->inq_palette_list()->inq_list_for(t), nullptr);

    ui.queue_open_answer(std::vector<KRVString>{KRVString(model.c_str())});
    ASSERT_TRUE(run("Add Model..."));
    // This is the first question of the whole test, so removing the model asked nothing.
    EXPECT_EQ(ui.inq_questions()[0].title, KRVString("Add Model"));
    // The drawing is locked afresh, as the earlier lock was given back before the model was
    // removed. The model must return to key 1: its colour 0x1FF was recorded under that key, and
    // under another key the region would no longer match the model.
    d = DrawingProvider::lock(id);
    EXPECT_EQ(DrawingUtils::inq_model_key(d, file_at(model)), 1);
    EXPECT_EQ(d->inq_layers()->inq_layer(1)->inq_entry(line)->colour, colour);
    const PalTemplate* back = d->inq_templates_used()->inq_template(1);
    DrawingProvider::unlock(id);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(doc->inq_palette_list()->inq_list_for(back), nullptr)
        << "the level shows the model's palettes again";

    // A folder that is not a model changes nothing.
    const fs::path bogus = dir() / "bogus.crm";
    // The folder has a model's extension but nothing in it. The action must report failure and
    // leave the number of palette groups as it was.
    fs::create_directories(bogus);
    ui.queue_open_answer(std::vector<KRVString>{KRVString(bogus.c_str())});
    const int groups = doc->inq_palette_list()->size();
    EXPECT_FALSE(run("Add Model..."));
    EXPECT_EQ(doc->inq_palette_list()->size(), groups);
}
