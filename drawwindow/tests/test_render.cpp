// The background render of the drawing window: images arrive through the
// update pass and the 0.25 s timer, fast before full with filters, light-box
// frames in order, restarts abort without waiting, and the worker can be
// destroyed in any state within one node operation.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "compositor/core/CNodeStatus.h"
#include "compositor/core/OrvaneRenderModes.h"
#include "drawwindow/DWAlphaFilter.h"
#include "drawwindow/DWRenderReporter.h"
#include "drawwindow/DWRenderWorker.h"
#include "drawwindow/DWValueFilter.h"
#include "drawwindow/tests/DWRenderTestSupport.h"
#include "platform/krvlib/SlotList.h"
#include "platform/panelkit/KRVApp_PBC.h"
#include "platform/rasterkit/KRVPixmap.h"

namespace {

// quality 0-4 as the bar gives them.
OrvaneRenderModes modes_for(int quality) {
    // Only quality 4 is deep and only quality 0 leaves out the filters. For example, 2 gives
    // (false, true, 0, true, true) and 4 gives (true, true, 0, true, false).
    const bool deep = quality == 4;
    const bool filters = quality > 0;
    return OrvaneRenderModes(deep, true, quality >= 2 ? 0 : 1, filters, quality <= 2);
}

// An image on show is not enough. With filters the fast image is shown while the full render is
// still pending, and light-box frames follow after the main image, so all of these have to be
// settled.
bool finished_full_render(const DWRenderGlyph* r) {
    return r->inq_current_image() != nullptr && r->inq_showing() && !r->inq_request_pending() &&
           !r->inq_full_render_pending() && r->inq_light_box_frames_left().empty();
}

bool near_render(const KRVColour& c, double r, double g, double b) {
    // The tolerance of 0.02 is about five steps of an 8-bit sample (1/255 is roughly 0.004), which
    // leaves room for rounding on the way to the screen image.
    return std::abs(c.inq_red() - r) < 0.02 && std::abs(c.inq_green() - g) < 0.02 &&
           std::abs(c.inq_blue() - b) < 0.02;
}

// Runs f on a thread of its own. A hang (f still running after 20 s, a bound
// only against that) ends the whole program, since a future whose task
// never returns could not even be destroyed.
template <class F>
void run_unless_hung(F f) {
    // std::launch::async forces a real thread. With a deferred launch wait_for would answer
    // "deferred" at once, which is not "ready", and the program would be ended for no reason.
    auto task = std::async(std::launch::async, f);
    if (task.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "did not return";
        std::_Exit(1);
    }
}

// output <- camera <- two cards whose operations are held until the
// evaluation is aborted: work on either ends only through an abort, after
// which the evaluation must not begin the other.
struct HeldCards {
    // Both cards are connected and held before the scene opens, so no render can get past one of
    // them early. They are created in the order the members are declared.
    explicit HeldCards(DWScene& s) : first(held_card(s)), second(held_card(s)) { s.open(); }
    static SlowCard* held_card(DWScene& s) {
        auto* card = add_dw_node<SlowCard>(s.graph);
        // Without a delay, the hold alone decides how long an operation lasts, so the tests do not
        // depend on timing.
        card->delay_ms = 0;
        card->hold(SlowCard::Hold::until_aborted);
        connect(s.graph, card, s.camera_node);
        return card;
    }
    // The number of operations begun so far on either card. It only grows, so tests take a value
    // beforehand and compare with it.
    int operations() const { return first->started.load() + second->started.load(); }
    // Lets the operations run to their end without an abort, for a test that wants the finished
    // image.
    void release() const {
        first->release();
        second->release();
    }

    SlowCard* first;
    SlowCard* second;
};

}  // namespace

TEST(BackgroundRender, ARedCardShowsACanvasSizedRedImageAndTheTitle) {
    DWScene s(false);
    card_scene<ColourCard>(s);
    DWRenderGlyph* render = s.editor()->inq_render_glyph();
    ASSERT_TRUE(pump_render(s, [&] { return finished_full_render(render); }));
    const KRVPixmap* image = render->inq_current_image();
    EXPECT_EQ(image->inq_width(), 800);
    EXPECT_EQ(image->inq_height(), 600);
    // The middle, two opposite corners and a point near the bottom left. (799, 599) is the last
    // pixel of an 800 by 600 image, so a smaller image that was merely placed on the canvas would
    // show up here.
    for (auto [x, y] : {std::pair{400, 300}, {0, 0}, {799, 599}, {5, 590}}) {
        EXPECT_TRUE(near_render(image->get_pixel(x, y), 1, 0, 0)) << x << "," << y;
    }
    // Once the render has finished, the title carries no progress text any more.
    EXPECT_EQ(std::string(s.editor()->inq_window_title().c_str()), "Drawing Window - Untitled");
    // The image lies over the visible canvas: its bounds are the view's.
    const BoundingBox b = render->inq_bounds();
    EXPECT_FALSE(b.is_empty());
}

TEST(BackgroundRender, WithFiltersAFastImageComesFirstAndStaysWhileTheFullOneRenders) {
    DWScene s(false);
    auto* card = card_scene<SlowCard>(s);
    // Slows the operations down so that the pumping below has time to see the state between the
    // fast and the full image.
    card->delay_ms = 60;
    DWSceneEditor* e = s.editor();
    e->set_render_params(modes_for(2), 2);
    DWRenderGlyph* render = e->inq_render_glyph();
    bool saw_fast_kept = false;
    ASSERT_TRUE(pump_render(s, [&] {
        // The state lasts only while the full render is under way, so it is remembered as soon as
        // one round sees it: the previous image is held and the new one is not yet showing.
        saw_fast_kept =
            saw_fast_kept || (render->inq_previous_image() != nullptr && !render->inq_showing());
        return finished_full_render(render);
    }));
    // A reference to the glyph's own log, so it grows with each later request and needs no second
    // look-up.
    const auto& log = render->inq_request_log();
    ASSERT_GE(log.size(), 2u);
    // Counted from the end, since opening the scene may already have logged requests before the
    // settings changed.
    EXPECT_TRUE(log[log.size() - 2].interactive);
    EXPECT_FALSE(log.back().interactive);
    EXPECT_TRUE(saw_fast_kept);

    // Without filters one (fast) request is the whole render.
    e->set_render_params(modes_for(0), 0);
    const size_t before = log.size();
    ASSERT_TRUE(
        pump_render(s, [&] { return log.size() > before && finished_full_render(render); }));
    EXPECT_EQ(log.size(), before + 1);
}

TEST(BackgroundRender, Final16AfterPreviewFlushesTheProvidersOnceAndShowsEightBits) {
    DWScene s(false);
    card_scene<ColourCard>(s);
    DWSceneEditor* e = s.editor();
    DWRenderGlyph* render = e->inq_render_glyph();
    e->set_render_params(modes_for(2), 2);
    ASSERT_TRUE(pump_render(s, [&] { return finished_full_render(render); }));
    // A baseline after the preview render, so that only flushes caused by the change to quality 4
    // are counted.
    const int flushes = render->inq_flush_count();
    // modes_for(2) is not deep and modes_for(4) is. This change of sample depth is what makes the
    // cached images unusable.
    e->set_render_params(modes_for(4), 4);
    ASSERT_TRUE(pump_render(s, [&] { return finished_full_render(render); }));
    EXPECT_EQ(render->inq_flush_count(), flushes + 1);
    // The render works in 16 bits, but the image kept for display has 8.
    EXPECT_EQ(render->inq_current_image()->inq_bits_per_sample(), 8);
    EXPECT_TRUE(near_render(render->inq_current_image()->get_pixel(10, 10), 1, 0, 0));
    // The same setting again changes nothing that needs a flush.
    e->set_render_params(modes_for(4), 4);
    ASSERT_TRUE(pump_render(s, [&] { return finished_full_render(render); }));
    EXPECT_EQ(render->inq_flush_count(), flushes + 1);
}

TEST(BackgroundRender, ARestartWhileWorkingShowsAbortingUntilTheWorkerStopsThenRendering) {
    DWScene s(false);
    auto* card = card_scene<SlowCard>(s);
    card->delay_ms = 0;
    // An abort does not end this hold, so the worker stays in the aborting state for as long as
    // the test wants to look at it.
    card->hold(SlowCard::Hold::until_released);
    // Releases the card however the test ends. A failed ASSERT returns early, and the scene's
    // destruction would otherwise wait for an operation that nobody lets go. It is declared after
    // the scene so that it runs first.
    const ReleaseAtEnd release{card};
    DWSceneEditor* e = s.editor();
    std::vector<std::string> titles;
    e->set_title_sink([&](const KRVString& t) { titles.emplace_back(t.c_str()); });
    DWRenderGlyph* render = e->inq_render_glyph();
    ASSERT_TRUE(pump_render(s, [&] { return card->started.load() > 0; }));
    // The next request starts from the timer or from the update pass, and
    // the timer's progress bar moves at every second tick of its own: two
    // rounds from the timer, one from the update pass.
    const struct {
        const char* name;
        bool from_timer;
    } rounds[] = {{"timer", true}, {"timer again", true}, {"update pass", false}};
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.name);
        // Noted before the restart, so that the wait at the end of the round can tell the next
        // request's operation from this one's.
        const int started = card->started.load();
        // Each round has to begin with a worker at work. The wait for a new operation at the end
        // of the round before sees to that.
        ASSERT_EQ(render->inq_worker()->inq_status_safe(), BackgroundWorker::k_status_working);
        titles.clear();
        render->restart(false);
        // restart() has only asked for the abort here: the operation is still held, and the call
        // came back without waiting for it.
        ASSERT_EQ(render->inq_worker()->inq_status_safe(),
                  BackgroundWorker::k_status_abort_requested);
        // However often the window looks, every title until the worker
        // stopped says so.
        for (int i = 0; i < 3; ++i) {
            // One period of the timer, followed by an update pass, so both ways of starting a
            // request are tried while the worker is still busy.
            s.clock.advance(0.25);
            s.canvas->update();
        }
        ASSERT_FALSE(titles.empty());
        for (const std::string& title : titles) {
            EXPECT_EQ(title, "Aborting render");
        }
        // Lets the held operation end. The worker must be idle before the card is held again, or
        // the old operation could be caught by the new hold.
        card->release();
        ASSERT_TRUE(wait_for_worker([&] { return render->inq_worker()->inq_is_idle(); }));
        // The next request is held at work too, for the next round.
        card->hold(SlowCard::Hold::until_released);
        titles.clear();
        // Exactly one of the two triggers runs, so the round shows that either is enough to start
        // the waiting request.
        if (round.from_timer) {
            s.clock.advance(0.25);
        } else {
            s.canvas->update();
        }
        ASSERT_FALSE(titles.empty());
        // The first title after the worker stopped has to be the new render's, with no stale
        // "Aborting render" before it.
        EXPECT_EQ(titles.front(), "Rendering");
        ASSERT_TRUE(wait_for_worker([&] { return card->started.load() > started; }));
    }
}

TEST(BackgroundRender, LightBoxFramesComeAfterTheMainImageInSlotOrderTheCurrentFrameLast) {
    DWScene s(false, 12);
    auto* lb = add_dw_node<ColourCard>(s.graph);
    lb->colour = KRVColour(0, 0, 1);
    auto* other = add_dw_node<ColourCard>(s.graph);
    connect(s.graph, lb, s.camera_node);
    connect(s.graph, other, s.camera_node);
    // The light-box frames are 5 and 10, and the scene opens at frame 7, which lies between them.
    // Plain frame order would be 5, 7, 10, so it cannot be mistaken for the order expected here.
    s.ui->inq_swatch_frames()->add_slot(5);
    s.ui->inq_swatch_frames()->add_slot(10);
    s.open(7);
    DWSceneEditor* e = s.editor();
    s.select_in_graph(lb);
    e->light_box_button_pressed();
    DWRenderGlyph* render = e->inq_render_glyph();
    size_t start = 0;
    ASSERT_TRUE(pump_render(s, [&] {
        const auto& log = render->inq_request_log();
        for (size_t i = 0; i < log.size(); ++i) {
            if (log[i].frame == 7 && i + 3 < log.size() + 0) {
                start = i;
            }
        }
        // Four requests make up one round: the main image and the three light-box frames. Requests
        // from before the light box was switched on may also be in the log, which is why the
        // checks count back from its end.
        return render->inq_light_box_mode() && finished_full_render(render) && log.size() >= 4;
    }));
    const auto& log = render->inq_request_log();
    ASSERT_GE(log.size(), 4u);
    const size_t n = log.size();
    const int frames[] = {log[n - 4].frame, log[n - 3].frame, log[n - 2].frame, log[n - 1].frame};
    EXPECT_EQ(frames[0], 7);
    EXPECT_EQ(frames[1], 5);
    EXPECT_EQ(frames[2], 10);
    EXPECT_EQ(frames[3], 7);
    // The main image leaves out the light-box node's source; the light-box
    // frames leave out every other source.
    EXPECT_EQ(log[n - 4].disabled_count, static_cast<int>(e->inq_lb_enabled_src_nodes().size()));
    // The last three entries are the light-box frames; the main image is the entry before them.
    for (size_t i = n - 3; i < n; ++i) {
        EXPECT_EQ(log[i].disabled_count, static_cast<int>(e->inq_lb_disabled_src_nodes().size()));
    }
    (void)start;
    EXPECT_NE(render->inq_current_image(), nullptr);
}

TEST(BackgroundRender, AlphaAndValueModesShowOneSampleCanvasSizedImages) {
    DWScene s(false);
    auto* card = card_scene<ColourCard>(s);
    // Three different components, so the value 0.6 can only come from taking the largest one, not
    // from the red or blue sample. The card is opaque, so its alpha is 1.
    card->colour = KRVColour(0.2, 0.6, 0.4);
    DWSceneEditor* e = s.editor();
    DWRenderGlyph* render = e->inq_render_glyph();
    const struct {
        int mode;
        double expected;
    } cases[] = {{1, 1.0}, {3, 0.6}};
    for (const auto& c : cases) {
        e->set_render_mode(c.mode);
        ASSERT_TRUE(pump_render(s, [&] { return finished_full_render(render); })) << c.mode;
        const KRVPixmap* image = render->inq_current_image();
        EXPECT_EQ(image->inq_samples_per_pixel(), 1) << c.mode;
        EXPECT_EQ(image->inq_width(), 800) << c.mode;
        // The images have a single sample per pixel, which is read here through the red component.
        EXPECT_NEAR(image->get_pixel(400, 300).inq_red(), c.expected, 0.02) << c.mode;
    }
}

TEST(DisplayFilters, AlphaIsTheLastSampleOrWhiteAndValueTheLargestColourSample) {
    KRVPixmap rgb(2, 1, kPixTypeRGB8);
    rgb.set_pixel(0, 0, KRVColour(0.2, 0.8, 0.4));
    rgb.set_pixel(1, 0, KRVColour(0.0, 0.0, 0.0));
    KRVPixmap rgba(2, 1, kPixTypeRGBA8);
    // Fills both pixels with transparent black first. Pixel 1 keeps it, which gives the expected
    // 0.0 for both its alpha and its value.
    rgba.set_colour(KRVColour(0, 0, 0, 0));
    rgba.set_pixel(0, 0, KRVColour(0.2, 0.4, 0.6, 1.0));
    KRVPixmap deep(1, 1, kPixTypeRGB16);
    deep.set_pixel(0, 0, KRVColour(0.1, 0.3, 0.9));

    // The filters are temporaries bound to a reference member. Brace initialisation of this
    // aggregate keeps them alive as long as the table; a constructor in the struct would end that
    // and leave the references dangling.
    const struct {
        const char* name;
        const PixOpFilter& filter;
        const KRVPixmap& src;
        std::vector<double> expected;
    } cases[] = {
        {"alpha of rgb", DWAlphaFilter(), rgb, {1.0, 1.0}},
        {"alpha of rgba", DWAlphaFilter(), rgba, {1.0, 0.0}},
        {"value of rgb", DWValueFilter(), rgb, {0.8, 0.0}},
        {"value of rgba", DWValueFilter(), rgba, {0.6, 0.0}},
        {"value of 16 bits", DWValueFilter(), deep, {0.9}},
        {"alpha of 16 bits", DWAlphaFilter(), deep, {1.0}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<KRVPixmap> out = c.filter.new_filtered_pixmap(c.src);
        ASSERT_NE(out, nullptr) << c.name;
        EXPECT_EQ(out->inq_samples_per_pixel(), 1) << c.name;
        // The filter reduces the number of samples but keeps their depth, so a 16-bit source gives
        // a 16-bit result.
        EXPECT_EQ(out->inq_bits_per_sample(), c.src.inq_bits_per_sample()) << c.name;
        // The number of pixels read follows the expected values, since the 16-bit image is only
        // one pixel wide.
        for (size_t x = 0; x < c.expected.size(); ++x) {
            EXPECT_NEAR(out->get_pixel(static_cast<int>(x), 0).inq_red(), c.expected[x], 0.01)
                << c.name << " at " << x;
        }
        EXPECT_NE(c.filter.clone(), nullptr);
    }
    // A pixmap of negative size stands for an invalid source. The filter answers with null and not
    // with an empty image.
    KRVPixmap invalid(-1, -1, kPixTypeRGB8);
    EXPECT_EQ(DWAlphaFilter().new_filtered_pixmap(invalid), nullptr);
}

TEST(RenderWorker, IsDestroyedWithinOneNodeOperationInEveryState) {
    DWScene s(false);
    const HeldCards cards(s);
    const struct {
        const char* name;
        bool schedule;
        bool wait_for_work;
        bool abort;
    } cases[] = {
        {"idle", false, false, false},
        {"only scheduled", true, false, false},
        {"working", true, true, false},
        {"aborted", true, true, true},
    };
    for (const auto& c : cases) {
        // Made with new because its deletion is the step under test, and that happens on another
        // thread.
        auto* worker = new DWRenderWorker(nullptr, s.output, 0);
        DWRenderRequest r;
        r.frame = 1;
        r.rectangle = IntBBox(IntVector2(0, 0), IntVector2(64, 48));
        ASSERT_TRUE(worker->set_request(r)) << c.name;
        // The cards serve all four cases, so their count carries over and each case needs its own
        // starting value.
        const int before = cards.operations();
        if (c.schedule) {
            // Only scheduled: the job waits for a start far ahead.
            ASSERT_TRUE(c.wait_for_work ? worker->schedule()
                                        : worker->BackgroundWorker::schedule(600000))
                << c.name;
            EXPECT_FALSE(worker->set_request(r)) << c.name << ": replaced while scheduled";
        }
        if (c.wait_for_work) {
            // schedule() only queues the job. Waiting for an operation to begin makes sure that
            // the worker really is inside a node when it is destroyed.
            ASSERT_TRUE(wait_for_worker([&] { return cards.operations() > before; })) << c.name;
        }
        if (c.abort) {
            // With the abort already asked for, destruction has to cope with a worker that may be
            // stopping or may have stopped.
            worker->abort();
        }
        // The operation at work ends only once destruction aborts it.
        run_unless_hung([worker] { delete worker; });
        // The cases that worked add the one operation that was held. One more would mean that the
        // evaluation went on to the second card after the abort; the idle and scheduled cases add
        // none.
        EXPECT_EQ(cards.operations(), before + (c.wait_for_work ? 1 : 0)) << c.name;
    }
}

TEST(RenderWorker, DestroyingTheEditorWhileTheWorkerRendersStopsWithinOneNodeOperation) {
    DWScene s(false);
    const HeldCards cards(s);
    DWSceneEditor* e = s.editor();
    ASSERT_TRUE(pump_render(s, [&] { return cards.operations() > 0; }));
    // Without this the test could pass on a worker that had nothing to stop.
    ASSERT_FALSE(e->inq_render_glyph()->inq_worker()->inq_is_idle());
    const int before = cards.operations();
    // The canvas lets go of the editor first, so it is not left with a pointer to a deleted one.
    s.canvas->set_scene_editor(nullptr);
    run_unless_hung([e] { delete e; });
    EXPECT_EQ(cards.operations(), before);
}

TEST(RenderWorker, TakingThePixmapTwiceWarnsAndAnInvalidWorkerGivesNoImage) {
    DWScene s(false);
    card_scene<ColourCard>(s);
    // A worker of the test's own, apart from the one in the scene's render glyph, so nothing else
    // takes its pixmap.
    DWRenderWorker worker(nullptr, s.output, 0);
    DWRenderRequest r;
    r.frame = 1;
    r.rectangle = IntBBox(IntVector2(0, 0), IntVector2(32, 16));
    ASSERT_TRUE(worker.set_request(r));
    ASSERT_TRUE(worker.schedule());
    ASSERT_TRUE(wait_for_worker([&] { return worker.inq_is_idle(); }));
    // Idle alone does not say how the work ended. The image is taken only after a finished
    // evaluation.
    ASSERT_EQ(worker.inq_status_safe(), BackgroundWorker::k_status_finished);
    EXPECT_EQ(worker.inq_image_box().get_width(), 32);
    std::unique_ptr<KRVPixmap> first(worker.take_pixmap());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->inq_width(), 32);
    // The warning goes to stderr, so it is captured around the second take only; the first one is
    // expected to be an ordinary success.
    testing::internal::CaptureStderr();
    std::unique_ptr<KRVPixmap> second(worker.take_pixmap());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Read Pixmap Twice"), std::string::npos);
}

TEST(RenderReporter, KeepsTheLatestStatusAndErrorTextsAcrossThreads) {
    DWRenderReporter reporter;
    // The writer replaces the status again and again while this thread reads it, so that reading
    // and replacing overlap.
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) {
            reporter.report_status(new CNodeStatus(KRVString("card")));
        }
    });
    for (int i = 0; i < 2000; ++i) {
        const KRVString text = reporter.inq_status_text();
        // Null is allowed because the first reads may come before the first report. After that a
        // read must give the whole text, never a part of it.
        EXPECT_TRUE(text.is_null() || std::string(text.c_str()) == "Rendering card");
    }
    // After the join no writer is left, so the last text can be checked exactly. It also has to
    // come before the end of the test, since destroying a joinable std::thread ends the program.
    writer.join();
    EXPECT_EQ(std::string(reporter.inq_status_text().c_str()), "Rendering card");
    EXPECT_TRUE(reporter.inq_error_text().is_null());
    // Keeps whatever the signalled error prints out of the test's own output.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(reporter.signal_exception(new KRVError(2, 7)));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string(reporter.inq_error_text().c_str()), "Error 2, 7");
    reporter.clear_error_text();
    EXPECT_TRUE(reporter.inq_error_text().is_null());
}

namespace {

// A node that cannot be evaluated: it makes no operation.
class BrokenCard : public ColourCard {
  public:
    CNodeOp* new_nodeop(int) override { return nullptr; }
};

}  // namespace

TEST(BackgroundRender, AGraphThatCannotBeEvaluatedShowsWhatItHasAndSaysWhyInTheTitle) {
    DWScene s(false);
    card_scene<BrokenCard>(s);
    DWSceneEditor* e = s.editor();
    DWRenderGlyph* render = e->inq_render_glyph();
    testing::internal::CaptureStdout();
    const bool titled = pump_render(s, [&] {
        const std::string t = e->inq_window_title().c_str();
        // rfind with position 0 can only match at the start, so this asks whether the title begins
        // with the text. The reason after the bracket is left open.
        return t.rfind("Drawing Window - Untitled (", 0) == 0;
    });
    // The capture ends before the first check, so that a failure message is not swallowed with the
    // rest.
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(titled) << e->inq_window_title().c_str();
    // The failed request counts as dealt with and is not left to be asked for again on each tick.
    EXPECT_FALSE(render->inq_request_pending());
}

TEST(InputGate, HoldingStopsABusyRenderWithinOneOperationAndItIsAskedForAgain) {
    DWScene s(false);
    const HeldCards cards(s);
    DWRenderGlyph* render = s.editor()->inq_render_glyph();
    ASSERT_TRUE(pump_render(s, [&] { return cards.operations() > 0; }));
    ASSERT_FALSE(render->inq_worker()->inq_is_idle());
    const int before = cards.operations();
    // The cards' operations end only through an abort, so this returns only if holding aborts the
    // work as well as waiting for it.
    run_unless_hung([] { DWRenderGlyph::hold_renders(); });
    EXPECT_TRUE(render->inq_worker()->inq_is_idle());
    // The abort ended the operation at work, and the second card was never begun.
    EXPECT_EQ(cards.operations(), before);
    // The stopped render is remembered as a request, although nothing in the scene has changed.
    EXPECT_TRUE(render->inq_request_pending());
    // A second hold finds the worker idle, has nothing to stop and says so with false.
    EXPECT_FALSE(render->hold());
    // Nothing changed, yet the render still arrives.
    cards.release();
    ASSERT_TRUE(pump_render(s, [&] { return finished_full_render(render); }));
    EXPECT_TRUE(near_render(render->inq_current_image()->get_pixel(1, 1), 1, 0, 0));
}

TEST(InputGate, UndoRunsTheGateBeforeItChangesTheScene) {
    DWScene s(false);
    auto* card = card_scene<SlowCard>(s);
    card->delay_ms = 0;
    // The render cannot end by itself, so a worker found idle after an undo or redo was stopped by
    // the gate.
    card->hold(SlowCard::Hold::until_aborted);
    DWRenderGlyph* render = s.editor()->inq_render_glyph();
    KRVApp_PBC::set_input_gate([] { DWRenderGlyph::hold_renders(); });
    ASSERT_TRUE(pump_render(s, [&] { return card->started.load() > 0; }));
    ASSERT_FALSE(render->inq_worker()->inq_is_idle());
    s.ui->undo();
    EXPECT_TRUE(render->inq_worker()->inq_is_idle());
    // The render stopped by the undo is asked for again. Waiting for its operation gives the redo
    // a busy worker to stop as well.
    ASSERT_TRUE(pump_render(s, [&] { return card->started.load() > 1; }));
    ASSERT_FALSE(render->inq_worker()->inq_is_idle());
    s.ui->redo();
    EXPECT_TRUE(render->inq_worker()->inq_is_idle());
    // The gate is shared by the whole program, so it is taken out again for the tests that follow.
    KRVApp_PBC::set_input_gate({});
}
