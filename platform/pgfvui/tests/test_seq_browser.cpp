// The sequence browser: selection and the current-drawing protocol,
// stepping, layout by orientation, the reset helpers and closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/pgstore/CurrDrawWatcher.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingBorrow.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/panelkit/RecordingPainter.h"
#include "platform/pgfvui/DisplaySeqDraw.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "platform/pgfvui/tests/CanvasFixtures.h"
#include "platform/rasterkit/AlignedPixmap.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixelParallel.h"

namespace {

bool diagonal(int x, int y) {
    return x == y;
}

bool none(int, int) {
    return false;
}

bool all(int, int) {
    return true;
}

// The darkest red value of a thumbnail's kept render (255 for none).
int darkest(const DisplaySeqDraw* t) {
    const KRVPixmap* r = t->inq_cached_render();
    int least = 255;
    for (int row = 0; r && row < r->inq_height(); ++row) {
        for (int x = 0; x < r->inq_width(); ++x) {
            least = std::min<int>(least, r->inq_row_RO(row)[4 * x]);
        }
    }
    return least;
}

struct Seen : CurrDrawWatcher {
    std::vector<std::pair<int, int>> calls;
    void curr_changed(int left, int entered) override { calls.emplace_back(left, entered); }
};

class SeqBrowserTest : public CanvasStoreTest {
  protected:
    // n drawings named "d0", "d1", ... in the list, in order.
    void make(int n) {
        for (int i = 0; i < n; ++i) {
            const int id = store_drawing(40, 30, 60.0, Vector2(0, 0), diagonal);
            DrawingProvider::inq_header(id)->set_name(KRVString("d" + std::to_string(i)));
            ids.push_back(id);
            list.insert(id, i);
        }
        browser.set_list(&list, &mngr);
    }
    // The whole list in a 1000 x 1000 view.
    void show_all() {
        browser.resized(Vector2(1000, 1000));
        browser.zoom_rect_to_win(browser.inq_frame(), ZTCAN_MAX_ZOOM_IN, ZTCAN_MAX_ZOOM_OUT, true);
    }
    std::vector<int> curr() const { return {mngr.inq_curr(), mngr.inq_prev(), mngr.inq_next()}; }
    std::pair<int, int> sel() const {
        int s = 0;
        int e = 0;
        browser.inq_sel(&s, &e);
        return {s, e};
    }

    DrawingList list{nullptr};
    CurrDrawMngr mngr;
    std::vector<int> ids;
    SeqBrowserCanvas_PBC browser;
};

TEST_F(SeqBrowserTest, SelectionBecomesTheCurrentDrawingWithItsNeighbours) {
    make(3);
    Seen seen;
    mngr.add_watcher(&seen);
    ASSERT_TRUE(browser.set_sel(1, 2));
    EXPECT_EQ(curr(), (std::vector<int>{ids[1], ids[0], ids[2]}));
    ASSERT_EQ(seen.calls.size(), 1u);
    EXPECT_EQ(seen.calls[0], std::make_pair(-1, ids[1]));
    EXPECT_TRUE(browser.inq_thumbnail(1)->inq_image_selected());
    EXPECT_FALSE(browser.inq_thumbnail(0)->inq_image_selected());

    // The ends have -1 for the missing neighbour.
    ASSERT_TRUE(browser.f_goto(2));
    EXPECT_EQ(curr(), (std::vector<int>{ids[2], ids[1], -1}));
    EXPECT_FALSE(browser.f_forward());
    EXPECT_EQ(sel(), std::make_pair(2, 3));

    // Someone else moves the current drawing; reset_curr_draw puts the
    // browser's back.
    mngr.set_curr_prev_next(-1, -1, -1);
    browser.reset_curr_draw();
    EXPECT_EQ(curr(), (std::vector<int>{ids[2], ids[1], -1}));

    browser.close();
    EXPECT_EQ(curr(), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(browser.inq_num_thumbnails(), 0);
    EXPECT_FALSE(browser.set_sel(0, 1));  // closed: nothing more
    mngr.remove_watcher(&seen);
}

TEST_F(SeqBrowserTest, SelectionRangesAreClampedOrRefused) {
    make(4);
    const struct {
        const char* what;
        int start, end;
        bool ok;
        std::pair<int, int> expected;
    } cases[] = {
        {"inside", 1, 3, true, {1, 3}},
        {"end past the list is clamped", 2, 9, true, {2, 4}},
        {"negative start is clamped", -5, 2, true, {0, 2}},
        {"start past the end takes the last", 7, 12, true, {3, 4}},
        {"empty is refused", 2, 2, false, {3, 4}},
        {"inverted is refused", 3, 1, false, {3, 4}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(browser.set_sel(c.start, c.end), c.ok) << c.what;
        EXPECT_EQ(sel(), c.expected) << c.what;
        EXPECT_GE(mngr.inq_curr(), 0) << c.what;
    }
    DrawingList empty(nullptr);
    SeqBrowserCanvas_PBC none;
    CurrDrawMngr m2;
    none.set_list(&empty, &m2);
    EXPECT_FALSE(none.set_sel(0, 1));
    EXPECT_FALSE(none.f_forward());
    EXPECT_FALSE(none.f_backward());
    EXPECT_EQ(m2.inq_curr(), -1);
}

TEST_F(SeqBrowserTest, SteppingWithAndWithoutWrap) {
    make(3);
    const struct {
        bool wrap;
        int from;
        bool forward;
        bool ok;
        int to;
    } cases[] = {
        {false, 0, true, true, 1},   {false, 2, true, false, 2}, {true, 2, true, true, 0},
        {false, 0, false, false, 0}, {true, 0, false, true, 2},  {false, 2, false, true, 1},
    };
    for (const auto& c : cases) {
        browser.set_wrap(c.wrap);
        ASSERT_TRUE(browser.f_goto(c.from));
        EXPECT_EQ(c.forward ? browser.f_forward() : browser.f_backward(), c.ok)
            << "wrap " << c.wrap << " from " << c.from << " forward " << c.forward;
        EXPECT_EQ(browser.inq_curr_pos(), c.to);
        EXPECT_EQ(mngr.inq_curr(), ids[c.to]);
    }
    EXPECT_FALSE(browser.f_goto(3));
    EXPECT_FALSE(browser.f_goto(-1));
    EXPECT_TRUE(browser.f_goto_draw_desc("d1"));
    EXPECT_EQ(browser.inq_curr_pos(), 1);
    EXPECT_FALSE(browser.f_goto_draw_desc("nothing"));
    EXPECT_FALSE(browser.f_goto_draw_desc(""));
    EXPECT_EQ(browser.inq_curr_pos(), 1);
    // A renamed drawing is found by its new name once its thumbnail hears.
    DrawingProvider::inq_header(ids[2])->set_name("renamed");
    browser.clear_pending_redraw();
    browser.inq_thumbnail(2)->file_name_changed();
    EXPECT_TRUE(browser.inq_needs_redraw());
    EXPECT_TRUE(browser.f_goto_draw_desc("renamed"));
    EXPECT_EQ(browser.inq_curr_pos(), 2);
}

TEST_F(SeqBrowserTest, OrientationsLayTheThumbnailsOutInARowAColumnAndAGrid) {
    make(5);
    browser.set_grid_columns(2);
    const struct {
        int orientation;
        std::vector<std::pair<int, int>> cells;  // (column, row) of each drawing
    } cases[] = {
        {0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {1, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
        {2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(browser.set_orientation(c.orientation));
        show_all();
        RecordingPainter painter;
        browser.display(painter, browser.inq_area());
        // Names are drawn in list order; each at its cell's left.
        const auto texts = painter.inq_texts();
        ASSERT_EQ(texts.size(), 5u) << c.orientation;
        std::vector<const RecordingPainter::Item*> names;
        for (const auto& item : painter.inq_items()) {
            if (item.kind == RecordingPainter::Text) {
                names.push_back(&item);
            }
        }
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(texts[i], KRVString("d" + std::to_string(i)));
            const Vector2 at = names[i]->bounds.inq_min();
            EXPECT_EQ(static_cast<int>(at.x / SeqBrowserCanvas_PBC::cell_width), c.cells[i].first)
                << "orientation " << c.orientation << " drawing " << i;
            EXPECT_EQ(static_cast<int>(-at.y / SeqBrowserCanvas_PBC::cell_height),
                      c.cells[i].second)
                << "orientation " << c.orientation << " drawing " << i;
            EXPECT_EQ(browser.position_at(browser.inq_cell(i).inq_origin() + Vector2(5, 5)), i);
        }
        // Every drawing is shown as an image.
        EXPECT_EQ(painter.count(RecordingPainter::Image), 5) << c.orientation;
    }
    EXPECT_FALSE(browser.set_orientation(3));
    EXPECT_EQ(browser.inq_orientation(), 2);
}

TEST_F(SeqBrowserTest, AMissingDrawingDrawsAPlaceholderFrame) {
    make(2);
    const int missing = DrawingProvider::adopt(Drawing::make_missing(nullptr, nullptr).release());
    list.insert(missing, 1);
    list.insert(987654, 3);  // not in the store at all
    browser.reset_after_replace(1);
    ASSERT_EQ(browser.inq_num_thumbnails(), 4);
    show_all();
    EXPECT_FALSE(browser.inq_thumbnail(0)->inq_is_placeholder());
    EXPECT_TRUE(browser.inq_thumbnail(1)->inq_is_placeholder());
    EXPECT_TRUE(browser.inq_thumbnail(3)->inq_is_placeholder());
    RecordingPainter painter;
    browser.display(painter, browser.inq_area());
    EXPECT_EQ(painter.count(RecordingPainter::Image), 2);
    // The placeholder, with neither name nor folder, is told as damaged
    // and counted so, not as unscanned; the unknown id shows "?".
    EXPECT_EQ(painter.inq_texts(), (std::vector<KRVString>{"d0", "(damaged)", "d1", "?"}));
    EXPECT_EQ(browser.inq_num_frames(), 4);
    EXPECT_EQ(browser.inq_num_unscanned(), 1);
    EXPECT_EQ(browser.inq_num_damaged(), 1);
    EXPECT_EQ(browser.inq_num_processed(), 2);
    EXPECT_TRUE(browser.f_goto(1));  // a placeholder can still be current
    EXPECT_EQ(mngr.inq_curr(), missing);
}

TEST_F(SeqBrowserTest, ResetAfterMoveKeepsTheSelectionOnItsDrawings) {
    make(5);
    const struct {
        const char* what;
        int sel;
        int start, dest, n;
        int new_sel;
        int redraw_from, redraw_to;
    } cases[] = {
        {"the selected drawing moved on", 1, 1, 4, 1, 3, 1, 3},
        {"a drawing moved in front of it", 2, 4, 0, 1, 3, 0, 4},
        {"a move elsewhere leaves it", 0, 2, 4, 2, 0, 2, 3},
    };
    for (const auto& c : cases) {
        DrawingList l(nullptr);
        for (int i = 0; i < 5; ++i) {
            l.insert(ids[i], i);
        }
        CurrDrawMngr m;
        SeqBrowserCanvas_PBC b;
        b.set_list(&l, &m);
        ASSERT_TRUE(b.f_goto(c.sel));
        ASSERT_TRUE(l.move(c.start, c.dest, c.n)) << c.what;
        b.reset_after_move(c.start, c.dest, c.n);
        EXPECT_EQ(b.inq_curr_pos(), c.new_sel) << c.what;
        EXPECT_EQ(l.inq_id(b.inq_curr_pos()), ids[c.sel]) << c.what;
        EXPECT_EQ(m.inq_curr(), ids[c.sel]) << c.what;
        EXPECT_EQ(m.inq_prev(), l.inq_id(c.new_sel - 1)) << c.what;
        BoundingBox expected;
        expected.add(b.inq_cell(c.redraw_from));
        expected.add(b.inq_cell(c.redraw_to));
        EXPECT_EQ(b.inq_redraw_area().inq_min(), expected.inq_min()) << c.what;
        EXPECT_EQ(b.inq_redraw_area().inq_max(), expected.inq_max()) << c.what;
    }
}

TEST_F(SeqBrowserTest, CleanUpAfterDeleteFollowsOrReplacesTheSelection) {
    make(5);
    const struct {
        const char* what;
        int sel;
        int start, n;
        int new_sel;  // -1: none
        int curr_id_index;
    } cases[] = {
        {"deleted before the selection", 3, 0, 2, 1, 3},
        {"deleted after the selection", 1, 3, 2, 1, 1},
        {"the selection deleted: the next takes its place", 2, 2, 1, 2, 3},
        {"the selection deleted at the end: the last", 4, 3, 2, 2, 2},
        {"everything deleted", 1, 0, 5, -1, -1},
    };
    for (const auto& c : cases) {
        DrawingList l(nullptr);
        for (int i = 0; i < 5; ++i) {
            l.insert(ids[i], i);
        }
        CurrDrawMngr m;
        SeqBrowserCanvas_PBC b;
        b.set_list(&l, &m);
        ASSERT_TRUE(b.f_goto(c.sel));
        for (int k = 0; k < c.n; ++k) {
            l.remove_at(c.start);
        }
        b.clean_up_after_delete(c.start, c.n);
        EXPECT_EQ(b.inq_curr_pos(), c.new_sel) << c.what;
        EXPECT_EQ(m.inq_curr(), c.curr_id_index < 0 ? -1 : ids[c.curr_id_index]) << c.what;
        EXPECT_EQ(b.inq_num_thumbnails(), 5 - c.n) << c.what;
        BoundingBox expected;
        expected.add(b.inq_cell(c.start));
        expected.add(b.inq_cell(4));
        EXPECT_EQ(b.inq_redraw_area().inq_min(), expected.inq_min()) << c.what;
        EXPECT_EQ(b.inq_redraw_area().inq_max(), expected.inq_max()) << c.what;
    }
}

TEST_F(SeqBrowserTest, TrackingFollowsTheManagerAndClosingLeavesNoWatcher) {
    make(3);
    EXPECT_FALSE(browser.set_track_state(3));
    ASSERT_TRUE(browser.set_track_state(1));
    EXPECT_EQ(mngr.inq_num_watchers(), 1);
    mngr.set_curr_prev_next(ids[2], ids[1], -1);
    EXPECT_EQ(browser.inq_curr_pos(), 2);
    mngr.set_curr_prev_next(424242, -1, -1);  // not in the list: stays
    EXPECT_EQ(browser.inq_curr_pos(), 2);
    ASSERT_TRUE(browser.set_track_state(0));
    EXPECT_EQ(mngr.inq_num_watchers(), 0);
    mngr.set_curr_prev_next(ids[0], -1, ids[1]);
    EXPECT_EQ(browser.inq_curr_pos(), 2);

    {
        SeqBrowserCanvas_PBC other;
        other.set_list(&list, &mngr);
        other.set_track_state(2);
        ASSERT_TRUE(other.f_goto(1));
    }  // destroyed while tracking
    EXPECT_EQ(mngr.inq_num_watchers(), 0);
    EXPECT_EQ(mngr.inq_curr(), -1);
    // The thumbnails were the browser's; the drawings stay in the store.
    for (int id : ids) {
        EXPECT_NE(DrawingProvider::inq_header(id), nullptr);
    }
}

TEST_F(SeqBrowserTest, ThumbnailsRenderedTogetherMatchThoseRenderedOneByOne) {
    // Drawings of different sizes and lines, one of them twice in the list.
    for (int i = 0; i < 9; ++i) {
        const int id = store_drawing(40 + 7 * i, 30 + 3 * i, 60.0, Vector2(0, 0),
                                     [i](int x, int y) { return x == y + i || x % (i + 3) == 0; });
        ids.push_back(id);
        list.insert(id, i);
    }
    list.insert(ids[4], 9);
    browser.set_list(&list, &mngr);
    show_all();
    SeqBrowserCanvas_PBC alone;
    alone.set_list(&list, nullptr);
    alone.resized(Vector2(1000, 1000));
    alone.set_zoom(browser.inq_zoom_xy().x, browser.inq_zoom_xy().y,
                   browser.GraphicCanvas_PBC::inq_zoom(), false);
    PixelParallel::set_thread_limit(3);
    for (const int mode : {2, 9}) {
        browser.set_display_mode(mode);
        alone.set_display_mode(mode);
        RecordingPainter together;
        together.set_view(browser.inq_zoom_xy(), browser.GraphicCanvas_PBC::inq_zoom(),
                          browser.inq_s_area());
        std::vector<DisplayDraw*> thumbs;
        for (int pos = 0; pos < browser.inq_num_thumbnails(); ++pos) {
            thumbs.push_back(browser.inq_thumbnail(pos));
        }
        DisplayDraw::render_together(thumbs, together);
        // The second showing of a drawing is left to its own draw_self.
        EXPECT_EQ(browser.inq_thumbnail(9)->inq_cached_render(), nullptr) << mode;
        for (const int id : ids) {
            EXPECT_EQ(DrawingProvider::inq_borrow_count(id), 0);
        }
        // The same thumbnails drawn one at a time, each rendering its own.
        RecordingPainter one;
        one.set_view(alone.inq_zoom_xy(), alone.GraphicCanvas_PBC::inq_zoom(), alone.inq_s_area());
        std::vector<const KRVPixmap*> kept;
        for (int pos = 0; pos < 9; ++pos) {
            alone.inq_thumbnail(pos)->draw_self(&one, KRVDrawNormal);
            const KRVPixmap* got = browser.inq_thumbnail(pos)->inq_cached_render();
            const KRVPixmap* want = alone.inq_thumbnail(pos)->inq_cached_render();
            ASSERT_TRUE(got && want) << "mode " << mode << ", position " << pos;
            EXPECT_EQ(browser.inq_thumbnail(pos)->inq_cached_area(),
                      alone.inq_thumbnail(pos)->inq_cached_area());
            ASSERT_EQ(got->inq_width(), want->inq_width()) << "mode " << mode << ", pos " << pos;
            ASSERT_EQ(got->inq_height(), want->inq_height()) << "mode " << mode << ", pos " << pos;
            for (int row = 0; row < got->inq_height(); ++row) {
                ASSERT_TRUE(std::equal(got->inq_row_RO(row),
                                       got->inq_row_RO(row) + got->inq_width() * 4,
                                       want->inq_row_RO(row)))
                    << "mode " << mode << ", position " << pos << ", row " << row;
            }
            kept.push_back(got);
        }
        // Displaying the browser finds them kept and draws all ten.
        RecordingPainter painter;
        browser.display(painter, browser.inq_area());
        EXPECT_EQ(painter.count(RecordingPainter::Image), 10) << mode;
        for (int pos = 0; pos < 9; ++pos) {
            EXPECT_EQ(browser.inq_thumbnail(pos)->inq_cached_render(), kept[pos]) << pos;
        }
        // Renders of the old look are made again together in the next mode.
        browser.inq_thumbnail(9)->clear_cache();
    }
    PixelParallel::set_thread_limit(0);
}

TEST_F(SeqBrowserTest, DrawingsEditedElsewhereAreRedrawnAtTheNextUpdate) {
    make(3);
    // A blank, unprocessed drawing like a new traced level's, which a
    // stroke past its edge grows.
    AlignedPixmap blank(make_grey_pixmap(20, 20, none), true, test_alignment(60.0, Vector2(0, 0)),
                        true);
    ids.push_back(DrawingProvider::adopt(new Drawing(&blank, nullptr, nullptr, nullptr)));
    list.insert(ids[3], 3);
    browser.reset_after_replace(3);
    ASSERT_TRUE(browser.f_goto(3));
    show_all();
    RecordingPainter painter;
    browser.display(painter, browser.inq_area());
    ASSERT_EQ(darkest(browser.inq_thumbnail(3)), 255);
    browser.update();
    EXPECT_FALSE(browser.inq_needs_redraw()) << "nothing changed, nothing to redraw";

    // Edits made through the store, as the painting window's tools and undo
    // make them, with nobody telling the browser.
    {
        DrawingBorrow d(ids[1]);
        ASSERT_TRUE(
            d->set_grayscale(make_grey_pixmap(40, 30, all), IntRect(IntVector2(0, 0), 40, 30), 1));
    }
    DrawingProvider::inq_header(ids[2])->set_name("renamed");
    browser.update();
    BoundingBox edited(browser.inq_cell(1));
    edited.add(browser.inq_cell(2));
    EXPECT_EQ(browser.inq_redraw_area(), edited);
    EXPECT_EQ(browser.inq_thumbnail(2)->inq_name(), KRVString("renamed"));
    browser.display(painter, browser.inq_area());
    EXPECT_EQ(darkest(browser.inq_thumbnail(1)), 0) << "the thumbnail shows the edit";
    EXPECT_EQ(darkest(browser.inq_thumbnail(0)), 0) << "an untouched neighbour keeps its lines";
    browser.update();
    EXPECT_FALSE(browser.inq_needs_redraw()) << "an edit is redrawn once";

    // A stroke that grows the blank drawing to 60 x 20, its line on the new
    // part: the thumbnail takes the new shape and keeps its selection.
    {
        DrawingBorrow d(ids[3]);
        ASSERT_TRUE(d->set_grayscale(make_grey_pixmap(60, 20, [](int x, int) { return x >= 50; }),
                                     IntRect(IntVector2(0, 0), 60, 20), 1));
    }
    browser.update();
    EXPECT_EQ(browser.inq_redraw_area(), BoundingBox(browser.inq_cell(3)));
    const DisplaySeqDraw* grown = browser.inq_thumbnail(3);
    ASSERT_NE(grown, nullptr);
    EXPECT_DOUBLE_EQ(grown->inq_frame().inq_width(), 3 * grown->inq_frame().inq_height());
    EXPECT_TRUE(grown->inq_image_selected());
    EXPECT_EQ(browser.inq_graphics_in(BoundingBox(browser.inq_cell(3))).size(), 1u);
    browser.display(painter, browser.inq_area());
    EXPECT_EQ(grown->inq_cached_area(), IntRect(IntVector2(0, 0), 60, 20));
    EXPECT_EQ(darkest(grown), 0);
    for (const int id : ids) {
        EXPECT_EQ(DrawingProvider::inq_borrow_count(id), 0);
    }
}

}  // namespace
