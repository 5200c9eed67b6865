// The actions of a colour model's browser on its drawings: which drawings
// the model owns, adding a level's drawings shared or as stripped copies,
// removing and renaming them, and the level reference drawing.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "pigmora/app/ModelDrawingFns.h"
#include "pigmora/app/PGActionTable.h"
#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PGDoc.h"
#include "pigmora/app/tests/ModelActionFixtures.h"
#include "platform/drawstore/ztstore/ColModMap.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingChoice.h"
#include "platform/drawstore/ztstore/DrawingChoiceArray.h"
#include "platform/drawstore/ztstore/DrawingFolder.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/DrawingUtils.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/pgfvui/DrawingBrowserPanel.h"

using namespace model_fixtures;

namespace {

// Named here so that no helper of another source compiled with this one
// hides them in the helpers below.
using model_fixtures::file_at;
using model_fixtures::open;
using model_fixtures::write_level;
using model_fixtures::write_model;

// Reads the file in binary so that a comparison sees its bytes untranslated. A file that cannot be
// opened gives an empty string instead of an error, so a missing file and an empty one look the
// same here.
std::string bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file of a folder with its bytes.
std::vector<std::pair<std::string, std::string>> contents_model_drawing_actions(
    const fs::path& folder) {
    // Regular files are recorded under their path relative to the folder. An added empty subfolder
    // would therefore not show up when two snapshots are compared.
    std::vector<std::pair<std::string, std::string>> all;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            all.emplace_back(fs::relative(entry.path(), folder).string(), bytes_of(entry.path()));
        }
    }
    // The directory iterator promises no order, so the pairs are sorted by path. Without this, two
    // snapshots of an unchanged folder could differ.
    std::sort(all.begin(), all.end());
    return all;
}

// Queues the answer to a drawing picker that will open later, from within an action, so it must be
// called before the action runs. The rows are taken by value and copied into the callback, because
// the caller's vector may be gone by then. Rows count from 0, so row 0 of the walk level is 1.drw.
// An empty vector accepts the picker with nothing ticked.
void tick_rows(KRVScriptedUIServices& ui, std::vector<int> rows) {
    ui.queue_dialog_answer([rows](KRVModalDialog& dialog) {
        // The cast is to a reference, so a dialog of another class throws std::bad_cast and fails
        // the test instead of being ticked by mistake.
        auto& panel = dynamic_cast<DrawingBrowserPanel&>(dialog);
        for (int row : rows) {
            panel.set_tick(row, true);
        }
        return true;
    });
}

// Looks up the id under which the provider knows a drawing's folder. The tests compare it with ids
// in the document's list to tell a shared drawing, which has the level's id, from a copy, which
// has its own.
int id_of(const fs::path& drawing) {
    return DrawingProvider::inq_id_for(file_at(drawing));
}

// Gives each test a fresh model "coat" open in a browser, and a level "walk" whose two drawings
// use that model. The level stays on disk and is reached through the answers queued for the open
// panel.
class ModelDrawings : public ActionTest {
  protected:
    // The order matters: the level is written with the model's path, and the window opens the
    // model from disk. A failed assertion here keeps the test body from running, so the tests can
    // use window and doc without checking them for null.
    void SetUp() override {
        ActionTest::SetUp();
        model = write_model(dir(), "coat");
        level = write_level(dir(), "walk", 2, {model});
        window = open(model, &undo);
        ASSERT_NE(window, nullptr);
        doc = window->inq_doc();
    }
    // Performs the action as the browser would and returns its result. The tests expect false from
    // a cancelled, refused or disabled action, so a false result alone does not tell which of
    // these happened.
    bool run(const char* title) { return window->inq_actions()->perform(title, window, nullptr); }
    // Actions are enabled by index, so the title is first turned into its position in the table.
    // The title must match exactly, dots included: an unknown one gives an index just past the
    // last action.
    bool enabled(const char* title) {
        const auto titles = window->inq_actions()->inq_titles();
        const auto at = std::find(titles.begin(), titles.end(), title);
        return window->action_enabled(static_cast<int>(at - titles.begin()));
    }
    // Adds the level's drawings at rows, answering the share-or-copy
    // question with answer (1 Share, 0 Copy).
    void add(const std::vector<int>& rows, int answer) {
        // The action asks while it runs, so its three answers are queued beforehand: the level to
        // open, the rows to tick, and the alert. The result of run is dropped, and callers judge
        // the outcome by the document's drawing list.
        ui.queue_open_answer(std::vector<KRVString>{KRVString(level.c_str())});
        tick_rows(ui, rows);
        ui.queue_alert_answer(answer);
        run("Add Drawings...");
    }

    KRVScriptedUIServices ui;
    fs::path model;
    fs::path level;
    // Both pointers are set by SetUp and borrowed: no code in this fixture deletes the window or
    // its document.
    PGBrowserWindow_PBC* window = nullptr;
    PGDoc* doc = nullptr;
};

}  // namespace

// The cases separate a comparison of path components from one of plain text. "/x/model.crm2/3.drw"
// begins with the text of the model's path yet lies outside it, and "/x/model.crm/../other/3.drw"
// leaves the model again once ".." is resolved. The model's own folder and an empty path are not
// owned either.
TEST(ModelOwnership, IsDecidedByWholePathComponents) {
    struct Case {
        const char* location;
        bool owned;
    };
    // No files are made for these paths, so the answers have to come from the paths themselves.
    const KRVFile model(KRVString("/x/model.crm"), false, false);
    for (const Case& c : std::vector<Case>{{"/x/model.crm/3.drw", true},
                                           {"/x/model.crm/./3.drw", true},
                                           {"/x/model.crm2/3.drw", false},
                                           {"/x/other/3.drw", false},
                                           {"/x/model.crm/../other/3.drw", false},
                                           {"/x/model.crm", false},
                                           {"", false}}) {
        EXPECT_EQ(ModelDrawingFns::model_owns(model, KRVString(c.location)), c.owned) << c.location;
    }
}

TEST(ModelDrawingMessages, NameTheCountOfDrawingsAndOtherModels) {
    struct Case {
        // n is the number of drawings picked and k the number of other models they use. With k at
        // 0 the text offers a choice between sharing and copying; above 0 it announces a copy. For
        // k = 1 it says "another model", for k = 3 it gives the number.
        int n, k;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{
             {1, 0,
              "Do you want this model to share the drawing with the level, or take a copy of it?"},
             {2, 0,
              "Do you want this model to share the drawings with the level, or take copies of "
              "them?"},
             {1, 1,
              "Because the drawing uses attributes from another model, it cannot be shared with "
              "this model. This model will take a copy, with the other attributes removed."},
             {2, 1,
              "Because the drawings use attributes from another model, they cannot be shared "
              "with this model. This model will take a copy, with the other attributes removed."},
             {1, 3,
              "Because the drawing uses attributes from 3 other models, it cannot be shared with "
              "this model. This model will take a copy, with the other attributes removed."},
             {2, 3,
              "Because the drawings use attributes from 3 other models, they cannot be shared "
              "with this model. This model will take a copy, with the other attributes "
              "removed."}}) {
        // The pair is printed on failure, because the texts are alike enough to make the failing
        // case hard to spot.
        EXPECT_EQ(ModelDrawingFns::add_drawings_message(c.n, c.k), KRVString(c.text))
            << c.n << " " << c.k;
    }
}

TEST_F(ModelDrawings, SharedDrawingJoinsTheListsAndIsRemovedAgain) {
    add({0}, 1);
    // The three questions are the open panel, the picker and the share-or-copy alert, in that
    // order, which is why the alert is read at index 2.
    ASSERT_EQ(ui.inq_questions().size(), 3u);
    EXPECT_EQ(ui.inq_questions()[0].title, KRVString("Add Drawings"));
    EXPECT_EQ(ui.inq_questions()[2].message,
              KRVString("Do you want this model to share the drawing with the level, or take a "
                        "copy of it?"));
    // The buttons answer to 1, 0 and -1 from left to right, so the 1 passed to add means Share and
    // a later -1 means Cancel.
    EXPECT_EQ(ui.inq_questions()[2].choices, (std::vector<KRVString>{"Share", "Copy", "Cancel"}));
    const int shared = id_of(level / "1.drw");
    ASSERT_NE(shared, -1);
    // Sharing puts the level's own drawing in the list: the id is that of walk's 1.drw, and no
    // 1.drw appears in the model's folder. The list of opened drawings gains an entry and is
    // marked dirty, since it has not been saved yet.
    ASSERT_EQ(doc->inq_drawing_list()->size(), 1);
    EXPECT_EQ(doc->inq_drawing_list()->inq_id(0), shared);
    EXPECT_EQ(doc->inq_opened_drawings_reflist()->inq_size(), 1u);
    EXPECT_TRUE(doc->inq_drawings_reflist_dirty());
    EXPECT_FALSE(fs::exists(model / "1.drw"));

    // The drawing actions work on the current drawing. One that is shared can be taken off the
    // model but not renamed from it, and performing the disabled action directly must fail as
    // well.
    make_current(shared);
    EXPECT_TRUE(enabled("Remove Drawing From Model"));
    EXPECT_FALSE(enabled("Rename Drawing..."));
    EXPECT_FALSE(run("Rename Drawing..."));

    // Unsaved changes are asked about; Cancel keeps the drawing.
    DrawingProvider::lock(shared)->set_dirty(true);
    // Ends the lock taken to set the dirty flag. The flag stays with the drawing, and it is what
    // makes the removal below ask before going on.
    DrawingProvider::unlock(shared);
    ui.queue_alert_answer(-1);
    EXPECT_FALSE(run("Remove Drawing From Model"));
    EXPECT_EQ(ui.inq_questions().back().message,
              KRVString("Save changes to the drawing walk 1 before removing it?"));
    EXPECT_EQ(doc->inq_drawing_list()->size(), 1);
    // The same question is answered differently now: 0 discards the changes, and the removal goes
    // through where -1 had stopped it.
    ui.queue_alert_answer(0);  // Don't Save
    EXPECT_TRUE(run("Remove Drawing From Model"));
    EXPECT_EQ(doc->inq_drawing_list()->size(), 0);
    EXPECT_EQ(doc->inq_opened_drawings_reflist()->inq_size(), 0u);
    // The drawing must also be gone from the reference drawings. Having no list at all for the
    // template is as good as having a list without the drawing, so both pass.
    const PalTemplate* t = doc->inq_reference_drawings()->inq_template_at(0);
    const DrawingChoice* choice = doc->inq_reference_drawings()->inq_list_for(t);
    EXPECT_TRUE(choice == nullptr || choice->index_of(shared) < 0);
}

TEST_F(ModelDrawings, PickedDrawingAlreadySharedIsNamedAndTheOtherCopied) {
    add({0}, 1);
    const std::string original = bytes_of(level / "2.drw" / "kvd");
    // Taken before the copy is made, so that the comparison further down can show that copying
    // wrote nothing into the source drawing.
    const auto original_files = contents_model_drawing_actions(level / "2.drw");
    const std::size_t asked = ui.inq_questions().size();
    // This alert is asked before the share-or-copy one, so its answer is queued first. It may
    // precede the open and picker answers that add queues, because those are questions of other
    // kinds.
    ui.queue_alert_answer(1);  // OK to the drawing already shared
    add({0, 1}, 0);            // Copy
    // Four questions this time: the open panel, the picker, the notice about walk 1, and
    // share-or-copy. The last one speaks of a single drawing, because walk 1 has dropped out of
    // the two picked.
    ASSERT_EQ(ui.inq_questions().size(), asked + 4);
    EXPECT_EQ(ui.inq_questions()[asked + 2].message,
              KRVString("Drawing walk 1 is already shared with this color model."));
    EXPECT_EQ(ui.inq_questions()[asked + 3].message, ModelDrawingFns::add_drawings_message(1, 0));
    ASSERT_EQ(doc->inq_drawing_list()->size(), 2);
    // The shared drawing keeps position 0 and the copy is appended at position 1. Its id differs
    // from that of walk's 2.drw because it is a separate drawing.
    const int copy = doc->inq_drawing_list()->inq_id(1);
    EXPECT_NE(copy, id_of(level / "2.drw"));
    // The copy has its own folder in the model, written whole.
    EXPECT_TRUE(fs::exists(model / "1.drw" / "kvd"));
    // Folder numbers belong to the model, not to the level: the copy of walk's 2.drw becomes the
    // model's 1.drw, since the shared walk 1 took no folder there.
    EXPECT_EQ(id_of(model / "1.drw"), copy);
    EXPECT_EQ(contents_model_drawing_actions(level / "2.drw"), original_files)
        << "the original is unchanged";

    // An owned drawing has the opposite rights of a shared one: it can be renamed but not removed
    // with this action.
    make_current(copy);
    EXPECT_FALSE(enabled("Remove Drawing From Model"));
    EXPECT_TRUE(enabled("Rename Drawing..."));
    EXPECT_FALSE(run("Remove Drawing From Model"));
}

TEST_F(ModelDrawings, DrawingUsingAnotherModelIsOnlyCopiedWithItsColoursStripped) {
    const fs::path other = write_model(dir(), "hat");
    const fs::path mixed = write_level(dir(), "run", 1, {model, other});
    // The drawing is held from here until release_drawing at the end of the test, so the source
    // stays loaded while the action copies it.
    const int source = DrawingProvider::get_drawing(file_at(mixed / "1.drw"), true);
    ASSERT_TRUE(
        DrawPalListUtils::setup_paltemplates_used(source, nullptr, nullptr, nullptr, false));
    // The lock covers both the recolouring and the save, and d is not used after the unlock.
    Drawing* d = DrawingProvider::lock(source);
    // Paint region 0 in the hat's ink (key 2); the line keeps the coat's.
    ASSERT_TRUE(d->recolour_regions(0, {{0, 0x2FF}}, nullptr));
    // The hat's paint has to be on disk before the snapshot is taken, or the later comparison
    // would be against the drawing as it was first written.
    ASSERT_TRUE(d->save());
    DrawingProvider::unlock(source);
    const auto original_files = contents_model_drawing_actions(mixed / "1.drw");

    ui.queue_open_answer(std::vector<KRVString>{KRVString(mixed.c_str())});
    tick_rows(ui, {0});
    // There is no Share button here, so Copy is the first choice and answers to 1, whereas in the
    // share-or-copy question 1 means Share and Copy is 0.
    ui.queue_alert_answer(1);  // Copy
    EXPECT_TRUE(run("Add Drawings..."));
    ASSERT_EQ(ui.inq_questions().size(), 3u);
    EXPECT_EQ(ui.inq_questions()[2].message, ModelDrawingFns::add_drawings_message(1, 1));
    EXPECT_EQ(ui.inq_questions()[2].choices, (std::vector<KRVString>{"Copy", "Cancel", ""}));

    ASSERT_EQ(doc->inq_drawing_list()->size(), 1);
    const int copy = doc->inq_drawing_list()->inq_id(0);
    ASSERT_EQ(id_of(model / "1.drw"), copy);
    // Nothing of the hat may survive in the copy. The count is checked first, then the colours
    // themselves, then the list of models in the copy's file.
    EXPECT_EQ(DrawingUtils::inq_num_other_models(copy, file_at(model)), 0);
    const Drawing* c = DrawingProvider::lock(copy);
    EXPECT_EQ(c->inq_layers()->inq_layer(0)->inq_entry(0)->colour, 0) << "hat paint: unpainted";
    // The coat's line keeps its colour. The model key sits above the low byte: 0x1FF carries key
    // 1, the coat, while the paint 0x2FF carried key 2, the hat, and became 0.
    EXPECT_EQ(c->inq_layers()->inq_layer(1)->inq_entry(0)->colour, 0x1FF);
    auto models = c->inq_file()->inq_reference_list_value("Models");
    ASSERT_EQ(models->inq_size(), 1u);
    EXPECT_TRUE(models->inq_at(0).inq_target().is_same_file(file_at(model)));
    EXPECT_FALSE(c->inq_dirty()) << "written whole";
    DrawingProvider::unlock(copy);
    EXPECT_EQ(contents_model_drawing_actions(mixed / "1.drw"), original_files);
    // Balances get_drawing at the start of the test. It comes after the last comparison, which
    // shows that stripping touched the copy and not the source.
    DrawingProvider::release_drawing(file_at(mixed / "1.drw"));
}

// Backs out at each of the three stages in turn: the open panel, the picker accepted with no rows,
// and the share-or-copy alert. One snapshot taken before all three covers them together.
TEST_F(ModelDrawings, CancelledOrEmptyPicksChangeNothing) {
    const auto before = contents_model_drawing_actions(model);
    // Only the open panel is answered, because cancelling it must end the action before the picker
    // or the alert comes up.
    ui.queue_open_answer(std::nullopt);
    EXPECT_FALSE(run("Add Drawings..."));
    ui.queue_open_answer(std::vector<KRVString>{KRVString(level.c_str())});
    tick_rows(ui, {});
    EXPECT_FALSE(run("Add Drawings..."));
    ui.queue_open_answer(std::vector<KRVString>{KRVString(level.c_str())});
    tick_rows(ui, {0, 1});
    ui.queue_alert_answer(-1);
    EXPECT_FALSE(run("Add Drawings..."));
    EXPECT_EQ(doc->inq_drawing_list()->size(), 0);
    EXPECT_EQ(doc->inq_opened_drawings_reflist()->inq_size(), 0u);
    EXPECT_EQ(contents_model_drawing_actions(model), before);
}

TEST_F(ModelDrawings, RenamingAnOwnedDrawingIsOneUndoableStep) {
    // Row 1 is walk 2, and a copy is needed because a shared drawing cannot be renamed here. The
    // copy keeps the name "walk 2", to which the undo must return.
    add({1}, 0);
    const int copy = doc->inq_drawing_list()->inq_id(0);
    make_current(copy);
    ui.queue_string_answer(KRVString("walk two"));
    ASSERT_TRUE(run("Rename Drawing..."));
    EXPECT_EQ(ui.inq_questions().back().title, KRVString("Rename drawing"));
    EXPECT_EQ(ui.inq_questions().back().message, KRVString("Drawing name:"));
    EXPECT_EQ(DrawingProvider::inq_header(copy)->inq_name(), KRVString("walk two"));
    KRVString label;
    // can_undo also fills in the label of the step it would undo, which is checked next.
    ASSERT_TRUE(undo.can_undo(&label));
    EXPECT_EQ(label, KRVString("Rename Drawing"));
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(DrawingProvider::inq_header(copy)->inq_name(), KRVString("walk 2"));
    // After one undo nothing is left, so the rename was a single step and adding the drawing
    // before it had left no step either.
    EXPECT_FALSE(undo.can_undo(nullptr));
    // An empty answer cancels the name prompt. The action then returns false and must not record a
    // step.
    ui.queue_string_answer(std::nullopt);
    EXPECT_FALSE(run("Rename Drawing..."));
    EXPECT_FALSE(undo.can_undo(nullptr));
}

// Two drawings of a model never share a name: Rename Drawing... refuses a
// name another drawing has (and asks again), Add Drawings... leaves out a
// picked drawing whose name a drawing of the model has. A refusal writes
// nothing; what is accepted reaches each drawing's file at the next save.
TEST_F(ModelDrawings, NoTwoDrawingsOfTheModelShareAName) {
    add({0, 1}, 0);  // copies of walk 1 and walk 2
    ASSERT_EQ(doc->inq_drawing_list()->size(), 2);
    // Saving here gives the steps a clean start on disk, so that any file that changes later was
    // changed by a step.
    ASSERT_TRUE(window->save());
    // The rename steps all act on this drawing. It is remembered by id because its name changes on
    // the way, from walk 2 to walk 3.
    const int second = doc->inq_drawing_list()->inq_id(1);
    const std::string taken =
        " is already in this color model: each drawing of a color model needs a name of its own.";
    // Describes one action with its answers and expected results. Filling typed makes the step a
    // rename and leaving it empty makes it an add, so the loop needs no other switch.
    struct Step {
        const char* what;
        const char* action;
        std::vector<std::optional<KRVString>> typed;  // Rename: each asking of the name
        std::vector<int> rows;                        // Add: the rows of walk picked
        std::vector<std::string> alerts;              // "title: message"
        std::vector<std::string> names;               // the model's drawings after
    };
    const std::optional<KRVString> cancel;
    // The steps run in this order on one document and build on each other: the second frees the
    // name walk 2, which the last one then takes. Reordering them changes the expected names.
    const Step steps[] = {
        {"rename to another's name, then cancel",
         "Rename Drawing...",
         {KRVString("walk 1"), cancel},
         {},
         {"Rename Drawing: Drawing walk 1" + taken},
         {"walk 1", "walk 2"}},
        {"rename to another's name, then a new one",
         "Rename Drawing...",
         {KRVString("walk 1"), KRVString("walk 3")},
         {},
         {"Rename Drawing: Drawing walk 1" + taken},
         {"walk 1", "walk 3"}},
        {"rename to its own name",
         "Rename Drawing...",
         {KRVString("walk 3")},
         {},
         {},
         {"walk 1", "walk 3"}},
        {"add a drawing of a name the model has",
         "Add Drawings...",
         {},
         {0},
         {"Add Drawings: Drawing walk 1" + taken},
         {"walk 1", "walk 3"}},
        // walk 2 is free again since its copy was renamed.
        {"add the other, one of each",
         "Add Drawings...",
         {},
         {0, 1},
         {"Add Drawings: Drawing walk 1" + taken,
          "Add Drawings: " + ModelDrawingFns::add_drawings_message(1, 0).str()},
         {"walk 1", "walk 3", "walk 2"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        make_current(second);
        // Taken after the previous step's save, so a difference found later comes from this step's
        // action alone.
        const auto before = contents_model_drawing_actions(model);
        const std::size_t asked = ui.inq_questions().size();
        std::vector<std::string> names_before;
        const DrawingList* list = doc->inq_drawing_list();
        for (int pos = 0; pos < list->size(); ++pos) {
            names_before.push_back(
                DrawingProvider::inq_header(list->inq_id(pos))->inq_name().str());
        }
        // The share-or-copy question comes up only if a picked drawing is left to add. The fourth
        // step goes from 2 names to 2, so no answer is queued; the fifth goes from 2 to 3, so one
        // is.
        const bool adds = step.names.size() > names_before.size();
        for (const auto& typed : step.typed) {
            ui.queue_string_answer(typed);
        }
        if (step.typed.empty()) {
            ui.queue_open_answer(std::vector<KRVString>{KRVString(level.c_str())});
            tick_rows(ui, step.rows);
            if (adds) {
                ui.queue_alert_answer(0);  // Copy
            }
        }
        run(step.action);
        // Each queued answer must have been used. This shows that a refused name really led to a
        // second prompt, and that a refused drawing did not reach the share-or-copy question.
        EXPECT_EQ(ui.inq_unused_answer_count(), 0);
        std::vector<std::string> alerts;
        // Starts at the count noted before the action, because the log of questions keeps growing
        // over all the steps.
        for (std::size_t q = asked; q < ui.inq_questions().size(); ++q) {
            const auto& question = ui.inq_questions()[q];
            if (question.kind == KRVScriptedUIServices::Kind::alert) {
                alerts.push_back(question.title.str() + ": " + question.message.str());
            }
        }
        EXPECT_EQ(alerts, step.alerts);
        if (step.typed.size() > 1) {
            // Asked again with the refused name to change.
            EXPECT_EQ(ui.inq_questions().back().kind, KRVScriptedUIServices::Kind::string);
            // For a text question, choices holds the text the prompt offers at first. After a
            // refusal that is the name just typed, here "walk 1".
            EXPECT_EQ(ui.inq_questions().back().choices, std::vector<KRVString>{*step.typed[0]});
        }
        std::vector<std::string> names;
        for (int pos = 0; pos < list->size(); ++pos) {
            names.push_back(DrawingProvider::inq_header(list->inq_id(pos))->inq_name().str());
        }
        EXPECT_EQ(names, step.names);
        // This holds for the first, third and fourth steps. It is checked before the save below,
        // which may itself write to the model.
        if (names == names_before) {
            EXPECT_EQ(contents_model_drawing_actions(model), before) << "a refusal writes nothing";
        }
        // Saved, each drawing's own file names it.
        ASSERT_TRUE(window->save());
        std::vector<std::string> on_disk;
        // Reads the drawings back from the model's folder and not from the open document, so the
        // comparison covers the saved names and their order.
        auto listed = file_at(model).inq_reference_list_value("Drawings");
        ASSERT_NE(listed, nullptr);
        for (std::size_t i = 0; i < listed->inq_size(); ++i) {
            const KRVFile drawing(listed->inq_at(i).inq_target().inq_local_path(), false, true);
            on_disk.push_back(drawing.inq_string_value("Name").str());
        }
        EXPECT_EQ(on_disk, step.names);
    }
}

TEST_F(ModelDrawings, LevelReferenceIsPickedOnceSavedEverywhereAndCleared) {
    // This level is written without any model, so the model found in its drawings afterwards was
    // put there by the action.
    const fs::path plain = write_level(dir(), "jump", 2);
    // Drawing 1, saved first, cannot be saved: its first file operation
    // fails as on a full disk.
    DrawingFolder::set_fail_file_operation(1);

    ui.queue_open_answer(std::vector<KRVString>{KRVString(plain.c_str())});
    ui.queue_dialog_answer([](KRVModalDialog& dialog) {
        auto& panel = dynamic_cast<DrawingBrowserPanel&>(dialog);
        EXPECT_EQ(panel.inq_title(), KRVString("Level Reference"));
        EXPECT_FALSE(panel.inq_multiple());
        // The picker for the reference takes one drawing. Row 1 is 2.drw, which is not the one
        // whose save is made to fail.
        panel.set_tick(1, true);
        return true;
    });
    // The action still succeeds: a drawing that cannot be saved is reported but does not stop the
    // reference from being set.
    EXPECT_TRUE(run("Edit Level Ref Drawing..."));
    // The failure setting is static, so it is switched off at once. Left on, it could reach the
    // later saves or another test.
    DrawingFolder::set_fail_file_operation(0);
    EXPECT_EQ(ui.inq_questions()[0].title, KRVString("Edit Level Reference"));
    // The failed save is named; the other drawing was saved with the model.
    std::string asked_so_far;
    for (const auto& q : ui.inq_questions()) {
        asked_so_far += q.title.str() + ": " + q.message.str() + "\n";
    }
    ASSERT_EQ(ui.inq_questions().size(), 3u) << asked_so_far;
    EXPECT_NE(ui.inq_questions()[1].message.str().find("1.drw"), std::string::npos);
    // Read from 2.drw on disk: the level's drawing now names the model, which is its only one.
    auto models = file_at(plain / "2.drw").inq_reference_list_value("Models");
    ASSERT_TRUE(models != nullptr);
    ASSERT_EQ(models->inq_size(), 1u);
    EXPECT_TRUE(models->inq_at(0).inq_target().is_same_file(file_at(model)));

    const int reference = id_of(plain / "2.drw");
    ASSERT_EQ(doc->inq_drawing_list()->size(), 1);
    EXPECT_EQ(doc->inq_drawing_list()->inq_id(0), reference);
    // Template 1 stands for the model, the only one this drawing uses. It is the key under which
    // the model's reference drawings are looked up from here on.
    const PalTemplate* t =
        DrawingProvider::inq_header(reference)->inq_templates_used()->inq_template(1);
    ASSERT_NE(doc->inq_reference_drawings()->inq_list_for(t), nullptr);
    EXPECT_EQ(doc->inq_reference_drawings()->inq_drawing_for(t), reference);
    // The marked drawing is found the next time: no picker, nothing added.
    KRVString why;
    ASSERT_TRUE(DrawingProvider::lock(reference)->save(&why)) << why.str();
    DrawingProvider::unlock(reference);
    const std::size_t asked = ui.inq_questions().size();
    // Only the open panel gets an answer this time, since the action should find the reference by
    // itself and not show the picker.
    ui.queue_open_answer(std::vector<KRVString>{KRVString(plain.c_str())});
    EXPECT_TRUE(run("Edit Level Ref Drawing..."));
    for (std::size_t i = asked; i < ui.inq_questions().size(); ++i) {
        EXPECT_NE(ui.inq_questions()[i].kind, KRVScriptedUIServices::Kind::dialog)
            << ui.inq_questions()[i].title.str();
        // An alert is allowed here but not required, and it must be about 1.drw, the drawing whose
        // save failed before.
        if (ui.inq_questions()[i].kind == KRVScriptedUIServices::Kind::alert) {
            EXPECT_NE(ui.inq_questions()[i].message.str().find("1.drw"), std::string::npos)
                << ui.inq_questions()[i].message.str();
        }
    }
    EXPECT_EQ(doc->inq_drawing_list()->size(), 1);

    ui.queue_open_answer(std::vector<KRVString>{KRVString(plain.c_str())});
    // Clearing undoes both effects of setting the reference: the drawing leaves the model's list,
    // and the lookup for the template gives -1.
    EXPECT_TRUE(run("Clear Level Ref Drawing..."));
    EXPECT_EQ(doc->inq_drawing_list()->size(), 0);
    EXPECT_EQ(doc->inq_reference_drawings()->inq_drawing_for(t), -1);
    // With the reference gone, a second clearing finds nothing, returns false and says so.
    ui.queue_open_answer(std::vector<KRVString>{KRVString(plain.c_str())});
    EXPECT_FALSE(run("Clear Level Ref Drawing..."));
    EXPECT_EQ(ui.inq_questions().back().message,
              KRVString("No level reference drawings for this model were found."));
    EXPECT_GT(ui.inq_questions().size(), asked);
}

TEST_F(ModelDrawings, DrawingWhoseFilesAreMissingCannotBePicked) {
    // Removes the drawing's folder but leaves the level as it is, so the level still lists a
    // drawing that has no files.
    fs::remove_all(level / "2.drw");
    const auto before = contents_model_drawing_actions(model);
    ui.queue_open_answer(std::vector<KRVString>{KRVString(level.c_str())});
    // The checks in this callback run while the action shows its picker. It accepts the picker
    // although the tick was refused, so the action ends as it does for an empty pick.
    ui.queue_dialog_answer([](KRVModalDialog& dialog) {
        auto& panel = dynamic_cast<DrawingBrowserPanel&>(dialog);
        EXPECT_EQ(panel.inq_num_rows(), 2) << "the missing drawing keeps its place";
        EXPECT_FALSE(panel.set_tick(1, true));
        return true;
    });
    EXPECT_FALSE(run("Add Drawings..."));
    EXPECT_EQ(doc->inq_drawing_list()->size(), 0);
    EXPECT_EQ(doc->inq_opened_drawings_reflist()->inq_size(), 0u);
    EXPECT_EQ(contents_model_drawing_actions(model), before);
}
