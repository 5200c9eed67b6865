// The Preferences dialog: made once and hidden on closing, its wells, the
// colour order a picked colour applies, redraws, the layout buttons, the
// auto column order box and Save; on a display, each well in its colour.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "OrvaneTestSupport.h"
#include "PrefsTestSupport.h"
#include "app/CmdTagTable.h"
#include "app/OrvaneColourPrefs.h"
#include "app/OrvanePrefsDialog_qt.h"
#include "app/UIKRVScene.h"
#include "app/WindowFrames.h"
#include "app/WindowLayoutShotbox.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/ColourPanel_PBC.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVColourWell_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "xsheet/ui/XSheetWindow_qt.h"

using namespace orvanetest;
namespace fs = std::filesystem;

namespace {

using D = OrvanePrefsDialog;

// The wells in the order the dialog shows them, with their labels.
const std::vector<std::pair<int, std::string>> well_labels = {
    {D::id_transform_well, "Transform"},
    {D::id_matte_well, "Matte"},
    {D::id_filter_well, "Filter"},
    {D::id_output_well, "Output"},
    {D::id_camera_well, "Camera"},
    {D::id_image_sources_well, "Image Sources"},
    {D::id_pigmora_well, "Pigmora"},
    {D::id_miscellaneous_well, "Miscellaneous"},
    {D::id_selected_columns_well, "Selected Columns"},
    {D::id_selected_frames_well, "Selected Frames"},
    {D::id_trimmed_regions_well, "Trimmed regions"}};

// Keeps the global preferences' colours and switch for a test and puts
// them back afterwards.
class ScopedColours {
  public:
    // Copies what the global preferences hold at this moment, so it has to be created before a
    // test changes them. The tests that use it declare it first, which makes it the last local to
    // be destroyed, after the application and the harness.
    ScopedColours() : m_prefs(OrvaneColourPrefs::inq_global_prefs()) {
        for (int i = 0; i < OrvaneColourPrefs::colour_count; ++i) {
            m_colours.push_back(m_prefs->inq_colour(i, false));
        }
        m_columns = m_prefs->inq_selected_column_colour();
        m_frames = m_prefs->inq_selected_frame_colour();
        m_auto = m_prefs->inq_auto_column_order();
    }
    // Restores through the ordinary setters, so anything still listening to the preferences hears
    // these changes too. Colour i comes back from m_colours[i], which relies on the constructor
    // having pushed them in index order.
    ~ScopedColours() {
        for (int i = 0; i < OrvaneColourPrefs::colour_count; ++i) {
            m_prefs->set_colour(i, m_colours[i]);
        }
        m_prefs->set_selected_column_colour(m_columns);
        m_prefs->set_selected_frame_colour(m_frames);
        m_prefs->set_auto_column_order(m_auto);
    }

  private:
    // Borrowed from the preferences' own accessor and not deleted here.
    OrvaneColourPrefs* m_prefs;
    std::vector<KRVColour> m_colours;
    KRVColour m_columns;
    KRVColour m_frames;
    // The initial value is a placeholder; the constructor overwrites it with the switch's real
    // state.
    bool m_auto = true;
};

// Opens the dialog and returns it. The class-qualified call below bypasses the test application's
// override and runs the base class's handler directly.
OrvanePrefsDialog* open_dialog(TestOrvaneApp& app) {
    // The test program's application counts the command; the real one
    // opens the dialog.
    app.OrvaneApp::orderfront_colour_prefs_panel();
    // Asked with false, the accessor gives null while no dialog has been made, so a failed opening
    // reaches the caller as null and can be asserted on.
    return OrvanePrefsDialog::inq_prefs_dialog(false);
}

// The command id of the Tools menu's "Preferences..." item.
constexpr int prefs_item = 51086;

// The colour a well should show, read from the preferences at the time of the call and not from
// the dialog. The id has to be one of the eleven well ids, numbered consecutively from
// id_transform_well.
KRVColour expected_colour(int id) {
    const OrvaneColourPrefs* prefs = OrvaneColourPrefs::inq_global_prefs();
    // Position is the well's offset from the Transform well, value is the preference index. The
    // two orders differ: the Camera well at offset 4 shows colour 2. The markers -1 and -2 stand
    // for the selected column and frame colours, which have getters of their own instead of an
    // index.
    const int index[] = {0, 1, 3, 6, 2, 4, 5, 7, -1, -2, 8};
    const int i = index[id - D::id_transform_well];
    if (i == -1) {
        return prefs->inq_selected_column_colour();
    }
    if (i == -2) {
        return prefs->inq_selected_frame_colour();
    }
    return prefs->inq_colour(i, false);
}

}  // namespace

TEST(PrefsDialog, IsMadeOnceShowsThePreferencesAndClosingHidesIt) {
    ScopedColours keep;
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    OrvaneColourPrefs* prefs = OrvaneColourPrefs::inq_global_prefs();
    // Index 5 is the Pigmora well's colour. Both values are set before the dialog is first opened,
    // because it picks them up only while it is being made.
    prefs->set_colour(5, KRVColour(0.125, 0.25, 0.5));
    prefs->set_auto_column_order(false);
    // A dialog left from an earlier test in the same process would have been filled before the
    // values above were set, so the test stops here if one exists.
    ASSERT_EQ(OrvanePrefsDialog::inq_prefs_dialog(false), nullptr);
    // Through the Tools menu's item.
    app.open_colour_prefs = true;
    ASSERT_EQ(CmdTagTable::inq_tag(prefs_item), 112);
    ASSERT_TRUE(harness.choose_menu_item(prefs_item));
    OrvanePrefsDialog* dialog = OrvanePrefsDialog::inq_prefs_dialog(false);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle(), QString("Preferences"));
    EXPECT_EQ(dialog->objectName(), QString("343"));
    KRVForm* form = dialog->inq_form();

    // The wells in order, each with its label and its colour.
    std::vector<std::string> labels;
    // findChildren returns the labels in the order they were added to their parent. Comparing the
    // whole list later also catches a label too many, not just a wrong or misplaced one.
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        labels.push_back(label->text().toStdString());
    }
    std::vector<std::string> expected_labels;
    for (const auto& [id, label] : well_labels) {
        expected_labels.push_back(label);
        const KRVColourWell* well = form->control<KRVColourWell>(id);
        ASSERT_NE(well, nullptr) << label;
        EXPECT_EQ(well->inq_colour(), expected_colour(id)) << label;
    }
    EXPECT_EQ(labels, expected_labels);
    // The loop compared each well with the live preference through the index table; this compares
    // with the literal set above, which ties the Pigmora well to index 5 independently of that
    // table.
    EXPECT_EQ(form->control<KRVColourWell>(D::id_pigmora_well)->inq_colour(),
              KRVColour(0.125, 0.25, 0.5));
    EXPECT_FALSE(form->inq_check(D::id_auto_column_order));
    EXPECT_EQ(form->inq_radio(D::id_layout_def), 0);
    std::vector<std::string> radios;
    // The radio buttons' ids are consecutive: offset 0 is "def" and offset 4 is the button
    // labelled "4".
    for (int i = 0; i < 10; ++i) {
        radios.push_back(form->control<QRadioButton>(D::id_layout_def + i)->text().toStdString());
    }
    EXPECT_EQ(radios,
              (std::vector<std::string>{"def", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));

    // Closing only hides it; the next request shows the same dialog, whose
    // values were read once, when it was made.
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    // Red differs from the first colour in all three components, so a dialog that was made anew or
    // read the preferences again would be noticed below.
    prefs->set_colour(5, KRVColour(1, 0, 0));
    app.OrvaneApp::orderfront_colour_prefs_panel();
    EXPECT_EQ(OrvanePrefsDialog::inq_prefs_dialog(false), dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(form->control<KRVColourWell>(D::id_pigmora_well)->inq_colour(),
              KRVColour(0.125, 0.25, 0.5));
    // OK hides it too.
    form->control<QPushButton>(D::id_ok)->click();
    EXPECT_FALSE(dialog->isVisible());
    app.terminated();
}

// Only the camera well is changed, yet all eleven colours are applied again, and listeners hear
// each of them in a fixed order.
TEST(PrefsDialog, APickedColourAppliesEveryWellInTheDialogsOrder) {
    ScopedColours keep;
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    OrvanePrefsDialog* dialog = open_dialog(app);
    ASSERT_NE(dialog, nullptr);
    // Created after the dialog is open, so that what it records comes from the picked colour
    // alone.
    RecordingWatcher watcher;
    KRVColourWell* camera = dialog->inq_form()->control<KRVColourWell>(D::id_camera_well);
    // The click makes this well the active one, which is the well that receives the colour chosen
    // in the panel.
    camera->click();
    ASSERT_TRUE(camera->inq_is_active());
    const KRVColour picked(0.2, 0.6, 0.4);
    // Stands in for the user's choice by calling the panel's own notification directly.
    ColourPanel_PBC::inq_colour_panel()->colour_chosen(picked);
    // The first eight follow the wells' order, so the camera's colour 2 comes fifth. Colour 8, the
    // trimmed regions, is applied before the columns and frames although its well is shown after
    // theirs.
    const std::vector<std::string> expected = {"colour 0", "colour 1", "colour 3", "colour 6",
                                               "colour 2", "colour 4", "colour 5", "colour 7",
                                               "colour 8", "columns",  "frames"};
    EXPECT_EQ(watcher.heard, expected);
    EXPECT_EQ(OrvaneColourPrefs::inq_global_prefs()->inq_colour(2, false), picked);
    EXPECT_EQ(camera->inq_colour(), picked);
    // Ends the well's hold on the shared colour panel before the application shuts down.
    camera->deactivate();
    app.terminated();
}

TEST(PrefsDialog, TheCameraColourRedrawsNeitherTheGraphNorTheSheetOthersRedrawBoth) {
    ScopedColours keep;
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.menu_command(106);
    UIKRVScene* ui = app.inq_current_ui_scene();
    ASSERT_NE(ui, nullptr);
    std::vector<GraphicCanvas_PBC*> canvases = {ui->inq_graph_window()->get_canvas()};
    ASSERT_NE(canvases[0], nullptr);
    // The exposure sheet's canvas comes with its display tree.
    if (GraphicCanvas_PBC* sheet = ui->inq_xsheet_window()->get_canvas()) {
        canvases.push_back(sheet);
    }
    OrvaneColourPrefs* prefs = OrvaneColourPrefs::inq_global_prefs();
    for (int index = 0; index < OrvaneColourPrefs::colour_count; ++index) {
        for (GraphicCanvas_PBC* canvas : canvases) {
            // Cleared before each colour is set, so that a pending redraw seen afterwards belongs
            // to this index and not to an earlier one.
            canvas->clear_pending_redraw();
        }
        prefs->set_colour(index, KRVColour(0.5));
        for (GraphicCanvas_PBC* canvas : canvases) {
            // Index 2 is the camera colour: a full redraw is expected after 0, 1 and 3, for
            // example, but not after 2.
            EXPECT_EQ(canvas->inq_redraw_all_pending(), index != 2) << "colour " << index;
        }
    }
    // The selected colours redraw nothing.
    for (GraphicCanvas_PBC* canvas : canvases) {
        canvas->clear_pending_redraw();
    }
    prefs->set_selected_column_colour(KRVColour(0.1));
    prefs->set_selected_frame_colour(KRVColour(0.2));
    for (GraphicCanvas_PBC* canvas : canvases) {
        EXPECT_FALSE(canvas->inq_needs_redraw());
    }
    app.terminated();
}

TEST(PrefsDialog, AutoColumnOrderFollowsTheBox) {
    ScopedColours keep;
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    OrvaneColourPrefs* prefs = OrvaneColourPrefs::inq_global_prefs();
    // Set before the dialog is made, since the box takes its first state from the preferences
    // then.
    prefs->set_auto_column_order(true);
    OrvanePrefsDialog* dialog = open_dialog(app);
    ASSERT_NE(dialog, nullptr);
    auto* box = dialog->inq_form()->control<QCheckBox>(D::id_auto_column_order);
    ASSERT_NE(box, nullptr);
    // setChecked does not emit clicked, so this only fixes the starting state. The click that
    // follows then turns the box off and the later one turns it on again.
    box->setChecked(true);
    box->click();
    EXPECT_FALSE(prefs->inq_auto_column_order());
    // The box's present value is applied again without effect.
    dialog->auto_column_order_clicked();
    EXPECT_FALSE(prefs->inq_auto_column_order());
    box->click();
    EXPECT_TRUE(prefs->inq_auto_column_order());
    app.terminated();
}

TEST(PrefsDialog, StoreAndApplyUseTheChosenSlot) {
    WindowLayoutShotbox* shotbox =
        OrvaneColourPrefs::inq_global_prefs()->inq_window_layout_shotbox();
    // The layouts belong to the global preferences and ScopedColours does not cover them. Both
    // slots are emptied before a scene opens, because a stored default layout would place its
    // windows, and the checks below need to see the slots go from empty to filled.
    shotbox->set_layout(-1, nullptr);
    shotbox->set_layout(4, nullptr);
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.menu_command(106);
    UIKRVScene* ui = app.inq_current_ui_scene();
    ASSERT_NE(ui, nullptr);
    OrvanePrefsDialog* dialog = open_dialog(app);
    ASSERT_NE(dialog, nullptr);
    KRVForm* form = dialog->inq_form();

    const KRVRectangle stored(Vector2(20, 30), 300, 200);
    // Store records where the windows are when it is clicked, so the frame is set first.
    ui->inq_graph_window()->set_frame_and_display(stored, true);
    form->control<QRadioButton>(D::id_layout_def + 4)->click();
    EXPECT_EQ(dialog->inq_layout_slot(), 4);
    form->control<QPushButton>(D::id_store)->click();
    ASSERT_NE(shotbox->inq_layout(4), nullptr);
    // Storing into slot 4 must leave the default slot untouched.
    EXPECT_EQ(shotbox->inq_layout(-1), nullptr);

    // Moves the window away so that Apply has a visible change to undo; without it the frame would
    // match even if Apply did nothing.
    ui->inq_graph_window()->set_frame_and_display(KRVRectangle(Vector2(1, 1), 250, 150), true);
    form->control<QPushButton>(D::id_apply)->click();
    EXPECT_EQ(ui->inq_graph_window()->inq_frame(), stored);

    // "def" is slot -1.
    form->control<QRadioButton>(D::id_layout_def)->click();
    // The slot is not simply the button's offset: offset 4 gives slot 4, but offset 0 gives -1.
    EXPECT_EQ(dialog->inq_layout_slot(), -1);
    form->control<QPushButton>(D::id_store)->click();
    EXPECT_NE(shotbox->inq_layout(-1), nullptr);
    app.terminated();
    // Left filled, these layouts would reach scenes opened by later tests in the same process.
    shotbox->set_layout(-1, nullptr);
    shotbox->set_layout(4, nullptr);
}

TEST(PrefsDialog, SaveWritesThePreferencesFile) {
    // Points the home folder at the test's own place before the application starts, so Save does
    // not write into the user's real one.
    ScopedHome home("prefs_dialog_save");
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    OrvanePrefsDialog* dialog = open_dialog(app);
    ASSERT_NE(dialog, nullptr);
    dialog->inq_form()->control<QPushButton>(D::id_save)->click();
    EXPECT_TRUE(fs::is_regular_file(home.path() + "/Orvane/.ColorPrefs.nt"));
    // The scripted services record the questions put to the user; an empty list means Save
    // finished without asking anything.
    EXPECT_TRUE(harness.ui().inq_questions().empty());
    app.terminated();
}

TEST(PrefsDialogOnScreen, EachWellShowsItsColour) {
    ScopedColours keep;
    OrvaneColourPrefs* prefs = OrvaneColourPrefs::inq_global_prefs();
    // Eleven colours far enough apart to tell every well from the others.
    for (int i = 0; i < OrvaneColourPrefs::colour_count; ++i) {
        // Index 3 gives (0.3, 0.7, 0.8) and index 4 gives (0.4, 0.6, 0.2). Neighbouring indexes
        // differ by 0.1 in red and green, about 25 of 255 levels, far beyond the tolerance used
        // below. They are set before the dialog is made, as it would not pick them up later.
        prefs->set_colour(i, KRVColour(0.1 * i, 1.0 - 0.1 * i, i % 2 == 0 ? 0.2 : 0.8));
    }
    prefs->set_selected_column_colour(KRVColour(1.0, 0.5, 0.0));
    prefs->set_selected_frame_colour(KRVColour(0.0, 0.5, 1.0));
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    OrvanePrefsDialog* dialog = open_dialog(app);
    ASSERT_NE(dialog, nullptr);
    // Lets pending layout and show events run first, so the wells have their final positions when
    // the picture is taken.
    harness.process_events();
    const QImage image = dialog->grab().toImage();
    ASSERT_FALSE(image.isNull());
    for (const auto& [id, label] : well_labels) {
        KRVColourWell* well = dialog->inq_form()->control<KRVColourWell>(id);
        const QPoint centre = well->mapTo(dialog, well->rect().center());
        // The picture is in device pixels while widget positions are logical ones. At a ratio of
        // 2, a centre at (50, 20) is read at (100, 40).
        const QColor seen = image.pixelColor(centre * image.devicePixelRatio());
        const KRVColour want = expected_colour(id);
        // Allows two levels of an 8-bit channel for rounding: 0.3 is 76.5 of 255 and cannot be
        // stored exactly.
        EXPECT_NEAR(seen.redF(), want.inq_red(), 2.0 / 255) << label;
        EXPECT_NEAR(seen.greenF(), want.inq_green(), 2.0 / 255) << label;
        EXPECT_NEAR(seen.blueF(), want.inq_blue(), 2.0 / 255) << label;
    }
    KRVAppTestHarness::save_screenshot(
        dialog, KRVString(scratch_folder("prefs_dialog_onscreen") + "/preferences.png"));
    app.terminated();
}

// The window layout between sessions, as a person keeps it: arrange the
// windows, Tools > Preferences, "def", Store, Save; the next session puts an
// opened scene's windows back there. Each session is a child process.
namespace {

// Both frames are compiled into the test program, so the child that arranges the windows and the
// parent that checks the result use the same numbers. They differ in all four values, so swapped
// windows would be noticed.
const KRVRectangle kept_graph(Vector2(40, 60), 330, 210);
const KRVRectangle kept_sheet(Vector2(380, 20), 420, 300);

// Left, bottom, width and height as whole numbers: 40, 60, 330 and 210 become "40,60,330,210". The
// casts drop fractions, which is enough because the kept frames are whole.
std::string text_of(const KRVRectangle& r) {
    return std::to_string(static_cast<int>(r.inq_left())) + "," +
           std::to_string(static_cast<int>(r.inq_bottom())) + "," +
           std::to_string(static_cast<int>(r.inq_width())) + "," +
           std::to_string(static_cast<int>(r.inq_height()));
}

}  // namespace

TEST(PrefsDialogSession, ChildArrangesAndStoresTheLayout) {
    // The parent test passes the scene through this variable. In an ordinary run it is unset and
    // the test skips itself.
    const char* scene = std::getenv("LAYOUT_STORE_SCENE");
    if (scene == nullptr) {
        GTEST_SKIP() << "run by PrefsDialogSession.AStoredDefaultLayoutComesBackNextSession";
    }
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    ASSERT_TRUE(app.open_file_from_workspace(scene, nullptr));
    UIKRVScene* ui = app.inq_current_ui_scene();
    ASSERT_NE(ui, nullptr);
    ui->inq_graph_window()->set_frame_and_display(kept_graph, true);
    ui->inq_xsheet_window()->set_frame_and_display(kept_sheet, true);
    OrvanePrefsDialog* dialog = open_dialog(app);
    ASSERT_NE(dialog, nullptr);
    KRVForm* form = dialog->inq_form();
    form->control<QRadioButton>(D::id_layout_def)->click();
    // Store only fills the layout slot in memory; Save then writes it to the preferences file. The
    // next process needs both, in this order.
    form->control<QPushButton>(D::id_store)->click();
    form->control<QPushButton>(D::id_save)->click();
    EXPECT_TRUE(harness.ui().inq_questions().empty());
    app.terminated();
}

// Moves no window itself, so the frames it prints are the ones the application chose on opening
// the scene.
TEST(PrefsDialogSession, ChildOpensTheSceneAndShowsWhereItsWindowsAre) {
    const char* scene = std::getenv("LAYOUT_RECALL_SCENE");
    if (scene == nullptr) {
        GTEST_SKIP() << "run by PrefsDialogSession.AStoredDefaultLayoutComesBackNextSession";
    }
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    ASSERT_TRUE(app.open_file_from_workspace(scene, nullptr));
    UIKRVScene* ui = app.inq_current_ui_scene();
    ASSERT_NE(ui, nullptr);
    // The parent searches for exactly this form, so the names, the equals signs and the line ends
    // must stay in step with it.
    std::printf("graph=%s\nsheet=%s\n", text_of(ui->inq_graph_window()->inq_frame()).c_str(),
                text_of(ui->inq_xsheet_window()->inq_frame()).c_str());
    app.terminated();
}

// Runs the storing child and then the recalling one as separate processes. No memory is shared
// between them, so the layout can only travel through files under the common home folder.
TEST(PrefsDialogSession, AStoredDefaultLayoutComesBackNextSession) {
    const std::string folder = scratch_folder("layout-sessions");
    const std::string scene = make_example_scene(folder);
    ASSERT_FALSE(scene.empty());
    const std::string home = folder + "/home";
    fs::create_directories(home);
    // Both children get the same home, and the offscreen platform lets them run without a display.
    // The single quotes keep a path with spaces in one piece for the shell.
    const std::string env = "CELVAN_HOME='" + home + "' QT_QPA_PLATFORM=offscreen";
    std::string out;
    ASSERT_EQ(run_child_test("PrefsDialogSession.ChildArrangesAndStoresTheLayout",
                             env + " LAYOUT_STORE_SCENE='" + scene + "'", out),
              0)
        << out;
    // Google Test does not count a skipped test as a failure, so a zero result alone does not show
    // that the child did its work; the written file does.
    ASSERT_TRUE(fs::is_regular_file(home + "/Orvane/.ColorPrefs.nt"));
    // Leaves only the second child's output for the searches and failure messages below.
    out.clear();
    ASSERT_EQ(run_child_test("PrefsDialogSession.ChildOpensTheSceneAndShowsWhereItsWindowsAre",
                             env + " LAYOUT_RECALL_SCENE='" + scene + "'", out),
              0)
        << out;
    // The line end is part of the search, so a height of 210 is not mistaken for the start of
    // 2100.
    EXPECT_NE(out.find("graph=" + text_of(kept_graph) + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("sheet=" + text_of(kept_sheet) + "\n"), std::string::npos) << out;
    // Leaves the folder before it is deleted, because a process whose working directory has been
    // removed can no longer resolve relative paths. A failed assertion above returns earlier and
    // leaves the folder in place.
    EXPECT_EQ(chdir("/"), 0);
    fs::remove_all(folder);
}
