// Gap Fix as a painter uses it at the painting window's first zoom (50 %):
// a drag along an outline across its gap, straight or along a curve, from
// the line on one side to the line on the other, closes the gap with a line
// as thick as the outline, on screen and in the export, a pencil line's
// soft edges included; after it an Ink click on the arc inks that arc
// alone, as on a drawing drawn closed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "pigmora/app/PigmoraApp_PBC.h"
#include "pigmora/app/PigmoraCommandTable.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "pigmora/app/tests/PaintingViewFixtures.h"
#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/drawstore/ztstore/SysTempCol.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "tests/fixtures/ScannedEllipsePage.h"
#include "tests/fixtures/ScratchFolder.h"
#include "zteditdrawui/tools/ZtDrawWindowBar_qt.h"

namespace fs = std::filesystem;

namespace {

using app_fixtures::PaintingView;

// 140 x 90: a box outline 3 pixels thick from (10, 10) to (129, 79), its
// bottom edge broken by an 11-pixel gap at x 50-60, and a stripe down from
// the top edge to the bottom one at x 90-92.
bool outline(int x, int y) {
    const bool box =
        x >= 10 && x <= 129 && y >= 10 && y <= 79 && (x <= 12 || x >= 127 || y <= 12 || y >= 77);
    const bool gap = y <= 12 && x >= 50 && x <= 60;
    const bool stripe = x >= 90 && x <= 92 && y >= 10 && y <= 79;
    return (box && !gap) || stripe;
}

int page_grey(int x, int row, bool gap, int gap_x = 200) {
    return scanned_page::grey(x, row, gap, gap_x);
}

// Drawing pixel (x, y) is a line pixel of the page drawn closed.
bool on_whole_page(int x, int y) {
    return page_grey(x, 299 - y, false) < 128;
}

KRVPixmap* page_pixmap(bool gap, int gap_x = 200) {
    auto* p = new KRVPixmap(400, 300, kPixTypeGrey8);
    for (int row = 0; row < 300; ++row) {
        unsigned char* out = p->inq_row(row);
        for (int x = 0; x < 400; ++x) {
            out[x] = static_cast<unsigned char>(page_grey(x, row, gap, gap_x));
        }
    }
    return p;
}

// The middle of the page's line in column x, between drawing rows lo and hi.
IntVector2 line_middle(int x, int lo, int hi) {
    int first = -1, last = -1;
    for (int y = lo; y <= hi; ++y) {
        if (on_whole_page(x, y)) {
            first = first < 0 ? y : first;
            last = y;
        }
    }
    return IntVector2(x, (first + last) / 2);
}
IntVector2 lower_arc(int x) {
    return line_middle(x, 0, 119);
}

// A straight pencil line 200 x 120 through the middle (100, 60) at the
// angle given (degrees from the rows), as a scan shows one: grey 85 in its
// middle three pixels, softening to the paper over the next pixel on each
// side; broken where the distance along it from the middle is under 6.
namespace pencil {
constexpr int width = 200;
constexpr int height = 120;
struct Place {
    double along;   // from the middle, along the line
    double across;  // from the line's middle, across it
};
inline Place place(int x, int y, double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    const double dx = x - 100.0, dy = y - 60.0;
    return {dx * std::cos(a) + dy * std::sin(a), -dx * std::sin(a) + dy * std::cos(a)};
}
inline int grey(int x, int y, double degrees) {
    const Place p = place(x, y, degrees);
    if (std::abs(p.along) < 6) {
        return 255;
    }
    const double ink = std::max(0.0, std::min(1.0, 2.5 - std::abs(p.across)));
    return static_cast<int>(std::lround(255 - 170 * ink));
}
inline KRVPixmap* pixmap(double degrees) {
    auto* p = new KRVPixmap(width, height, kPixTypeGrey8);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = p->inq_row(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            row[x] = static_cast<unsigned char>(grey(x, y, degrees));
        }
    }
    return p;
}
// The drawing pixel at the distance along the line's middle.
inline IntVector2 on_line(double along, double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    return IntVector2(static_cast<int>(std::lround(100 + along * std::cos(a))),
                      static_cast<int>(std::lround(60 + along * std::sin(a))));
}
}  // namespace pencil

// A level "gap" of one drawing of the greyscale, at 100 dpi.
std::string write_gap_level(const fs::path& folder, KRVPixmap* grey) {
    const fs::path level = folder / "gap.lvl";
    KRVFile file(KRVString(level.c_str()), false, false);
    file.set_string_value("Name", "gap");
    const fs::path path = level / "1.drw";
    auto* image = new AlignedImage(grey, true, test_alignment(100));
    RefDrawing drawing(&image, new KRVFile(KRVString(path.c_str()), false, false), nullptr,
                       nullptr);
    drawing.set_name("gap 1");
    drawing.set_dirty(true);
    if (!drawing.save()) {
        return std::string();
    }
    KRVFileReferenceList refs;
    refs.add(KRVFileReference(file, KRVFile(KRVString(path.c_str()), false, false), "Drawings"));
    file.set_reference_list_value("Drawings", refs);
    return file.save_kvd() ? level.string() : std::string();
}

class GapFixZoomedOut : public ::testing::Test, protected PaintingView {
  protected:
    void SetUp() override {
        app_fixtures::ensure_qt();
        ASSERT_TRUE(harness.start(app));
    }
    // Opens the level of one drawing of grey and shows it at half size.
    void open(KRVPixmap* grey) {
        const std::string level = write_gap_level(fs::path(scratch.path()), grey);
        ASSERT_FALSE(level.empty());
        ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
        app_fixtures::settle(harness);
        ASSERT_NE(canvas()->inq_displaydraw(), nullptr);
        ASSERT_NO_FATAL_FAILURE(zoom_to("50%"));
        ASSERT_NEAR(canvas()->inq_zoom_factor(), 0.5, 1e-6);
    }
    void TearDown() override {
        harness.ui().queue_alert_answer(0);  // the level changed: don't save
        EXPECT_TRUE(app.about_to_terminate());
        app.terminated();
    }
    // The zoom box's entry, picked as a painter picks it.
    void zoom_to(const char* entry) {
        auto* box = ZtDrawWindow::inq_curr_window()->inq_bar()->findChild<QComboBox*>(
            QString::number(ZtDrawWindowBar::zoom_box_id));
        ASSERT_NE(box, nullptr);
        const int target = box->findText(entry);
        ASSERT_GE(target, 0);
        box->setFocus();
        auto press = [box](Qt::Key key) {
            QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(box, &event);
        };
        // An entry already current is picked again by moving off and back.
        if (box->currentIndex() == target) {
            press(target + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up);
        }
        // Up and Down pick the entries one by one, as in the box.
        while (box->currentIndex() != target) {
            const int before = box->currentIndex();
            press(before < target ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_NE(box->currentIndex(), before);
        }
        app_fixtures::settle(harness);
    }
    // The line region at drawing pixel p (65535 for none).
    static int line_region(const IntVector2& p) {
        DisplayDraw* dd = canvas()->inq_displaydraw();
        const Drawing* d = dd->inq_draw4read();
        std::unique_ptr<RegionLyrROInterface> lines = d->new_region_lyr_interface4read(1);
        const int r = lines ? lines->region_at(p) : 65535;
        dd->finished_with_draw(&d);
        return r;
    }
    static QColor shown_at(const IntVector2& p) {
        const QImage picture = view()->viewport()->grab().toImage();
        return picture.pixelColor(view()->canvas2widget(at(p)).toPoint());
    }
    static int unpainted() {
        return std::stoi(ZtDrawWindow::inq_curr_window()->inq_status_unfilled().toStdString());
    }
    static std::string status() {
        return ZtDrawWindow::inq_curr_window()->inq_status_message().toStdString();
    }
    // A drag through the drawing pixels, as a hand moves: press at the
    // first, a move to each next one, release at the last.
    void drag_through(const std::vector<IntVector2>& pixels) {
        harness.press(view(), at(pixels.front()));
        for (size_t i = 1; i < pixels.size(); ++i) {
            harness.move_to(view(), at(pixels[i]));
        }
        harness.release(view(), at(pixels.back()));
        app_fixtures::settle(harness);
    }
    // The drawing as File > Save Document as TIFFs writes it: RGBA rows,
    // the drawing's bottom row last.
    std::vector<unsigned char> exported(int* width, int* height) {
        const fs::path seq = fs::path(scratch.path()) / "gap.seq";
        harness.ui().queue_save_answer(KRVString(seq.c_str()));
        EXPECT_TRUE(harness.choose_menu_item(PigmoraCommandTable::id_save_document_tiffs));
        const std::string first = (seq / "gap_1").string();
        ImageFileInfo info;
        std::string message;
        ImageFileAccess::invalidate(first);
        EXPECT_TRUE(ImageFileAccess::open_image(first, info, message)) << message;
        std::vector<unsigned char> pixels(static_cast<size_t>(info.width * info.height * 4));
        EXPECT_TRUE(ImageFileAccess::read_pixels(first, 0, 0, 0, info.width, info.height, 4, 8,
                                                 pixels.data(), info.width * 4, message))
            << message;
        *width = info.width;
        *height = info.height;
        return pixels;
    }

    // The walk-through's page with the gap (under column gap_x), at half
    // size: a drag through the lower arc's middle from column from_x to
    // column to_x closes the gap (the lower area becomes a region of its
    // own, Unpainted one more) with a line as thick as the outline in every
    // column of the gap, on screen and in the export. Then Ink, clicked on
    // the lower arc away from the gap, inks the lower arc up to where the
    // other lines meet it, across the closed gap (to column past_x at
    // least), and not the stripe or the upper arc.
    void close_gap_then_ink(int from_x, int to_x, int gap_x = 200, int past_x = 240) {
        ASSERT_NO_FATAL_FAILURE(open(page_pixmap(true, gap_x)));
        const int regions = unpainted();
        ASSERT_TRUE(toolkit()->activate_tool(ZtDrawToolkit::gap_fix));
        std::vector<IntVector2> hand;
        for (int x = from_x; x < to_x; x += 5) {
            hand.push_back(lower_arc(x));
        }
        hand.push_back(lower_arc(to_x));
        drag_through(hand);
        EXPECT_EQ(status(), "Gap Fix closed 1 gap");
        EXPECT_EQ(unpainted(), regions + 1) << "the lower area is a region of its own";

        // On screen the gap shows the line (at half size one screen pixel
        // of two drawing rows), and nothing stands out of it: the paper is
        // light three rows off the line, or further where the outline drawn
        // whole slants nearer than that (its own soft edge shows there).
        auto near_the_outline = [](const IntVector2& p) {
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    if (on_whole_page(p.x + dx, p.y + dy)) {
                        return true;
                    }
                }
            }
            return false;
        };
        for (int x = gap_x - 5; x <= gap_x + 5; ++x) {
            int lo = lower_arc(x).y, hi = lo;
            while (on_whole_page(x, lo - 1)) {
                --lo;
            }
            while (on_whole_page(x, hi + 1)) {
                ++hi;
            }
            int darkest = 255;
            for (int y = lo; y <= hi; ++y) {
                darkest = std::min(darkest, shown_at(IntVector2(x, y)).lightness());
            }
            EXPECT_LT(darkest, 128) << "x " << x;
            IntVector2 below(x, lo - 3), above(x, hi + 3);
            while (near_the_outline(below)) {
                --below.y;
            }
            while (near_the_outline(above)) {
                ++above.y;
            }
            EXPECT_GT(shown_at(below).lightness(), 200) << "x " << x << " y " << below.y;
            EXPECT_GT(shown_at(above).lightness(), 200) << "x " << x << " y " << above.y;
        }
        // In the export each column of the gap is as dark as the outline
        // drawn whole there, give or take a pixel of its curve.
        int w = 0, h = 0;
        const std::vector<unsigned char> image = exported(&w, &h);
        ASSERT_EQ(w, 400);
        ASSERT_EQ(h, 300);
        for (int x = gap_x - 5; x <= gap_x + 5; ++x) {
            int dark = 0, whole = 0;
            for (int y = 60; y < 110; ++y) {
                const unsigned char* px = &image[static_cast<size_t>(((299 - y) * w + x) * 4)];
                dark += px[3] == 255 && px[0] + px[1] + px[2] < 3 * 128;
                whole += on_whole_page(x, y);
            }
            EXPECT_NEAR(dark, whole, 1) << "x " << x;
        }

        // Ink with Clear: an inked line shows the paper under it.
        CurrLColManager::inq_sysmanager()->set_currlcol(SysTempCol::inq_system_colour(1));
        ASSERT_TRUE(toolkit()->activate_tool(ZtDrawToolkit::ink));
        harness.move_to(view(), at(lower_arc(165)));
        app_fixtures::settle(harness);
        harness.click(view(), at(lower_arc(165)));
        app_fixtures::settle(harness);
        EXPECT_GT(shown_at(lower_arc(165)).lightness(), 200) << "the arc clicked";
        EXPECT_GT(shown_at(lower_arc(gap_x)).lightness(), 200) << "the closed gap";
        EXPECT_GT(shown_at(lower_arc(past_x)).lightness(), 200) << "the arc past the gap";
        EXPECT_LT(shown_at(line_middle(200, 120, 170)).lightness(), 128) << "the stripe";
        EXPECT_LT(shown_at(line_middle(200, 180, 299)).lightness(), 128) << "the upper arc";
        EXPECT_LT(shown_at(line_middle(120, 160, 299)).lightness(), 128)
            << "the upper arc at its left";
    }

    // A short straight drag across the gap of the straight pencil line at
    // the angle given: the closing carries as much ink as as long a piece
    // of the line beside it, its soft edges included, in the drawing and in
    // the frame Save Document as TIFFs renders.
    void close_pencil_gap(double degrees) {
        ASSERT_NO_FATAL_FAILURE(open(pencil::pixmap(degrees)));
        ASSERT_TRUE(toolkit()->activate_tool(ZtDrawToolkit::gap_fix));
        drag_through({pencil::on_line(-14, degrees), pencil::on_line(0, degrees),
                      pencil::on_line(14, degrees)});
        EXPECT_EQ(status(), "Gap Fix closed 1 gap");

        // The ink (255 - grey, or the darkness rendered over white) within
        // 6 pixels of the line, over the gap and over as long a piece of the
        // line away from it.
        struct Ink {
            long gap = 0;
            long beside = 0;
        };
        const auto measure = [&](const std::function<int(int, int)>& darkness) {
            Ink ink;
            for (int y = 0; y < pencil::height; ++y) {
                for (int x = 0; x < pencil::width; ++x) {
                    const pencil::Place p = pencil::place(x, y, degrees);
                    if (std::abs(p.across) >= 6) {
                        continue;
                    }
                    if (p.along >= -6 && p.along < 6) {
                        ink.gap += darkness(x, y);
                    } else if (p.along >= -30 && p.along < -18) {
                        ink.beside += darkness(x, y);
                    }
                }
            }
            return ink;
        };
        {
            DisplayDraw* dd = canvas()->inq_displaydraw();
            const Drawing* d = dd->inq_draw4read();
            const KRVPixmap* grey = d->inq_grey_pixmap();
            const Ink ink = measure(
                [&](int x, int y) { return 255 - grey->inq_row_RO(pencil::height - 1 - y)[x]; });
            dd->finished_with_draw(&d);
            ASSERT_GT(ink.beside, 0);
            EXPECT_NEAR(static_cast<double>(ink.gap) / ink.beside, 1.0, 0.05)
                << "in the drawing: " << ink.gap << " of " << ink.beside;
        }
        int w = 0, h = 0;
        const std::vector<unsigned char> image = exported(&w, &h);
        ASSERT_EQ(w, pencil::width);
        ASSERT_EQ(h, pencil::height);
        const Ink ink = measure([&](int x, int y) {
            // Premultiplied, shown over white paper.
            const unsigned char* px = &image[static_cast<size_t>(((h - 1 - y) * w + x) * 4)];
            const int shown = 255 - px[3] + (px[0] + px[1] + px[2]) / 3;
            return 255 - std::min(255, shown);
        });
        ASSERT_GT(ink.beside, 0);
        EXPECT_NEAR(static_cast<double>(ink.gap) / ink.beside, 1.0, 0.05)
            << "in the frame: " << ink.gap << " of " << ink.beside;
    }

    KRVAppTestHarness harness;
    app_fixtures::PlainApp app;
    ScratchFolder scratch;
};

}  // namespace

// It once carried three quarters of the line's ink: the line's middle
// alone, a notch along each side.
TEST_F(GapFixZoomedOut, AStraightPencilLinesGapClosesWithAsMuchInkAsTheLine) {
    close_pencil_gap(0);
}

TEST_F(GapFixZoomedOut, AnUprightPencilLinesGapClosesWithAsMuchInkAsTheLine) {
    close_pencil_gap(90);
}

TEST_F(GapFixZoomedOut, ASlantingPencilLinesGapClosesWithAsMuchInkAsTheLine) {
    close_pencil_gap(25);
}

// Straight drags along the box's bottom edge at half size, from the line on
// one side of the gap to the line on the other, close it whatever their
// length (the search is in drawing pixels); Edit > Undo opens it again,
// and the status line then no longer says it is closed.
TEST_F(GapFixZoomedOut, AStraightDragAlongTheOutlineAtHalfSizeClosesTheGapWhateverItsLength) {
    ASSERT_NO_FATAL_FAILURE(open(make_grey_pixmap(140, 90, outline)));
    // The middle of the gap, on the bottom edge's top row, where the drag
    // leaves the line.
    const IntVector2 in_gap(55, 12);
    EXPECT_GT(shown_at(in_gap).lightness(), 200) << "the gap shows paper";
    EXPECT_EQ(line_region(in_gap), 65535);
    ASSERT_TRUE(toolkit()->activate_tool(ZtDrawToolkit::gap_fix));
    struct Case {
        const char* what;
        IntVector2 from;
        IntVector2 to;
    };
    const Case cases[] = {
        // By the gap the drag runs a pixel or two above the line (a screen
        // pixel is two drawing pixels here).
        {"drifting up off the line", {30, 12}, {80, 15}},
        {"short, across the gap", {46, 11}, {64, 11}},
        {"from corner to corner, over the stripe", {12, 11}, {127, 11}},
        {"backwards", {100, 10}, {20, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness.drag(view(), at(c.from), at(c.to), 0, 8);
        app_fixtures::settle(harness);
        EXPECT_EQ(status(), "Gap Fix closed 1 gap");
        EXPECT_NE(line_region(in_gap), 65535) << "the gap is closed";
        // The closed gap looks as the edge beside it, row by row.
        for (int y : {9, 10, 11, 12, 13}) {
            EXPECT_NEAR(shown_at(IntVector2(55, y)).lightness(),
                        shown_at(IntVector2(40, y)).lightness(), 8)
                << "row " << y;
        }
        ASSERT_TRUE(harness.choose_menu_item(PigmoraCommandTable::id_undo));
        app_fixtures::settle(harness);
        EXPECT_EQ(line_region(in_gap), 65535) << "undone";
        EXPECT_EQ(status(), "") << "the undone fix is claimed no more";
    }
}

// As the walk-through dragged: along the lower arc from 39 pixels before
// the gap to 36 past it, on the line all the way, so the straight segment
// between the ends runs inside the curve.
TEST_F(GapFixZoomedOut, ADragAlongTheCurvedArcWellPastTheGapClosesItAsThickAsTheLine) {
    close_gap_then_ink(161, 236);
}

TEST_F(GapFixZoomedOut, AShortStrokeAcrossTheGapOfTheCurvedArcClosesItAsThickAsTheLine) {
    close_gap_then_ink(190, 210);
}

// Where the arc slants, the gap's ends cross the line at a slant, and the
// line runs another way at each end: the closing is as thick as the line
// up to both ends (it was once pinched to half the line there).
TEST_F(GapFixZoomedOut, ADragAlongTheArcAcrossASlantingGapClosesItAsThickAsTheLine) {
    close_gap_then_ink(225, 275, 250, 270);
}
