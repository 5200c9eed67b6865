// Stored window layouts: capture and apply, the slots, the default
// arrangement, the main frame's place at start-up, older layouts, and the
// render preferences.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTabBar>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "OrvaneTestSupport.h"
#include "PrefsTestSupport.h"
#include "app/OrvaneColourPrefs.h"
#include "app/OrvaneRenderPrefs.h"
#include "app/UIKRVScene.h"
#include "app/WindowFrames.h"
#include "app/WindowLayoutShotbox.h"
#include "app/coversheet/CoverSheetWindow_qt.h"
#include "compositor/ui/NodePanelFrame_qt.h"
#include "compositor/ui/RepositoryWindow.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/InspectorWindow_PBC.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "xsheet/ui/XSheetWindow_qt.h"

using namespace orvanetest;
namespace fs = std::filesystem;

namespace {

// The store hangs off the global colour preferences, so what one test stores is still there for
// the next unless ScopedEmptyShotbox clears it.
WindowLayoutShotbox* global_shotbox() {
    return OrvaneColourPrefs::inq_global_prefs()->inq_window_layout_shotbox();
}

// Empties the global layout store for a test and puts its layouts back
// afterwards, so tests do not see each other's layouts.
class ScopedEmptyShotbox {
  public:
    // Slots -1 to 9 are the whole range the tests below treat as valid. Each filled slot is copied
    // before it is set to null, so the kept layout does not depend on what the store does with its
    // own object.
    ScopedEmptyShotbox() {
        for (int slot = -1; slot <= 9; ++slot) {
            if (WindowFrames* frames = global_shotbox()->inq_layout(slot)) {
                m_kept.emplace_back(slot, new WindowFrames(*frames));
                global_shotbox()->set_layout(slot, nullptr);
            }
        }
    }
    ~ScopedEmptyShotbox() {
        // All slots are cleared first, because a slot that was empty before the test has no entry
        // in m_kept and would otherwise keep the test's layout.
        for (int slot = -1; slot <= 9; ++slot) {
            global_shotbox()->set_layout(slot, nullptr);
        }
        for (auto& [slot, frames] : m_kept) {
            // The store takes the raw pointer back here, and nothing in this class deletes it
            // afterwards.
            global_shotbox()->set_layout(slot, frames);
        }
    }

  private:
    // Copies made with new, held from the constructor until the destructor hands them to the
    // store. Empty slots are not listed.
    std::vector<std::pair<int, WindowFrames*>> m_kept;
};

// Resizes the main frame until its client area has the given size.
void set_client_area(TestOrvaneApp& app, int width, int height) {
    // The client area can't be set directly, so the frame is resized by the difference. A frame
    // 1200 wide with a client area 1180 wide becomes 1200 + 1000 - 1180 = 1020 wide for a wanted
    // 1000. The measurement is repeated up to four times, in case one resize does not land
    // exactly. Giving up is silent, so a caller that needs the exact size must check it.
    KRVMainFrame* frame = app.inq_main_frame();
    for (int i = 0; i < 4; ++i) {
        const Vector2 size = app.inq_client_area_size();
        if (size.x == width && size.y == height) {
            return;
        }
        frame->resize(frame->width() + width - static_cast<int>(size.x),
                      frame->height() + height - static_cast<int>(size.y));
        // The resize has to take effect before the next round measures the client area again.
        QApplication::processEvents();
    }
}

// The loops run over windows_of(ui).list, a data member of a temporary, which keeps the whole
// temporary alive for the loop. A getter returning a reference would not do that in older C++
// standards. The window pointers are borrowed.
struct SceneWindows {
    std::vector<std::pair<std::string, KRVWindow_PBC*>> list;
};

// The order is fixed, and tests rely on it: they record frames in one pass and compare them by
// index in a later one. The node panel and the inspector come from their classes' own accessors,
// the other three from the scene.
SceneWindows windows_of(UIKRVScene* ui) {
    return {{{"xsheet", ui->inq_xsheet_window()},
             {"graph", ui->inq_graph_window()},
             {"node panel", RepositoryWindow::inq_repository_window()},
             {"inspector", InspectorWindow_PBC::inq_inspector_window()},
             {"cover sheet", ui->inq_cover_sheet_window()}}};
}

// Moves every window somewhere else and shows them all.
void scatter(UIKRVScene* ui) {
    // The step per window gives each its own place, so two frames swapped by mistake would show.
    // The node panel, with i = 2, goes to (7 + 26, 11 + 10) = (33, 21).
    int i = 0;
    for (auto& [name, window] : windows_of(ui).list) {
        window->set_frame_and_display(KRVRectangle(Vector2(7 + 13 * i, 11 + 5 * i), 210, 170),
                                      true);
        window->order_to_front();
        ++i;
    }
}

// Writes WindowFrames in the layout of system version v: the pairs that
// version had (frame k at (k, 2k), 10 + k wide, all shown), and the main
// frame from 149, then a stray int.
class OldFramesWriter : public KRVObject {
  public:
    explicit OldFramesWriter(int version) : m_version(version) {}
    // Answering with WindowFrames' descriptor makes the class header in the stream name
    // WindowFrames, so the reader builds a real WindowFrames from these bytes.
    const ClassDescriptor* inq_class_descriptor() const override {
        return WindowFrames::inq_class_descriptor_s();
    }
    void storer(KRVOStream& os) override {
        // Version 112 gets five pairs, 113 to 119 six, and 120 onwards seven.
        const int pairs = m_version < 113 ? 5 : (m_version < 120 ? 6 : 7);
        for (int k = 0; k < pairs; ++k) {
            KRVRectangle frame(Vector2(k, 2 * k), 10 + k, 20);
            // The rectangle goes in bare, without a class header of its own, followed by its shown
            // flag as an int.
            os.insert_without_class_hdr(&frame);
            os << 1;
        }
        if (m_version >= 149) {
            KRVRectangle main(Vector2(30, 40), 640, 480);
            os.insert_without_class_hdr(&main);
        }
        os << 99;
    }

  private:
    int m_version;
};

// Writes a layout as the given version and reads it back with the current reader. The version goes
// both to the writer, which picks the fields, and to the stream, before anything is inserted, so
// the two agree. The caller owns the result and checks it for null.
std::unique_ptr<WindowFrames> read_old_frames(int version) {
    OldFramesWriter writer(version);
    BinOStream os;
    os.claim_sys_version_for_tests(version);
    os.insert_with_class_hdr(&writer);
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<WindowFrames> frames(WindowFrames::read_owned_from(is));
    EXPECT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    return frames;
}

}  // namespace

// The rows sit at the edges of each change: 112 is the last version with five pairs, 119 the last
// with six, 120 the first with seven, 148 the last without a main frame and 149 the first with
// one.
TEST(WindowFramesStream, OlderLayoutsReadThePairsTheyHeld) {
    const struct {
        int version;
        int pairs;
        bool main_frame;
    } table[] = {
        {112, 5, false}, {119, 6, false}, {120, 7, false}, {148, 7, false}, {149, 7, true}};
    for (const auto& row : table) {
        SCOPED_TRACE("version " + std::to_string(row.version));
        std::unique_ptr<WindowFrames> frames = read_old_frames(row.version);
        ASSERT_NE(frames, nullptr);
        for (int k = 0; k < WindowFrames::pair_count; ++k) {
            // Pairs the version lacked must come back hidden and with a default rectangle. For
            // version 112, k = 4 gives (4, 8), 14 by 20 and shown, while k = 5 gives an empty,
            // hidden pair.
            const bool held = k < row.pairs;
            EXPECT_EQ(frames->inq_flag(k), held) << "pair " << k;
            EXPECT_EQ(frames->inq_frame(k),
                      held ? KRVRectangle(Vector2(k, 2 * k), 10 + k, 20) : KRVRectangle())
                << "pair " << k;
        }
        EXPECT_EQ(frames->inq_main_frame_rect(),
                  row.main_frame ? KRVRectangle(Vector2(30, 40), 640, 480) : KRVRectangle());
    }
}

TEST(WindowFramesStream, FramesAndFlagsSurviveAWriteAndARead) {
    WindowFrames frames;
    for (int k = 0; k < WindowFrames::pair_count; ++k) {
        // Fractions and negative values would expose a stream that rounds or drops signs: k = 3 is
        // at (4.5, -3), 103 by 50.25, hidden. Halves and quarters are exact in binary, so the
        // comparisons below can be exact too.
        frames.set_frame(k, KRVRectangle(Vector2(k * 1.5, -k), 100 + k, 50.25), k % 2 == 0);
    }
    frames.set_main_frame_rect(KRVRectangle(Vector2(-3, 4), 1024.5, 700));
    BinOStream os;
    os.insert_with_class_hdr(&frames);
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<WindowFrames> back(WindowFrames::read_owned_from(is));
    ASSERT_NE(back, nullptr);
    for (int k = 0; k < WindowFrames::pair_count; ++k) {
        EXPECT_EQ(back->inq_frame(k), frames.inq_frame(k)) << k;
        EXPECT_EQ(back->inq_flag(k), frames.inq_flag(k)) << k;
    }
    EXPECT_EQ(back->inq_main_frame_rect(), frames.inq_main_frame_rect());
}

TEST(WindowLayouts, EmptySlotsZeroAndMinusOneGiveTheDefaultArrangement) {
    ScopedEmptyShotbox empty;
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.menu_command(106);
    UIKRVScene* ui = app.inq_current_ui_scene();
    ASSERT_NE(ui, nullptr);
    // The expected frames below are worked out for a client area of exactly 1000 by 800, hence the
    // check that follows.
    set_client_area(app, 1000, 800);
    ASSERT_EQ(app.inq_client_area_size(), Vector2(1000, 800));

    for (int slot : {-1, 0}) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        // Scattering again for each slot keeps the second round from passing on the arrangement
        // the first one left.
        scatter(ui);
        // scatter has just shown the cover sheet. It is hidden again so that the check below can
        // tell whether recalling the layout brings it back.
        ui->inq_cover_sheet_window()->order_out();
        const KRVRectangle inspector = InspectorWindow_PBC::inq_inspector_window()->inq_frame();
        const KRVRectangle main = app.inq_main_frame_place();
        global_shotbox()->recall_layout(slot);
        harness.process_events();
        // The node panel, at least 150 wide, shows every tab whole; the
        // exposure sheet has what is left of the width beside it.
        RepositoryWindow* panel = RepositoryWindow::inq_repository_window();
        // The panel's width depends on its tabs, so it is read back and the other frames are
        // checked against it. With w = 200 the sheet starts at 350 + 200 = 550 and is 650 - 200 =
        // 450 wide, which ends at 1000; the panel runs from 350 to 550 and meets it.
        const double w = panel->inq_frame().inq_width();
        EXPECT_GE(w, 150);
        EXPECT_LE(w, 350);
        EXPECT_EQ(ui->inq_xsheet_window()->inq_frame(),
                  KRVRectangle(Vector2(350 + w, 0), 650 - w, 800));
        EXPECT_EQ(ui->inq_graph_window()->inq_frame(), KRVRectangle(Vector2(0, 400), 350, 400));
        EXPECT_EQ(panel->inq_frame(), KRVRectangle(Vector2(350, 400), w, 400));
        QTabBar* tabs = panel->inq_panel_frame()->inq_tabs();
        ASSERT_GE(tabs->count(), 3);
        for (int i = 0; i < tabs->count(); ++i) {
            // QRect::right() is the last column inside the rectangle, so a 60 wide tab at 0 has
            // right() 59 and just fits a bar 60 wide.
            EXPECT_LE(tabs->tabRect(i).right(), tabs->width() - 1)
                << tabs->tabText(i).toStdString() << " is cut off";
        }
        EXPECT_TRUE(ui->inq_xsheet_window()->inq_is_visible());
        EXPECT_TRUE(ui->inq_graph_window()->inq_is_visible());
        EXPECT_TRUE(RepositoryWindow::inq_repository_window()->inq_is_visible());
        // The inspector, the cover sheet and the main frame are left alone.
        EXPECT_EQ(InspectorWindow_PBC::inq_inspector_window()->inq_frame(), inspector);
        EXPECT_FALSE(ui->inq_cover_sheet_window()->inq_is_visible());
        EXPECT_EQ(app.inq_main_frame_place(), main);
    }
    // Recalling an empty slot arranges the windows without leaving a layout in the store.
    EXPECT_EQ(global_shotbox()->inq_layout_count(), 0);
    app.terminated();
}

TEST(WindowLayouts, AnEmptySlotFromOneToNineOrOutsideTheRangeChangesNothing) {
    ScopedEmptyShotbox empty;
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.menu_command(106);
    UIKRVScene* ui = app.inq_current_ui_scene();
    ASSERT_NE(ui, nullptr);
    scatter(ui);
    std::vector<KRVRectangle> before;
    for (auto& [name, window] : windows_of(ui).list) {
        before.push_back(window->inq_frame());
    }
    // Slots 3 and 9 are valid but empty, the others lie outside the range.
    for (int slot : {3, 9, 10, -2, 1000}) {
        global_shotbox()->recall_layout(slot);
        // Storing to 3 or 9 would really fill them, so 13 and 19 are used in their place; the
        // invalid slots are stored to as they are. The count at the end shows that none of these
        // calls kept anything.
        global_shotbox()->store_layout(slot == 3 || slot == 9 ? 10 + slot : slot);
    }
    int i = 0;
    for (auto& [name, window] : windows_of(ui).list) {
        EXPECT_EQ(window->inq_frame(), before[i++]) << name;
        EXPECT_TRUE(window->inq_is_visible()) << name;
    }
    EXPECT_EQ(global_shotbox()->inq_layout_count(), 0);
    app.terminated();
}

TEST(WindowLayouts, StoreThenApplyPutsEveryWindowAndTheMainFrameBackExactly) {
    ScopedEmptyShotbox empty;
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.menu_command(106);
    UIKRVScene* ui = app.inq_current_ui_scene();
    ASSERT_NE(ui, nullptr);
    scatter(ui);
    // One hidden window among the shown ones makes the stored flags matter: scatter shows it again
    // later, and the recall has to hide it.
    ui->inq_cover_sheet_window()->order_out();
    std::vector<KRVRectangle> frames;
    std::vector<bool> shown;
    for (auto& [name, window] : windows_of(ui).list) {
        frames.push_back(window->inq_frame());
        shown.push_back(window->inq_is_visible());
    }
    const KRVRectangle main = app.inq_main_frame_place();
    // A main frame no wider than two counts as not stored at start-up, so the test first makes
    // sure that this one is wider.
    ASSERT_GT(main.inq_width(), 2.0);

    global_shotbox()->store_layout(5);
    // Applying at once moves nothing, however often.
    for (int round = 0; round < 3; ++round) {
        // An error in converting between the frame's outer and inner place would add up from round
        // to round.
        global_shotbox()->recall_layout(5);
        EXPECT_EQ(app.inq_main_frame_place(), main) << "round " << round;
    }
    // After the windows and the main frame moved, applying puts them back.
    scatter(ui);
    app.move_main_frame(KRVRectangle(Vector2(main.inq_left() + 17, main.inq_bottom() - 9),
                                     main.inq_width() - 40, main.inq_height() - 30));
    QApplication::processEvents();
    // Without this check, a main frame that never moved would let the last comparison pass for
    // nothing.
    ASSERT_NE(app.inq_main_frame_place(), main);
    global_shotbox()->recall_layout(5);
    int i = 0;
    for (auto& [name, window] : windows_of(ui).list) {
        EXPECT_EQ(window->inq_frame(), frames[i]) << name;
        EXPECT_EQ(window->inq_is_visible(), shown[i]) << name;
        ++i;
    }
    EXPECT_EQ(app.inq_main_frame_place(), main);
    app.terminated();
}

TEST(WindowLayouts, StoringASlotTwiceKeepsOneLayoutRefreshed) {
    ScopedEmptyShotbox empty;
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    // Without a scene nothing is stored.
    global_shotbox()->store_layout(3);
    // The application is running but no scene is open yet, so there are no scene windows to
    // capture.
    EXPECT_EQ(global_shotbox()->inq_layout_count(), 0);

    app.menu_command(106);
    UIKRVScene* ui = app.inq_current_ui_scene();
    ASSERT_NE(ui, nullptr);
    global_shotbox()->store_layout(3);
    // This pointer is kept across the second store on purpose. The same address afterwards shows
    // that the existing layout was updated in place, and the checks below read the new values
    // through it.
    const WindowFrames* first = global_shotbox()->inq_layout(3);
    ASSERT_NE(first, nullptr);
    const KRVRectangle moved(Vector2(33, 44), 222, 111);
    ui->inq_graph_window()->set_frame_and_display(moved, true);
    // Position and visibility both change, so the refresh has to cover the frame as well as the
    // flag.
    ui->inq_graph_window()->order_out();
    global_shotbox()->store_layout(3);
    EXPECT_EQ(global_shotbox()->inq_layout_count(), 1);
    EXPECT_EQ(global_shotbox()->inq_layout(3), first);
    EXPECT_EQ(first->inq_frame(WindowFrames::graph_window), moved);
    EXPECT_FALSE(first->inq_flag(WindowFrames::graph_window));
    // A scene opens with its drawing window: its flag is on; nothing fills
    // the seventh pair.
    EXPECT_TRUE(first->inq_flag(WindowFrames::drawing_window));
    EXPECT_FALSE(first->inq_flag(WindowFrames::spare));
    app.terminated();
}

TEST(WindowLayouts, ALayoutWithoutACoverSheetPairHidesTheCoverSheetWindow) {
    ScopedEmptyShotbox empty;
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.menu_command(106);
    UIKRVScene* ui = app.inq_current_ui_scene();
    ASSERT_NE(ui, nullptr);
    ui->inq_cover_sheet_window()->order_to_front();
    const KRVRectangle main = app.inq_main_frame_place();
    // The order matters. Version 112 has no cover sheet pair and must hide the window shown above;
    // version 148 has one with its flag on and must then show it again.
    for (int version : {112, 148}) {
        SCOPED_TRACE("version " + std::to_string(version));
        std::unique_ptr<WindowFrames> frames = read_old_frames(version);
        ASSERT_NE(frames, nullptr);
        // release() gives the layout to the store, so the unique_ptr must not delete it as well.
        global_shotbox()->set_layout(7, frames.release());
        global_shotbox()->recall_layout(7);
        EXPECT_EQ(ui->inq_cover_sheet_window()->inq_is_visible(), version >= 113);
        EXPECT_TRUE(ui->inq_xsheet_window()->inq_is_visible());
        // The exposure sheet is pair 1, which OldFramesWriter puts at (1, 2), 10 + 1 = 11 wide and
        // 20 high.
        EXPECT_EQ(ui->inq_xsheet_window()->inq_frame(), KRVRectangle(Vector2(1, 2), 11, 20));
        // Without a stored main frame the main window stays put.
        EXPECT_EQ(app.inq_main_frame_place(), main);
    }
    app.terminated();
}

TEST(OrvaneStartUpPlace, SlotMinusOneMovesTheMainFrameOnlyWhenWiderThanTwo) {
    ScopedEmptyShotbox empty;
    // Where the main frame lands with an empty store, the place expected for each row that must
    // not move it. The inner block ends that application before the table starts others.
    KRVRectangle unplaced;
    {
        KRVAppTestHarness harness;
        TestOrvaneApp app;
        ASSERT_TRUE(harness.start(app));
        unplaced = app.inq_main_frame_place();
        app.terminated();
    }
    const KRVRectangle wide(Vector2(30, 40), 800, 600);
    const struct {
        const char* name;
        bool stored;
        KRVRectangle main;
        // A width of exactly 2.0 must not move the frame, which pins the rule as greater than two,
        // not two or more.
        bool moves;
    } table[] = {{"800 wide", true, wide, true},
                 {"2.0 wide", true, KRVRectangle(Vector2(30, 40), 2.0, 600), false},
                 {"none stored", false, KRVRectangle(), false}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        if (row.stored) {
            // The layout has to be in the store before the application starts, because the place
            // is applied during start-up. For the same reason each row starts an application of
            // its own.
            auto* frames = new WindowFrames();
            frames->set_main_frame_rect(row.main);
            global_shotbox()->set_layout(-1, frames);
        } else {
            // Removes the layout that the row before left in the slot.
            global_shotbox()->set_layout(-1, nullptr);
        }
        KRVAppTestHarness harness;
        TestOrvaneApp app;
        ASSERT_TRUE(harness.start(app));
        EXPECT_EQ(app.inq_main_frame_place(), row.moves ? row.main : unplaced);
        app.terminated();
    }
}

TEST(RenderPrefs, WithoutAFileTheModeIsOneAndASaveMakesTheFolder) {
    ScopedHome home("render_prefs");
    EXPECT_EQ(OrvaneRenderPrefs::read_prefs_file(), nullptr);
    OrvaneRenderPrefs prefs;
    EXPECT_EQ(prefs.inq_render_mode(), 1);
    // Looking for the file and building default preferences must leave the disk alone; the folder
    // appears with the first save.
    EXPECT_FALSE(fs::exists(home.path() + "/Orvane"));
    prefs.set_render_mode(3);
    ASSERT_TRUE(prefs.save());
    EXPECT_EQ(OrvaneRenderPrefs::inq_prefs_path(), KRVString(home.path() + "/Orvane/RenderPrefs"));
    // The folder must be rwxr-xr-x, 0755. The mask perms::all also keeps the set-user-ID,
    // set-group-ID and sticky bits, so a stray one of those fails the comparison.
    EXPECT_EQ(fs::status(home.path() + "/Orvane").permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                  fs::perms::others_read | fs::perms::others_exec);
    std::unique_ptr<OrvaneRenderPrefs> back(OrvaneRenderPrefs::read_prefs_file());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->inq_render_mode(), 3);
    // A damaged file gives the default again.
    std::ofstream(home.path() + "/Orvane/RenderPrefs", std::ios::binary) << "junk";
    EXPECT_EQ(OrvaneRenderPrefs::read_prefs_file(), nullptr);
    // The reader gives null for a damaged file, but the global getter must still return an object.
    EXPECT_NE(OrvaneRenderPrefs::inq_global_prefs(), nullptr);
}

TEST(RenderPrefs, AFolderThatCannotBeMadeIsReported) {
    ScopedHome home("render_prefs_blocked");
    fs::create_directories(home.path());
    // A plain file takes the name the folder needs, so making the directory fails whatever the
    // user's permissions are.
    std::ofstream(home.path() + "/Orvane") << "x";
    KRVScriptedUIServices ui;
    OrvaneRenderPrefs prefs;
    EXPECT_FALSE(prefs.save());
    // The count is asserted before the first entry is read, since indexing an empty list would be
    // undefined. It also shows that the failure is reported once, not repeated by a later step of
    // the save.
    ASSERT_EQ(ui.inq_questions().size(), 1u);
    EXPECT_EQ(ui.inq_questions()[0].message,
              KRVString("Can't make directory " + home.path() + "/Orvane\nPreferences not saved"));
}
