// Raster-sequence tracks in the exposure sheet: keys that are not typed
// into, and the "Key" tab that shows a key's image and replaces it, one
// undo step.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QTabBar>
#include <fstream>

#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "compositor/imagenodes/CNodeRasterImage.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/InspectorWindow_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "tests/fixtures/ScratchFolder.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/RasterSeqCellData.h"
#include "xsheet/model/RasterSeqSubColumn.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetMDIWindow_qt.h"
#include "xsheet/ui/XSheetUIHelpers.h"
#include "xsheet/ui/XSheetWindow_qt.h"
#include "xsheet/ui/columns/DisplayRasterSeqKeyCell.h"
#include "xsheet/ui/columns/DisplayRasterSeqSubColumn.h"
#include "xsheet/ui/columns/RasterKeyCellSubInspector_qt.h"
#include "xsheet/ui/tests/XSheetUITestSupport.h"

namespace {

// A shown sheet (no scene, so keys have no assets) whose second column holds a raster track with
// keys at frames 1 and 5 naming short image files.
struct RasterSheet {
    // The track joins the column before its keys are made, and the display is installed last, when
    // both keys exist. Frames 1 and 5 give keys[0] the name "/i/1.png" and keys[1] the name
    // "/i/5.png".
    RasterSheet() {
        auto* column = s.add_model_column(0, "Images");
        track = new RasterSeqSubColumn();
        track->init_after_construction();
        column->add_sub_column(track, nullptr);
        for (int frame : {1, 5}) {
            KeyCell* key = track->make_key(frame);
            data(key)->set_file_name(KRVString("/i/") + std::to_string(frame).c_str() + ".png");
            keys.push_back(key);
        }
        s.display->install_contents();
        s.display->recalc_column_positions_and_width();
    }
    // The inspector is reached through a static accessor and is shared between tests, so its key
    // list is emptied here. A destructor's body runs before the members are destroyed, so the
    // sheet and its keys still exist when the inspector lets go of them.
    ~RasterSheet() { inspector()->set_key_list(KRVLinkedList(false)); }
    // Gives null if the key's data is of another kind. Callers dereference the result unchecked,
    // so pass only keys of the raster track.
    static RasterSeqCellData* data(KeyCell* key) {
        return dynamic_cast<RasterSeqCellData*>(key->inq_data());
    }
    static RasterKeyCellSubInspector* inspector() {
        return RasterKeyCellSubInspector::inq_inspector();
    }
    // The numbers are positions in `keys`, not frames, and they are not range-checked. A key made
    // later must be pushed onto `keys` before it can be inspected: the third one is then {2}.
    void inspect(std::initializer_list<int> which) {
        KRVLinkedList list(false);
        for (int i : which) {
            list.add(keys[i]);
        }
        inspector()->set_key_list(list);
    }
    KRVForm* form() { return inspector()->inq_form(); }
    DisplaySubColumn* display() const { return track->inq_display_graphic(); }

    // Declared first so that it is constructed before the sheet and destroyed after it; keep it
    // above `s`.
    KRVAppTestHarness harness;
    ShownSheet s{20, 1, 1};
    RasterSeqSubColumn* track = nullptr;
    // Plain pointers in the order the keys were made; the vector deletes none of them.
    std::vector<KeyCell*> keys;
};

TEST(RasterColumns, DisplaysAreMadeForRasterTracksAndTheirKeys) {
    RasterSheet r;
    EXPECT_NE(dynamic_cast<DisplayRasterSeqSubColumn*>(r.display()), nullptr);
    auto* cell = dynamic_cast<DisplayRasterSeqKeyCell*>(r.keys[0]->inq_display_cell());
    ASSERT_NE(cell, nullptr);
    // Compares addresses: the cell must hand out the same shared inspector that the other tests
    // fill with keys.
    EXPECT_EQ(cell->inq_sub_inspector(), RasterSheet::inspector());
    // Double-clicking a key opens no text editor.
    EXPECT_FALSE(cell->start_text_edit(nullptr));
    // Finishing an edit is called directly, although none was started, to show that typed text
    // cannot reach the file name by this path either.
    cell->have_finished_text_edit("typed");
    EXPECT_EQ(*RasterSheet::data(r.keys[0])->inq_file_name(), KRVString("/i/1.png"));
}

TEST(RasterColumns, PageShowsTheNameOfOneKeyOnly) {
    struct Case {
        std::vector<int> keys;
        const char* name;
        bool enabled;
    };
    // One key shows its name and can be replaced. Two keys give a blank name and a disabled
    // button, although each has a name of its own, and an empty list gives the same.
    const Case cases[] = {{{0}, "/i/1.png", true}, {{0, 1}, "", false}, {{}, "", false}};
    for (const Case& c : cases) {
        // A new sheet for each case, so that no selection carries over from the one before.
        RasterSheet r;
        KRVLinkedList list(false);
        for (int i : c.keys) {
            list.add(r.keys[i]);
        }
        // Set directly because inspect() takes an initializer_list, which cannot be made from the
        // vector in the case.
        RasterSheet::inspector()->set_key_list(list);
        // The key count printed on failure (1, 2 or 0) tells which case failed.
        EXPECT_EQ(r.form()->inq_text(RasterKeyCellSubInspector::id_name), KRVString(c.name))
            << c.keys.size();
        EXPECT_EQ(r.form()->find_control(RasterKeyCellSubInspector::id_replace)->isEnabled(),
                  c.enabled)
            << c.keys.size();
    }
}

// A key made in an empty cell has no picture yet: its page shows no name
// but offers "Replace ..", which gives it one.
TEST(RasterColumns, AKeyWithoutAPictureTakesOneThroughReplace) {
    RasterSheet r;
    // Frame 9 lies after the fixture's keys at 1 and 5, so none of them is disturbed.
    KeyCell* fresh = r.track->make_key(9);
    ASSERT_NE(fresh, nullptr);
    // As a double-click in an empty cell with no key above it makes one.
    RasterSheet::data(fresh)->set_file_name(KRVString());
    // The fixture installed the display before this key existed, so it is installed again to take
    // the key in.
    r.s.display->install_contents();
    r.keys.push_back(fresh);
    r.inspect({2});
    EXPECT_EQ(r.form()->inq_text(RasterKeyCellSubInspector::id_name), KRVString(""));
    auto* button = r.form()->control<QAbstractButton>(RasterKeyCellSubInspector::id_replace);
    // A blank name alone does not disable the button; here one key is selected, unlike the empty
    // list, which also shows no name. The check must stop the test, since click() on a disabled
    // button does nothing.
    ASSERT_TRUE(button->isEnabled());

    ScratchFolder folder;
    const std::string path = folder.path() + "/bg.png";
    QImage image(4, 4, QImage::Format_RGB32);
    // A QImage made from a size alone has uninitialised pixels, so it is filled before it is
    // saved.
    image.fill(QColor(10, 10, 200));
    ASSERT_TRUE(image.save(QString::fromStdString(path)));
    // Queued before the click, because the click runs the whole replacement, file question
    // included, before it returns.
    r.harness.ui().queue_open_answer(std::vector<KRVString>{KRVString(path.c_str())});
    button->click();
    const KRVString* name = RasterSheet::data(fresh)->inq_file_name();
    // The name comes as a pointer that may be null, so it is checked before it is dereferenced.
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(*name, KRVString(path.c_str()));
    // The key keeps the path as it was chosen, while the page shows its formatted form, so the two
    // checks expect different strings.
    EXPECT_EQ(r.form()->inq_text(RasterKeyCellSubInspector::id_name),
              KRVString(path.c_str()).get_formatted_path());
}

TEST(RasterColumns, ReplacingTheImageRenamesTheKeyAndRefitsTheTrack) {
    RasterSheet r;
    ScratchFolder folder;
    const std::string path = folder.path() + "/a_much_longer_image_name_than_the_one_before_it.png";
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(QColor(200, 10, 10));
    ASSERT_TRUE(image.save(QString::fromStdString(path)));
    // A collapsed track opens up to show the new name.
    r.display()->set_collapsed();
    // Without this the later check that the track is open would pass even if replacing did nothing
    // to it.
    ASSERT_TRUE(r.display()->inq_is_collapsed());

    r.inspect({0});
    r.harness.ui().queue_open_answer(std::vector<KRVString>{KRVString(path.c_str())});
    auto* button = r.form()->control<QAbstractButton>(RasterKeyCellSubInspector::id_replace);
    button->click();

    // Read after the click, when the file question has been recorded; back() is the latest
    // question.
    const auto& questions = r.harness.ui().inq_questions();
    ASSERT_FALSE(questions.empty());
    EXPECT_EQ(questions.back().title, KRVString("Replace image"));
    bool offers_png = false;
    // Looks for "png" among the offered extensions wherever it stands, so the order and number of
    // the others may change.
    for (const KRVString& ext : questions.back().choices) {
        offers_png = offers_png || ext == KRVString("png");
    }
    EXPECT_TRUE(offers_png);
    EXPECT_EQ(*RasterSheet::data(r.keys[0])->inq_file_name(), KRVString(path.c_str()));
    // The key at frame 5 was not inspected, so it must keep its own name.
    EXPECT_EQ(*RasterSheet::data(r.keys[1])->inq_file_name(), KRVString("/i/5.png"));
    EXPECT_FALSE(r.display()->inq_is_collapsed());
    KRVString label;
    // can_undo also writes the name of the step that would be undone into the label.
    ASSERT_TRUE(r.s.mngr.can_undo(&label));
    EXPECT_EQ(label, KRVString("Replace Image"));
}

// A key that had no picture has none again after an Undo of the picture
// "Replace .." gave it, and the page follows.
TEST(RasterColumns, UndoingTheFirstPictureOfAKeyLeavesItWithoutOne) {
    RasterSheet r;
    KeyCell* fresh = r.track->make_key(9);
    ASSERT_NE(fresh, nullptr);
    RasterSheet::data(fresh)->set_file_name(KRVString());
    r.s.display->install_contents();
    r.keys.push_back(fresh);
    r.inspect({2});
    ScratchFolder folder;
    const std::string path = folder.path() + "/bg.png";
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(QColor(10, 10, 200));
    ASSERT_TRUE(image.save(QString::fromStdString(path)));
    r.harness.ui().queue_open_answer(std::vector<KRVString>{KRVString(path.c_str())});
    r.form()->control<QAbstractButton>(RasterKeyCellSubInspector::id_replace)->click();
    // The key began without a picture, so if the replacement had silently failed, the checks after
    // the Undo would pass for nothing. This stops the test in that case.
    ASSERT_EQ(*RasterSheet::data(fresh)->inq_file_name(), KRVString(path.c_str()));

    ASSERT_TRUE(r.s.mngr.undo());
    const KRVString* name = RasterSheet::data(fresh)->inq_file_name();
    // A null pointer and a null string both count as having no picture.
    EXPECT_TRUE(name == nullptr || name->is_null());
    // The undo is called straight on the manager and no idle pass runs here, so the test asks the
    // page itself to read the key again.
    RasterSheet::inspector()->update_when_selection_changed();
    EXPECT_EQ(r.form()->inq_text(RasterKeyCellSubInspector::id_name), KRVString(""));
}

TEST(RasterColumns, ReplacingWithWhatIsNoImageOrCancellingChangesNothing) {
    RasterSheet r;
    ScratchFolder folder;
    // The suffix is a valid one but the content is text, so the refusal has to come from reading
    // the file and not from its name.
    const std::string path = folder.path() + "/notes.png";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before replace_image looks at it.
    std::ofstream(path) << "not an image";
    r.inspect({0});

    r.harness.ui().queue_open_answer(std::vector<KRVString>{KRVString(path.c_str())});
    RasterSheet::inspector()->replace_image();
    const auto& questions = r.harness.ui().inq_questions();
    ASSERT_FALSE(questions.empty());
    // The alert comes after the file question, so it is the last one recorded.
    EXPECT_EQ(questions.back().kind, KRVScriptedUIServices::Kind::alert);
    EXPECT_EQ(questions.back().message,
              KRVString("File ") + path.c_str() + " is not an image or not of valid type!");
    EXPECT_EQ(*RasterSheet::data(r.keys[0])->inq_file_name(), KRVString("/i/1.png"));

    // An empty optional answers the file question as a cancel; the name must again stay as it was.
    r.harness.ui().queue_open_answer(std::nullopt);
    RasterSheet::inspector()->replace_image();
    EXPECT_EQ(*RasterSheet::data(r.keys[0])->inq_file_name(), KRVString("/i/1.png"));
}

// "Replace .." opens its panel on the image the key shows, among the
// scene's drawings, not wherever the program last read a scene.
TEST(RasterColumns, TheReplacePanelOpensOnTheImageTheKeyShows) {
    RasterSheet r;
    r.inspect({1});
    // Cancelling is enough here: the question is still recorded with its title and folder, and
    // nothing is replaced.
    r.harness.ui().queue_open_answer(std::nullopt);
    auto* button = r.form()->control<QAbstractButton>(RasterKeyCellSubInspector::id_replace);
    button->click();
    const auto& questions = r.harness.ui().inq_questions();
    ASSERT_FALSE(questions.empty());
    EXPECT_EQ(questions.back().title, KRVString("Replace image"));
    // The key shows "/i/5.png", so the expected folder is that path without its last part.
    EXPECT_EQ(questions.back().folder, KRVString("/i"));
}

}  // namespace

// "Replace .." on a picture key's Key tab in Orvane is one step: Edit >
// Undo brings the old picture back (and undoes nothing before it), Edit >
// Redo the new one, the tab showing each.
TEST(RasterColumnsInOrvane, ReplacingAPictureIsOneStepThatUndoAndRedoTakeWhole) {
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.new_scene();
    UIKRVScene* ui = app.inq_current_ui_scene();
    ScratchFolder folder;
    // Uses EXPECT_TRUE because ASSERT_TRUE returns without a value, which a lambda returning a
    // string cannot do.
    auto picture = [&folder](const char* name, const QColor& colour) {
        const std::string path = folder.path() + "/" + name;
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return KRVString(path.c_str());
    };
    const KRVString first = picture("first.png", Qt::red);
    const KRVString second = picture("second.png", Qt::blue);
    // Events are processed again after the idle pass, so that whatever that pass posts is handled
    // before the test reads any state.
    auto settle = [&harness] {
        harness.process_events();
        harness.run_idle_pass();
        harness.process_events();
    };

    // An image node added as the node panel adds it, its picture chosen.
    harness.ui().queue_open_answer(std::vector<KRVString>{first});
    CNodeRasterImage prototype(first, nullptr);
    auto* node = dynamic_cast<CNodeRasterImage*>(
        ui->inq_graph_window()->add_nodes(&prototype, Vector2(200, -200)));
    ASSERT_NE(node, nullptr);
    settle();
    KeyCell* key = nullptr;
    // The loop does not stop at a match, so the last raster track would win if the column had
    // several.
    for (KRVObject* o : *node->inq_column()->inq_sub_column_list()) {
        if (auto* track = dynamic_cast<RasterSeqSubColumn*>(o)) {
            key = track->inq_first_key();
        }
    }
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(*RasterSheet::data(key)->inq_file_name(), first);
    // Remembers the name of the step on top of the undo stack before the replacement; the last
    // check compares against it.
    KRVString earlier;
    ASSERT_TRUE(ui->can_undo(&earlier));

    // The key chosen in the sheet, its Key tab shown.
    XSheetWindow* window = ui->inq_xsheet_window();
    window->make_key_and_order_to_front();
    settle();
    BaseDisplayCell* cell = key->inq_display_cell();
    ASSERT_NE(cell, nullptr);
    // The cell must be in view, or the click at its centre would miss it.
    xsui::scroll_horiz_to_show(cell->inq_disp_sub_column());
    settle();
    GraphicCanvasView* view = window->inq_mdi_frame()->inq_canvas_view();
    harness.click(view, cell->inq_bounds().inq_rectangle().inq_centre());
    settle();
    ASSERT_TRUE(cell->is_selected());
    ASSERT_TRUE(harness.choose_menu_item(51078));  // View > Properties
    settle();
    InspectorWindow* inspector_window = InspectorWindow::inq_inspector_window();
    ASSERT_NE(inspector_window, nullptr);
    QTabBar* tabs = inspector_window->inq_tab_bar();
    // The tab is found by its text, not its position. If there is no such tab nothing is switched,
    // and the check of the shown page below stops the test.
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == "Key") {
            tabs->setCurrentIndex(i);
        }
    }
    settle();
    KRVForm* page = RasterSheet::inspector()->inq_form();
    ASSERT_EQ(inspector_window->inq_shown_page(), page);
    // Reads the page afresh at each call, so the same lambda serves before the replacement and
    // after each step.
    auto shown = [page] { return page->inq_text(RasterKeyCellSubInspector::id_name); };
    ASSERT_EQ(shown(), first.get_formatted_path());

    harness.ui().queue_open_answer(std::vector<KRVString>{second});
    page->control<QAbstractButton>(RasterKeyCellSubInspector::id_replace)->click();
    settle();
    EXPECT_EQ(*RasterSheet::data(key)->inq_file_name(), second);
    KRVString label;
    ASSERT_TRUE(ui->can_undo(&label));
    EXPECT_EQ(label, KRVString("Replace Image"));

    struct Step {
        const char* name;
        int command;
        // A reference to `first` or `second`, both of which outlive the array.
        const KRVString& file;
    };
    // The order matters: Redo needs the step that Undo has just taken back. The replacement is
    // therefore in force again when the loop ends.
    const Step steps[] = {{"Undo", 57643, first}, {"Redo", 57644, second}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(harness.choose_menu_item(step.command));
        settle();
        EXPECT_EQ(*RasterSheet::data(key)->inq_file_name(), step.file);
        EXPECT_EQ(shown(), step.file.get_formatted_path());
        EXPECT_NE(node->inq_graph(), nullptr) << "the node is still there";
    }
    // If the replacement had been recorded as two steps, the top of the stack after this one Undo
    // would be its other half and not `earlier`.
    ASSERT_TRUE(harness.choose_menu_item(57643));
    settle();
    KRVString next;
    ASSERT_TRUE(ui->can_undo(&next));
    EXPECT_EQ(next, earlier) << "one Undo took the whole replacement";
    app.terminated();
}
