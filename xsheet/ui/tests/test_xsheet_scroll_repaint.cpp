// Scrolling the exposure sheet by rows in a view that keeps its pixels: the
// rows already painted move, only what the move cannot carry is painted
// again, and the picture equals a whole repaint of the scrolled sheet.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/panelkit/GraphicCanvasHost.h"
#include "platform/panelkit/GraphicCanvasPainter_qt.h"
#include "xsheet/model/CellData.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/InterpMode.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/DisplayKeyCell.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetCanvas.h"

namespace {

// A view that keeps what it painted in an image, as a window's backing
// store does: a move shifts the pixels inside its rectangle and leaves the
// uncovered strip to be painted; a paint draws each waiting rectangle.
class ImageHost : public GraphicCanvasHost {
  public:
    ImageHost(GraphicCanvas_PBC* canvas, int width, int height)
        : m_canvas(canvas), image(width, height, QImage::Format_ARGB32_Premultiplied) {
        image.fill(Qt::black);
        m_pending = QRegion(image.rect());
    }
    Vector2 inq_host_size() const override { return Vector2(image.width(), image.height()); }
    void invalidate_screen_rect(const KRVRectangle& r) override {
        m_pending += to_image(r) & image.rect();
    }
    void invalidate_all() override { m_pending = QRegion(image.rect()); }
    void repaint_now() override {
        const QRegion region = m_pending;
        m_pending = QRegion();
        QPainter qp(&image);
        GraphicCanvasPainter painter(&qp, image.height());
        for (const QRect& rect : region) {
            const QRectF f(rect);
            const KRVRectangle screen(Vector2(f.left(), image.height() - f.bottom()),
                                      Vector2(f.right(), image.height() - f.top()));
            m_canvas->display(painter, m_canvas->screen2canvasarea(screen));
        }
    }
    void show_cursor(const KRVCursor*) override {}
    void scroll_screen_rect(const KRVRectangle& r, const Vector2& delta) override {
        const QRect rect = to_image(r) & image.rect();
        const int dy = -static_cast<int>(delta.y);
        ASSERT_EQ(delta.x, 0.0) << "the sheet's rows move only up or down";
        QImage before = image.copy();
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const int from = y - dy;
            if (from < rect.top() || from > rect.bottom()) {
                continue;
            }
            std::memcpy(image.scanLine(y) + rect.left() * 4,
                        before.scanLine(from) + rect.left() * 4,
                        static_cast<size_t>(rect.width()) * 4);
        }
        m_pending += QRegion(rect) - QRegion(rect.translated(0, dy));
        ++moves;
    }
    ScrollBarHost* inq_scroll_bar_host() override { return nullptr; }
    void canvas_detached(GraphicCanvas_PBC*) override { m_canvas = nullptr; }

    // The area the next paint covers, in pixels.
    long pending_pixels() const {
        long n = 0;
        for (const QRect& r : m_pending) {
            n += static_cast<long>(r.width()) * r.height();
        }
        return n;
    }

    QRect to_image(const KRVRectangle& r) const {
        const double h = image.height();
        return QRectF(QPointF(r.inq_left(), h - r.inq_top()),
                      QPointF(r.inq_right(), h - r.inq_bottom()))
            .normalized()
            .toAlignedRect();
    }

    GraphicCanvas_PBC* m_canvas;
    QImage image;
    int moves = 0;

  private:
    QRegion m_pending;
};

// The cells' texts need the process's QApplication (offscreen here).
void ensure_app() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        return;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static int argc = 1;
    static char name[] = "xsheet_ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

constexpr int kWidth = 900;
constexpr int kHeight = 17 * 24 + 5;

// A working sheet: keys with drawing numbers held, shown once, blended and
// cut short; a ringed key, a selected key, a selected track and the
// current frame.
struct RepaintSheet {
    RepaintSheet() {
        ensure_app();
        sheet = std::make_unique<XSheet>(nullptr);
        sheet->set_length(120);
        for (int c = 0; c < 6; ++c) {
            auto* column = new Column();
            column->init_after_construction();
            column->set_header_text(("C" + std::to_string(c)).c_str());
            sheet->add_column(column, nullptr);
            for (int t = 0; t < 2; ++t) {
                auto* sub = new SubColumn();
                sub->init_after_construction();
                column->add_sub_column(sub, nullptr);
                const int step = 3 + c + t;
                for (int f = 1 + t; f <= 120; f += step) {
                    KeyCell* key = sub->make_key(f);
                    if (key == nullptr) {
                        continue;
                    }
                    key->set_data(key->create_data());
                    key->inq_data()->set_string(std::to_string(f % 37).c_str());
                    const int kind = (f + c) % 5;
                    if (kind == 1) {
                        key->set_mode(interp_single_frame);
                    } else if (kind == 2) {
                        key->set_mode(interp_inbetween);
                    } else if (kind == 3) {
                        key->set_target_interp_len(1);
                    } else if (kind == 4 && f % 2 == 0) {
                        key->inq_data()->set_cell_ringed(true);
                    }
                }
            }
        }
        canvas = std::make_unique<XSheetCanvas>();
        host = std::make_unique<ImageHost>(canvas.get(), kWidth, kHeight);
        canvas->set_partner(host.get());
        canvas->resized(host->inq_host_size());
        display = new DisplayXSheet(sheet.get());
        canvas->add_graphic(display);
        canvas->set_display_xsheet(display);
        display->install_contents();
        display->fit_to_canvas();
        display->recalc_column_positions_and_width();
        display->set_bounds();
        auto* track =
            static_cast<SubColumn*>(static_cast<Column*>(sheet->inq_sub_column_list()->inq_at(2))
                                        ->inq_sub_column_list()
                                        ->inq_at(1));
        track->inq_display_graphic()->set_selected(true);
        auto* other =
            static_cast<SubColumn*>(static_cast<Column*>(sheet->inq_sub_column_list()->inq_at(4))
                                        ->inq_sub_column_list()
                                        ->inq_at(0));
        if (BaseCell* key = other->inq_key_cell_list()->find_cell_at_or_before(30)) {
            key->inq_display_cell()->set_selected(true);
        }
        display->set_current_row(33, false);
        display->vertical_scroll_to_line(1);
        paint();
    }

    ~RepaintSheet() {
        canvas->set_display_xsheet(nullptr);
        canvas->remove_all_graphics(false);
        delete display;
        canvas->set_partner(nullptr);
        canvas.reset();
    }

    // What a paint pass of the view does: the canvas hands over what is
    // waiting, and the view paints it.
    void paint() {
        canvas->update();
        host->repaint_now();
    }

    // The whole view painted from scratch at the sheet's present scroll.
    QImage whole() {
        QImage fresh(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        fresh.fill(Qt::black);
        QPainter qp(&fresh);
        GraphicCanvasPainter painter(&qp, kHeight);
        canvas->display(painter, canvas->inq_area());
        return fresh;
    }

    std::unique_ptr<XSheet> sheet;
    std::unique_ptr<XSheetCanvas> canvas;
    std::unique_ptr<ImageHost> host;
    DisplayXSheet* display = nullptr;
};

// The first pixel row where two images differ by more than the shading of
// a line's edge; -1 when they agree. An inbetween curve stroked under
// another clip can shade its edge pixels a level or two apart, while a
// stale or missing line, text or fill differs by far more.
int first_differing_row(const QImage& a, const QImage& b) {
    constexpr int kEdgeShading = 8;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* pa = a.constScanLine(y);
        const uchar* pb = b.constScanLine(y);
        for (int x = 0; x < a.width() * 4; ++x) {
            if (std::abs(int(pa[x]) - int(pb[x])) > kEdgeShading) {
                return y;
            }
        }
    }
    return -1;
}

}  // namespace

TEST(XSheetScrollRepaint, ScrolledRowsEqualAWholeRepaint) {
    // Runs of first shown rows, each reached from the one before.
    const std::vector<std::vector<int>> runs = {
        {2, 3, 4, 5, 6, 7, 8, 9, 10},  // one row down at a time, over holds and blanks
        {5, 4, 3, 2, 1},               // back up, to the top
        {4, 12, 9, 30, 28, 33, 34},    // jumps of a few rows both ways, over the current row
        {20, 19, 18, 17, 16},          // up over the selected key
        {98, 99, 100, 101, 99},        // at the end of the scene and its footer
    };
    for (const auto& run : runs) {
        RepaintSheet s;
        for (int first : run) {
            s.display->vertical_scroll_to_line(first);
            s.paint();
            ASSERT_EQ(s.display->inq_first_shown_row(), first);
            const QImage expected = s.whole();
            if (first_differing_row(s.host->image, expected) != -1 &&
                std::getenv("XSHEET_SCROLL_DUMP") != nullptr) {
                s.host->image.save("/tmp/scroll_kept.png");
                expected.save("/tmp/scroll_whole.png");
            }
            ASSERT_EQ(first_differing_row(s.host->image, expected), -1)
                << "stale pixels after scrolling to row " << first << " (run from " << run[0]
                << ")";
        }
    }
}

TEST(XSheetScrollRepaint, AOneRowScrollPaintsABandNotTheView) {
    RepaintSheet s;
    const int moves = s.host->moves;
    s.display->vertical_scroll_to_line(2);
    s.canvas->update();
    EXPECT_EQ(s.host->moves, moves + 1) << "the painted rows are moved";
    // The new bottom row and the first shown row, a few rows at most.
    const long band = static_cast<long>(kWidth) * 17 * 4;
    EXPECT_GT(s.host->pending_pixels(), 0);
    EXPECT_LE(s.host->pending_pixels(), band);
    s.host->repaint_now();
    EXPECT_EQ(first_differing_row(s.host->image, s.whole()), -1);
}

TEST(XSheetScrollRepaint, AJumpOfAViewOrMoreOrAWaitingRedrawRepaintsWhole) {
    struct Case {
        const char* what;
        int to;
        bool redraw_waiting;
    };
    const Case cases[] = {
        {"a jump past the view", 60, false},
        {"a jump back past the view", 1, false},
        {"a scroll while a cell waits for a redraw", 3, true},
    };
    for (const Case& c : cases) {
        RepaintSheet s;
        if (c.to == 1) {
            s.display->vertical_scroll_to_line(70);
            s.paint();
        }
        if (c.redraw_waiting) {
            // A changed cell that has not been painted yet: moving its old
            // pixels would carry them away from the area that waits.
            auto* track = static_cast<SubColumn*>(
                static_cast<Column*>(s.sheet->inq_sub_column_list()->inq_at(1))
                    ->inq_sub_column_list()
                    ->inq_at(0));
            KeyCell* key = static_cast<KeyCell*>(track->inq_key_cell_list()->inq_first_cell());
            key->inq_data()->set_string("77");
            s.canvas->need_redraw(key->inq_display_cell()->inq_bounds());
        }
        const int moves = s.host->moves;
        s.display->vertical_scroll_to_line(c.to);
        s.canvas->update();
        EXPECT_EQ(s.host->moves, moves) << c.what;
        // Everything the sheet covers waits for the paint.
        const long pending = s.host->pending_pixels();
        s.display->need_redraw();
        s.canvas->update();
        EXPECT_EQ(s.host->pending_pixels(), pending) << c.what;
        s.host->repaint_now();
        EXPECT_EQ(first_differing_row(s.host->image, s.whole()), -1) << c.what;
    }
}

namespace {

// Every track display of the sheet, column by column.
std::vector<DisplaySubColumn*> tracks_of(XSheet* sheet) {
    std::vector<DisplaySubColumn*> out;
    for (KRVObject* c : *sheet->inq_sub_column_list()) {
        auto* column = static_cast<Column*>(c);
        out.push_back(column->inq_display_graphic());
        for (KRVObject* t : *column->inq_sub_column_list()) {
            out.push_back(static_cast<SubColumn*>(t)->inq_display_graphic());
        }
    }
    return out;
}

// What a cell answers about its place: bounds, shown or not, the area a
// change repaints and, for a key, its inbetween line.
std::string place_of(BaseDisplayCell* cell) {
    auto box = [](const BoundingBox& b) {
        if (b.is_empty()) {
            return std::string("-");
        }
        return std::to_string(b.inq_min().x) + "," + std::to_string(b.inq_min().y) + "," +
               std::to_string(b.inq_max().x) + "," + std::to_string(b.inq_max().y);
    };
    std::string out = "row " + std::to_string(cell->inq_row()) + " " + box(cell->inq_bounds()) +
                      (cell->inq_is_on_screen() ? " shown " : " off ") +
                      box(cell->inq_affected_bounds());
    if (auto* key = dynamic_cast<DisplayKeyCell*>(cell)) {
        out += " inbetween " + box(key->inq_inbetween_rect());
    }
    return out;
}

}  // namespace

TEST(XSheetScrollRepaint, EveryCellAnswersAsAFullLayoutWould) {
    // A scroll lays out only the cells near the view; the others must still
    // answer, when asked, what laying out every cell gives at that row.
    const std::vector<int> firsts = {2, 3, 40, 41, 39, 12, 11, 90, 101, 100, 1, 60};
    RepaintSheet scrolled;
    RepaintSheet full;
    for (int first : firsts) {
        scrolled.display->vertical_scroll_to_line(first);
        full.display->set_first_shown_row(first);
        full.display->set_bounds();
        const std::vector<DisplaySubColumn*> a = tracks_of(scrolled.sheet.get());
        const std::vector<DisplaySubColumn*> b = tracks_of(full.sheet.get());
        ASSERT_EQ(a.size(), b.size());
        for (size_t t = 0; t < a.size(); ++t) {
            ASSERT_EQ(a[t]->inq_cell_count(), b[t]->inq_cell_count());
            // Cells asked bottom up and top down: a cell asked first must
            // not lean on a neighbour still waiting for its layout.
            for (bool upward : {true, false}) {
                const int n = a[t]->inq_cell_count();
                for (int i = 0; i < n; ++i) {
                    const int k = upward ? n - 1 - i : i;
                    auto* ca = static_cast<BaseDisplayCell*>(a[t]->inq_display_cells().inq_at(k));
                    auto* cb = static_cast<BaseDisplayCell*>(b[t]->inq_display_cells().inq_at(k));
                    ASSERT_EQ(place_of(ca), place_of(cb))
                        << "track " << t << " cell " << k << " at first row " << first;
                }
            }
            // Picking goes by the cells' places too.
            for (int row = first; row < first + 30; ++row) {
                const KRVRectangle r = b[t]->inq_bounds_for_row(row);
                const Vector2 centre((r.inq_left() + r.inq_right()) / 2.0,
                                     (r.inq_bottom() + r.inq_top()) / 2.0);
                BaseDisplayCell* pa = a[t]->inq_cell_containing(centre);
                BaseDisplayCell* pb = b[t]->inq_cell_containing(centre);
                ASSERT_EQ(pa ? pa->inq_row() : 0, pb ? pb->inq_row() : 0)
                    << "track " << t << " row " << row << " at first row " << first;
            }
        }
    }
}

TEST(XSheetScrollRepaint, CellsAreFoundByRowAfterTheKeysMove) {
    // Retiming and reversing move every display cell to another row; the
    // track finds each by its new row, as a walk over its cells would.
    RepaintSheet s;
    s.display->vertical_scroll_to_line(20);
    auto* track =
        static_cast<SubColumn*>(static_cast<Column*>(s.sheet->inq_sub_column_list()->inq_at(1))
                                    ->inq_sub_column_list()
                                    ->inq_at(0));
    DisplaySubColumn* display = track->inq_display_graphic();
    const std::vector<std::function<void()>> edits = {
        [display] { display->time_col_by_number(2); },
        [display] { display->time_col_reverse(); },
        [display] { display->time_col_by_number(3); },
    };
    for (size_t e = 0; e < edits.size(); ++e) {
        edits[e]();
        for (int row = -3; row <= 130; ++row) {
            BaseDisplayCell* walked = nullptr;
            for (KRVObject* o : display->inq_display_cells()) {
                if (static_cast<BaseDisplayCell*>(o)->inq_row() == row) {
                    walked = static_cast<BaseDisplayCell*>(o);
                    break;
                }
            }
            ASSERT_EQ(display->inq_cell_at(row), walked) << "edit " << e << " row " << row;
        }
    }
}
