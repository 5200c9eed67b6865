// The modal panels, scripted: ticking drawings by process status and lock
// mode, the creation panel's orientation, and the replay panel.
#include <gtest/gtest.h>

#include <memory>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/pgfvui/DrawingBrowserPanel.h"
#include "platform/pgfvui/PGCreationPanel.h"
#include "platform/pgfvui/PGReplayPanel_PBC.h"
#include "platform/pgfvui/tests/CanvasFixtures.h"
#include "platform/rasterkit/AlignedPixmap.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

// Drives modal panels without a user by queueing callbacks that act on the dialog and return its
// ok or cancel. The tests then compare three things: what the panel accepted while it was up, what
// the caller got back, and how many dialogs were shown or left unanswered. Drawings come from the
// provider as ids placed in a list, so borrow counts and loaded pixels can be checked around a
// panel's life. The replay panel is not modal and is stepped directly.
bool stroke(int x, int) {
    return x == 2;
}

// A panel script that ticks the given rows (recording which ticks were
// taken) and answers ok.
KRVScriptedUIServices::DialogScript ticking(std::vector<int> rows, bool ok,
                                            std::vector<bool>* taken = nullptr) {
    // The rows are copied into the script, but taken is kept as a pointer, so that vector must
    // outlive the showing of the panel. The reference cast throws if another kind of dialog
    // consumes the script.
    return [rows, ok, taken](KRVModalDialog& d) {
        auto& panel = dynamic_cast<DrawingBrowserPanel&>(d);
        for (int r : rows) {
            const bool t = panel.set_tick(r, true);
            if (taken) {
                taken->push_back(t);
            }
        }
        return ok;
    };
}

class PanelTest : public CanvasStoreTest {
  protected:
    // Row 0 unscanned (a missing drawing), 1 scanned, 2 processed.
    void make_statuses() {
        // Ownership passes to the provider, which answers with an id; the list stores ids, not
        // drawings. The insert positions fix the row numbers that the scripts tick.
        const int missing =
            DrawingProvider::adopt(Drawing::make_missing(nullptr, nullptr).release());
        AlignedPixmap grey(make_grey_pixmap(10, 6, stroke), true, test_alignment(), true);
        const int scanned = DrawingProvider::adopt(new Drawing(&grey, nullptr, nullptr, nullptr));
        const int processed = store_drawing(10, 6, 60.0, Vector2(0, 0), stroke);
        list.insert(missing, 0);
        list.insert(scanned, 1);
        list.insert(processed, 2);
    }
    // No test passes this object to a panel, yet it answers and records the dialogs shown, so it
    // has to exist before the first panel comes up.
    KRVScriptedUIServices ui;
    DrawingList list{nullptr};
};

TEST_F(PanelTest, StatusFlagsDecideWhatCanBeTicked) {
    make_statuses();
    // taken holds the answer to each attempted tick, in the order of tick, while result holds the
    // final state per row. They differ for a single choice: rows 1 and 2 are both accepted, but
    // the second replaces the first, leaving {false, false, true}.
    const struct {
        const char* what;
        bool unscanned_ok, scanned_ok, processed_ok, multiple;
        std::vector<int> tick;
        std::vector<bool> taken;
        std::vector<bool> result;
    } cases[] = {
        {"0 1 1: the missing (damaged) drawing refuses its tick",
         false,
         true,
         true,
         true,
         {0, 1, 2},
         {false, true, true},
         {false, true, true}},
        {"processed only", false, false, true, true, {1, 2}, {false, true}, {false, false, true}},
        {"single choice keeps the last tick; a damaged drawing refuses even when unscanned "
         "ones may be ticked",
         true,
         true,
         true,
         false,
         {0, 1, 2},
         {false, true, true},
         {false, false, true}},
    };
    for (const auto& c : cases) {
        std::vector<bool> taken;
        ui.queue_dialog_answer(ticking(c.tick, true, &taken));
        // Starts empty and must come back with one entry per row of the list.
        std::vector<bool> ticks;
        // The call takes multiple ahead of the three status flags, while the table lists it after
        // them. All four are bools, so the compiler would not notice a swap.
        ASSERT_TRUE(DrawingBrowserPanel::select(&ticks, list, "Open Selection", c.multiple,
                                                c.unscanned_ok, c.scanned_ok, c.processed_ok, 1))
            << c.what;
        EXPECT_EQ(taken, c.taken) << c.what;
        EXPECT_EQ(ticks, c.result) << c.what;
    }
    EXPECT_EQ(ui.inq_questions().back().title, KRVString("Open Selection"));
    EXPECT_EQ(ui.inq_unanswered_count(), 0);
}

TEST_F(PanelTest, ACancelledOrRefusedPanelChangesNoTick) {
    make_statuses();
    std::vector<bool> ticks{false, true, false};
    // Row 2 is processed and may be ticked, so it is the false answer that keeps the tick from
    // reaching the caller's vector.
    ui.queue_dialog_answer(ticking({2}, false));
    EXPECT_FALSE(DrawingBrowserPanel::select(&ticks, list, "Pick", true, false, true, true, 1));
    EXPECT_EQ(ticks, (std::vector<bool>{false, true, false}));
    // Unscripted: cancelled, counted, nothing changes.
    EXPECT_FALSE(DrawingBrowserPanel::select(&ticks, list, "Pick", true, false, true, true, 1));
    EXPECT_EQ(ui.inq_unanswered_count(), 1);
    EXPECT_EQ(ticks, (std::vector<bool>{false, true, false}));
    // Nothing to choose from, or nowhere to answer: not shown.
    DrawingList empty(nullptr);
    EXPECT_FALSE(DrawingBrowserPanel::select(&ticks, empty, "Pick", true, true, true, true, 1));
    EXPECT_FALSE(DrawingBrowserPanel::select(nullptr, list, "Pick", true, true, true, true, 1));
    // The two cancelled panels above were recorded as shown; the count staying at 2 proves that
    // the empty list and the null vector brought up no dialog.
    EXPECT_EQ(ui.inq_questions().size(), 2u);
    // A tick coming in on a drawing that may not be ticked is dropped.
    std::vector<bool> in{true, true};
    ui.queue_dialog_answer(ticking({}, true));
    ASSERT_TRUE(DrawingBrowserPanel::select(&in, list, "Pick", true, false, true, true, 1));
    EXPECT_EQ(in, (std::vector<bool>{false, true, false}));
}

TEST_F(PanelTest, LockModeOneReadsHeadersAndTwoLoads) {
    ScratchFolder tmp;
    const std::string folder = tmp / "h.drw";
    {
        AlignedPixmap grey(make_grey_pixmap(10, 6, stroke), true, test_alignment(), true);
        Drawing d(&grey, new KRVFile(KRVString(folder), false, false), nullptr, nullptr);
        // The name is set before saving so that it can be read back through the panel later. The
        // block then ends the drawing's life, leaving the folder as the source.
        d.set_name("header");
        ASSERT_TRUE(d.save());
    }
    const KRVFile file(KRVString(folder), false, false);
    const int id = DrawingProvider::get_drawing(file, false);
    ASSERT_GE(id, 0);
    list.insert(id, 0);
    // The rest of the test depends on this start: an id is known, but its pixels have not been
    // read.
    ASSERT_FALSE(DrawingProvider::inq_has_pixels(id));

    std::vector<bool> ticks;
    std::vector<bool> taken;
    ui.queue_dialog_answer(ticking({0}, true, &taken));
    ASSERT_TRUE(DrawingBrowserPanel::select(&ticks, list, "Pick", true, false, true, true, 1));
    // Unscanned drawings are barred in this call, so an accepted tick means the panel recognised
    // the status while the pixels stayed unread.
    EXPECT_EQ(taken, std::vector<bool>{true});  // scanned, known from the header
    EXPECT_FALSE(DrawingProvider::inq_has_pixels(id));

    ui.queue_dialog_answer([id](KRVModalDialog& d) {
        // While the panel is up the drawing is borrowed and loaded.
        EXPECT_EQ(DrawingProvider::inq_borrow_count(id), 1);
        return dynamic_cast<DrawingBrowserPanel&>(d).inq_name(0) == KRVString("header");
    });
    ASSERT_TRUE(DrawingBrowserPanel::select(&ticks, list, "Pick", true, false, true, true, 2));
    // Closing the panel ends the borrow but does not drop the pixels it caused to be loaded.
    EXPECT_TRUE(DrawingProvider::inq_has_pixels(id));
    EXPECT_EQ(DrawingProvider::inq_borrow_count(id), 0);
    DrawingProvider::release_drawing_id(id);
}

TEST_F(PanelTest, TheCreationPanelAnswersTheOrientationChosen) {
    PGCreationPanel* panel = inq_pg_creation_panel();
    // Both calls give the same panel, so a chosen orientation outlives this test; the value kept
    // in before is put back at the end.
    ASSERT_EQ(panel, inq_pg_creation_panel());
    const int before = panel->inq_orientation();
    // The rows build on each other. 3 is accepted; 1 is chosen but cancelled, so 3 stays; 7 is
    // refused by the setter although the panel is answered ok, so 3 stays again; 0 and 2 are then
    // taken.
    const struct {
        int choose;
        bool ok;
        int expected;
    } cases[] = {{3, true, 3}, {1, false, 3}, {7, true, 3}, {0, true, 0}, {2, true, 2}};
    for (const auto& c : cases) {
        ui.queue_dialog_answer([&c](KRVModalDialog& d) {
            dynamic_cast<PGCreationPanel&>(d).set_orientation(c.choose);
            return c.ok;
        });
        EXPECT_EQ(panel->show(), c.ok) << c.choose;
        EXPECT_EQ(panel->inq_orientation(), c.expected) << c.choose;
    }
    EXPECT_FALSE(panel->show());  // unscripted: cancelled, orientation kept
    EXPECT_EQ(panel->inq_orientation(), 2);
    // The setter's own result serves as the answer, so the old orientation is confirmed only if
    // the panel accepts it.
    ui.queue_dialog_answer([before](KRVModalDialog& d) {
        return dynamic_cast<PGCreationPanel&>(d).set_orientation(before);
    });
    panel->show();
}

TEST_F(PanelTest, TheReplayPanelStepsThroughItsList) {
    EXPECT_EQ(inq_pg_replay_panel(), nullptr);
    {
        PGReplayPanel_PBC panel;
        // Registering hands back the panel registered before, here none.
        EXPECT_EQ(set_pg_replay_panel(&panel), nullptr);
        ASSERT_EQ(inq_pg_replay_panel(), &panel);
        EXPECT_EQ(panel.inq_frame(), -1);
        EXPECT_FALSE(panel.step());
        for (int i = 0; i < 3; ++i) {
            // These ids are plain numbers not obtained from the provider; stepping needs nothing
            // but the list.
            list.insert(100 + i, i);
        }
        panel.set_drawing_list(&list);
        // Setting the list moves the frame from -1 to 0 without a step.
        EXPECT_EQ(panel.inq_drawing_id(), 100);
        EXPECT_TRUE(panel.step());
        EXPECT_TRUE(panel.step());
        EXPECT_EQ(panel.inq_drawing_id(), 102);
        EXPECT_TRUE(panel.step());  // loops
        EXPECT_EQ(panel.inq_frame(), 0);
        panel.set_loop(false);
        // From frame 0 these two steps reach frame 2, the last one, so with looping off the next
        // step has nowhere to go.
        panel.step();
        panel.step();
        EXPECT_FALSE(panel.step());
        // The list shrinks under it: the frame stays inside.
        list.remove_at(2);
        EXPECT_EQ(panel.inq_frame(), 1);
        // A rate above the range is cut to 60, not refused.
        panel.set_rate(500);
        EXPECT_EQ(panel.inq_rate(), 60);
    }
    EXPECT_EQ(inq_pg_replay_panel(), nullptr);  // the panel took itself out
}

}  // namespace
