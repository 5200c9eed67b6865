// Jog playback over the current browser's drawings on the program's timer
// (moved by hand here), and going to a drawing by its description.

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PigmoraApp_PBC.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "tests/fixtures/ScratchFolder.h"
#include "zteditdrawui/tools/BrowserDrawDescCallback.h"
#include "zteditdrawui/tools/BrowserJogCallback.h"

namespace fs = std::filesystem;

namespace {

using app_fixtures::ensure_qt;
using app_fixtures::PlainApp;

// Builds a level with count ring drawings named "J 1", "J 2" and so on, so the drawing "J n" sits
// at position n - 1. A drawing is saved to its own folder before its reference joins the list, and
// the level's kvd is written last, when the folders it names exist.
fs::path write_level_jog(const fs::path& folder, int count) {
    const fs::path level = folder / "J.lvl";
    KRVFile file(KRVString(level.c_str()));
    file.set_string_value("Name", "J");
    KRVFileReferenceList drawings;
    for (int i = 1; i <= count; ++i) {
        const fs::path path = level / (std::to_string(i) + ".drw");
        auto* image = new AlignedImage(make_grey_pixmap(12, 12, ring_b), true, test_alignment());
        RefDrawing drawing(&image, new KRVFile(KRVString(path.c_str()), false, false), nullptr,
                           nullptr);
        drawing.set_name(KRVString(("J " + std::to_string(i)).c_str()));
        drawing.set_dirty(true);
        EXPECT_TRUE(drawing.save());
        drawings.add(KRVFileReference(file, KRVFile(KRVString(path.c_str())), "Drawings"));
    }
    file.set_reference_list_value("Drawings", drawings);
    EXPECT_TRUE(file.save_kvd());
    return level;
}

// Opens a saved three-drawing level in a running application, so canvas stays valid for the length
// of a test. The harness must have started the application before the level is opened, since the
// timers are driven through it.
class Jog : public ::testing::Test {
  protected:
    void SetUp() override {
        ensure_qt();
        ASSERT_TRUE(harness.start(app));
        const fs::path level = write_level_jog(scratch.path(), 3);
        ASSERT_TRUE(PigmoraApp_PBC::open_file(new KRVFile(KRVString(level.c_str()))));
        ASSERT_NE(PGBrowserWindow_PBC::inq_curr_window(), nullptr);
        canvas = PGBrowserWindow_PBC::inq_curr_window()->inq_browser_canvas();
        ASSERT_NE(canvas, nullptr);
    }
    void TearDown() override {
        EXPECT_TRUE(app.about_to_terminate());
        app.terminated();
    }
    // The selection as positions {first, last} with last one past the end: {2, 3} is the third
    // drawing alone. Both start at -1, so a canvas that sets neither cannot pass for a selection
    // at 0.
    std::pair<int, int> sel() const {
        int first = -1;
        int last = -1;
        canvas->inq_sel(&first, &last);
        return {first, last};
    }
    KRVAppTestHarness harness;
    PlainApp app;
    ScratchFolder scratch;
    SeqBrowserCanvas_PBC* canvas = nullptr;
};

}  // namespace

TEST_F(Jog, PlaybackGoesRoundAtBothEnds) {
    struct Case {
        const char* name;
        int from;
        bool forward;
        std::pair<int, int> after;
    };
    for (const Case& c : std::vector<Case>{{"forward from the last", 2, true, {0, 1}},
                                           {"backward from the first", 0, false, {2, 3}},
                                           {"forward from the first", 0, true, {1, 2}}}) {
        BrowserJogCallback jog;
        ASSERT_TRUE(canvas->set_sel(c.from, c.from + 1));
        c.forward ? jog.jog_fwd() : jog.jog_bwd();
        EXPECT_TRUE(canvas->inq_prev_next_frame_disabled()) << c.name;
        // At 25 drawings a second a period is 0.04 s; 0.041 s is just past one period and well
        // short of two, so playback moves by exactly one drawing. From {2, 3} forward that wraps
        // to {0, 1}.
        harness.advance_time(1.0 / 25 + 0.001);
        EXPECT_EQ(sel(), c.after) << c.name;
        jog.jog_stop();
        EXPECT_FALSE(canvas->inq_prev_next_frame_disabled()) << c.name;
        EXPECT_FALSE(jog.inq_playing()) << c.name;
    }
}

TEST_F(Jog, ChangingDirectionKeepsOneTimer) {
    BrowserJogCallback jog;
    ASSERT_TRUE(canvas->set_sel(1, 2));
    // Counts the timers that fire without any playback. The check after it shows that none of them
    // moves the selection, so the later count and move can be put down to jogging.
    const int others = harness.fire_timers();
    ASSERT_EQ(sel(), std::make_pair(1, 2));
    jog.jog_fwd();
    jog.jog_bwd();
    // One timer more than before: had jog_fwd's timer survived jog_bwd, there would be two, and
    // the steps forward and back would not end at {0, 1}.
    EXPECT_EQ(harness.fire_timers(), others + 1);
    EXPECT_EQ(sel(), std::make_pair(0, 1));
}

TEST_F(Jog, SpeedSetsThePeriodAndNonPositiveRatesAreIgnored) {
    BrowserJogCallback jog;
    for (int fps : {0, -5}) {
        jog.set_jog_speed(fps);
        EXPECT_EQ(jog.inq_rate(), 25) << fps;
    }
    ASSERT_TRUE(canvas->set_sel(0, 1));
    jog.jog_fwd();
    // The speed changes while playback runs. The period is now 0.1 s, so 0.041 s moves nothing,
    // although it would have been a step at 25. The next 0.1 s brings the total to 0.141 s, which
    // is one step and not two.
    jog.set_jog_speed(10);
    harness.advance_time(1.0 / 25 + 0.001);
    EXPECT_EQ(sel(), std::make_pair(0, 1));
    harness.advance_time(1.0 / 10);
    EXPECT_EQ(sel(), std::make_pair(1, 2));
    // Destroying the callback stops playback.
}

TEST_F(Jog, DescriptionGoesToTheNamedDrawing) {
    BrowserDrawDescCallback desc;
    ASSERT_TRUE(canvas->set_sel(0, 1));
    desc.set_draw_desc("J 3");
    EXPECT_EQ(sel(), std::make_pair(2, 3));
    // A description that matches no drawing must leave the selection where the last match put it,
    // not clear it or go back to the first drawing.
    desc.set_draw_desc("nobody");
    EXPECT_EQ(sel(), std::make_pair(2, 3));
}
