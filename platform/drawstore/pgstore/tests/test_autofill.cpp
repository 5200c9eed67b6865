// Autofill: registration through both alignments, matching by overlap,
// distance and area, colours through templates, and the one undo step.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/drawstore/pgstore/Autofill.h"
#include "platform/drawstore/pgstore/DrawingLender.h"
#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/krvlib/ChangeMngr.h"

namespace {

using LineFn = std::function<bool(int, int)>;

// The picture: 3 x 2 cells of 100 field units with a border, drawn at k
// pixels per field unit (dpi 60 k), so the same picture can be made at
// several resolutions. Six paint regions.
constexpr int kCellField = 100;
int grid_w(int k) {
    return 3 * kCellField * k;
}
int grid_h(int k) {
    return 2 * kCellField * k;
}
LineFn grid(int k) {
    return [k](int x, int y) {
        return x == 0 || y == 0 || x == grid_w(k) - 1 || y == grid_h(k) - 1 ||
               x % (kCellField * k) == 0 || y % (kCellField * k) == 0;
    };
}

const Vector2 kOrigin(-150, -100);

std::unique_ptr<RefDrawing> make_aligned(int w, int h, const LineFn& line, double dpi,
                                         const Vector2& origin, double rotation, ChangeMngr* undo) {
    auto* image = new AlignedImage(make_grey_pixmap(w, h, line), true,
                                   BitmapAlignment(dpi, origin, "Cells", rotation, 0, 0));
    return std::make_unique<RefDrawing>(&image, nullptr, undo, nullptr);
}

std::unique_ptr<RefDrawing> make_grid(int k, ChangeMngr* undo = nullptr) {
    return make_aligned(grid_w(k), grid_h(k), grid(k), 60.0 * k, kOrigin, 0, undo);
}

void move_alignment(Drawing* d, double dx, double dy) {
    BitmapAlignment a = d->inq_align_info();
    a.set_fc_origin(Vector2(a.inq_fc_origin().x + dx, a.inq_fc_origin().y + dy));
    d->inq_info4readwrite()->set_alignment(a);
}

std::vector<zt_region> paint_regions(const Drawing& d) {
    return d.inq_layers()->inq_layer(0)->inq_regions();
}

TemplateColour colour_at(const Drawing& d, int x, int y) {
    return d.new_region_lyr_interface4read(0)->colour_at(IntVector2(x, y));
}

// A colour model of six paint colours (indices 10-15) that source drawings
// are painted with; "other" makes a target's template indices differ from
// the source's, so colours must pass through the templates.
struct Models {
    PalTemplate model{nullptr, nullptr};
    PalTemplate other{nullptr, nullptr};
    PalTemplate foreign{nullptr, nullptr};
    Models() {
        for (int i = 10; i < 16; ++i) {
            model.add_lcol_info_no_undo(
                PalLColInfo(static_cast<uint8_t>(i), "Paint", VisAttAbility(true, false)));
        }
        other.add_lcol_info_no_undo(PalLColInfo(10, "Other", VisAttAbility(true, false)));
        foreign.add_lcol_info_no_undo(PalLColInfo(10, "Foreign", VisAttAbility(true, false)));
    }
    // The source knows the model at index 2, the target at index 3.
    void attach(Drawing* src, Drawing* target) {
        src->inq_templates_used4readwrite()->add(&model);
        target->inq_templates_used4readwrite()->add(&other);
        target->inq_templates_used4readwrite()->add(&model);
    }
    // Paints source region r with model colour 10 + r.
    void paint(Drawing* src) {
        DrawRegionLColourMap m(src->inq_templates_used());
        for (zt_region r : paint_regions(*src)) {
            m.create_specific_region(r, IntRect(),
                                     TemplateColour(&model, static_cast<uint8_t>(10 + r)));
        }
        ASSERT_TRUE(src->fill(0, m));
    }
};

// The cell centres of the picture, in source pixels at k = 2.
std::vector<IntVector2> cell_centres(int k) {
    std::vector<IntVector2> c;
    for (int cy = 0; cy < 2; ++cy) {
        for (int cx = 0; cx < 3; ++cx) {
            c.emplace_back((cx * kCellField + kCellField / 2) * k,
                           (cy * kCellField + kCellField / 2) * k);
        }
    }
    return c;
}

TEST(Autofill, FillsEveryRegionOfACopyAsOneStep) {
    Models models;
    ChangeMngr mngr(20);
    auto src = make_grid(2);
    auto target = make_grid(2, &mngr);
    ASSERT_EQ(paint_regions(*target).size(), 6u);
    models.attach(src.get(), target.get());
    models.paint(src.get());

    EXPECT_EQ(Autofill::autofill(target.get(), src.get(), 30.0, 40.0), 6);
    EXPECT_EQ(target->inq_number_of_unfilled_regions(), 0);
    for (const IntVector2& c : cell_centres(2)) {
        EXPECT_EQ(colour_at(*target, c.x, c.y), colour_at(*src, c.x, c.y)) << c.x << "," << c.y;
        EXPECT_EQ(colour_at(*target, c.x, c.y).inq_template(), &models.model);
    }
    // One step, "Autofill", that puts every region back.
    EXPECT_EQ(mngr.inq_undo_menu_text(), "Undo Autofill");
    ASSERT_TRUE(mngr.undo());
    EXPECT_EQ(target->inq_number_of_unfilled_regions(), 6);
    EXPECT_FALSE(mngr.can_undo(nullptr));

    // Painted regions are left alone: nothing is left to fill, no step.
    ASSERT_TRUE(mngr.redo());
    EXPECT_EQ(Autofill::autofill(target.get(), src.get(), 30.0, 40.0), 0);
    EXPECT_FALSE(mngr.end_update("probe"));
    EXPECT_EQ(mngr.inq_undo_menu_text(), "Undo Autofill");
}

TEST(Autofill, MatchesWithinTheDistanceOfTheMovedAlignment) {
    const struct {
        double dx, dy;
        int filled;
    } cases[] = {
        {20, 0, 6},   // 20 field units: each cell still overlaps its own most
        {0, -20, 6},  //
        {14, 14, 6},  // about 19.8 units
        {40, 0, 0},   // its own is too far, the neighbour too
        {0, 40, 0},   //
        {25, 25, 0},  // about 35.4 units
    };
    Models models;
    for (const auto& c : cases) {
        auto src = make_grid(2);
        auto target = make_grid(2);
        models.attach(src.get(), target.get());
        models.paint(src.get());
        move_alignment(target.get(), c.dx, c.dy);
        EXPECT_EQ(Autofill::autofill(target.get(), src.get(), 30.0, 40.0), c.filled)
            << c.dx << "," << c.dy;
    }
}

TEST(Autofill, RefusesAreasTooDifferent) {
    // The target's bottom-left cell is cut by a vertical line at cut (in
    // field units from the cell's left edge).
    const struct {
        int cut;
        double max_pct;
        int filled;
    } cases[] = {
        {50, 40.0, 5},  // halves differ by about 50 %: both refused
        {50, 55.0, 7},  // allowed more, both halves match
        {70, 40.0, 6},  // the larger piece differs by about 30 %; the smaller is too far
    };
    Models models;
    for (const auto& c : cases) {
        const int k = 2;
        auto src = make_grid(k);
        const LineFn base = grid(k);
        auto target = make_aligned(
            grid_w(k), grid_h(k),
            [&](int x, int y) { return base(x, y) || (x == c.cut * k && y < kCellField * k); },
            60.0 * k, kOrigin, 0, nullptr);
        ASSERT_EQ(paint_regions(*target).size(), 7u);
        models.attach(src.get(), target.get());
        models.paint(src.get());
        EXPECT_EQ(Autofill::autofill(target.get(), src.get(), 30.0, c.max_pct), c.filled)
            << c.cut << " " << c.max_pct;
    }
}

TEST(Autofill, ScalesAreasByTheDpiRatio) {
    // The same picture at 120 dpi (source) and 60 dpi (target): a cell has a
    // quarter of the pixels in the target.
    Models models;
    auto src = make_grid(2);
    auto target = make_grid(1);
    models.attach(src.get(), target.get());
    models.paint(src.get());
    EXPECT_EQ(Autofill::autofill(target.get(), src.get(), 30.0, 40.0), 6);
    for (const IntVector2& c : cell_centres(1)) {
        EXPECT_EQ(colour_at(*target, c.x, c.y), colour_at(*src, 2 * c.x, 2 * c.y));
    }
}

TEST(Autofill, RegistersTargetsTurnedAboutTheirOrigin) {
    // The target is the source's picture turned with its alignment by whole
    // quarter turns about the target's origin, placed so that its content
    // lies where the source's does. source(u, v) is target(x, y).
    const int k = 2, w = grid_w(k), h = grid_h(k);
    const double fw = static_cast<double>(w) / k, fh = static_cast<double>(h) / k;
    const LineFn src_line = grid(k);
    struct Turn {
        double degrees;
        int tw, th;
        Vector2 origin;
        std::function<IntVector2(int u, int v)> to_target;
    };
    const std::function<IntVector2(int, int)> quarter = [&](int u, int v) {
        return IntVector2(v, w - 1 - u);
    };
    const Turn turns[] = {
        {90, h, w, kOrigin + Vector2(fw, 0), quarter},
        {450, h, w, kOrigin + Vector2(fw, 0), quarter},
        {-270, h, w, kOrigin + Vector2(fw, 0), quarter},
        {90.000001, h, w, kOrigin + Vector2(fw, 0), quarter},  // no longer a whole turn
        {180, w, h, kOrigin + Vector2(fw, fh),
         [&](int u, int v) { return IntVector2(w - 1 - u, h - 1 - v); }},
        {270, h, w, kOrigin + Vector2(0, fh),
         [&](int u, int v) { return IntVector2(h - 1 - v, u); }},
    };
    Models models;
    for (const Turn& t : turns) {
        // Target pixel (x, y) shows source pixel (u, v) with to_target(u, v)
        // = (x, y); built by looking each target pixel up.
        std::vector<char> px(static_cast<size_t>(t.tw) * t.th, 0);
        for (int v = 0; v < h; ++v) {
            for (int u = 0; u < w; ++u) {
                const IntVector2 p = t.to_target(u, v);
                ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.x < t.tw && p.y < t.th);
                px[static_cast<size_t>(p.y) * t.tw + p.x] = src_line(u, v) ? 1 : 0;
            }
        }
        auto target = make_aligned(
            t.tw, t.th, [&](int x, int y) { return px[static_cast<size_t>(y) * t.tw + x] != 0; },
            60.0 * k, t.origin, t.degrees, nullptr);
        auto src = make_grid(k);
        models.attach(src.get(), target.get());
        models.paint(src.get());
        EXPECT_EQ(Autofill::autofill(target.get(), src.get(), 30.0, 40.0), 6) << t.degrees;
        for (const IntVector2& c : cell_centres(k)) {
            const IntVector2 p = t.to_target(c.x, c.y);
            EXPECT_EQ(colour_at(*target, p.x, p.y), colour_at(*src, c.x, c.y)) << t.degrees;
        }
    }
}

TEST(Autofill, LeavesRegionsWhoseColourTheTargetCannotHold) {
    Models models;
    ChangeMngr mngr(20);
    auto src = make_grid(2);
    auto target = make_grid(2, &mngr);
    models.attach(src.get(), target.get());
    models.paint(src.get());
    // Region 1 of the source gets a colour of a template only it knows;
    // region 2 one the painting skips (clear).
    src->inq_templates_used4readwrite()->add(&models.foreign);
    DrawRegionLColourMap m(src->inq_templates_used());
    m.create_specific_region(1, IntRect(), TemplateColour(&models.foreign, 10));
    m.create_specific_region(2, IntRect(), ZT_LCOLOUR_CLEAR);
    ASSERT_TRUE(src->fill(0, m));

    EXPECT_EQ(Autofill::autofill(target.get(), src.get(), 30.0, 40.0), 4);
    const RegionLayer* paint = target->inq_layers()->inq_layer(0);
    EXPECT_EQ(paint->inq_entry(1)->colour, ZT_LCOLOUR_UNPAINTED);
    EXPECT_EQ(paint->inq_entry(2)->colour, ZT_LCOLOUR_UNPAINTED);
    EXPECT_EQ(target->inq_number_of_unfilled_regions(), 2);
    EXPECT_EQ(mngr.inq_undo_menu_text(), "Undo Autofill");
}

TEST(Autofill, TakesTheLargestOverlapAmongRegionsNearEnough) {
    // One 100-unit cell. The source holds a small box S2 (x, y 30-50 px)
    // inside the cell's region S1; the target holds a larger box R (20-60 px)
    // around the same centre. R overlaps S1 most, but S1's centroid lies
    // about 42 units from R's and S2's on it.
    const int k = 2, side = kCellField * k;
    auto boxed = [side](int lo, int hi) {
        return [side, lo, hi](int x, int y) {
            const bool border = x == 0 || y == 0 || x == side - 1 || y == side - 1;
            const bool in_x = x >= lo && x <= hi, in_y = y >= lo && y <= hi;
            return border || (in_x && in_y && (x == lo || x == hi || y == lo || y == hi));
        };
    };
    const struct {
        double max_distance;
        zt_region expected;  // the source region whose colour R takes
    } cases[] = {
        {1000.0, 0},  // both qualify: the larger overlap wins
        {30.0, 1},    // S1 is too far
    };
    Models models;
    for (const auto& c : cases) {
        auto src = make_aligned(side, side, boxed(30, 50), 60.0 * k, kOrigin, 0, nullptr);
        auto target = make_aligned(side, side, boxed(20, 60), 60.0 * k, kOrigin, 0, nullptr);
        ASSERT_EQ(paint_regions(*src).size(), 2u);
        ASSERT_EQ(paint_regions(*target).size(), 2u);
        models.attach(src.get(), target.get());
        models.paint(src.get());
        EXPECT_EQ(Autofill::autofill(target.get(), src.get(), c.max_distance, 1000.0), 2);
        const TemplateColour expected =
            src->new_region_lyr_interface4read(0)->region_colour(c.expected);
        EXPECT_EQ(colour_at(*target, 40, 40), expected) << c.max_distance;
        EXPECT_EQ(colour_at(*target, 150, 150), colour_at(*src, 150, 150)) << c.max_distance;
    }
}

TEST(Autofill, OverlapOutranksDistanceAndId) {
    // The source cell is cut at x 60 px into A (id 0, centroid x 30) and B
    // (id 1, centroid x 130); the target's middle region R (x 30-110 px)
    // overlaps B more, though A's centroid is nearer to R's and its id lower.
    const int k = 2, side = kCellField * k;
    auto cut_at = [side](std::vector<int> cuts) {
        return [side, cuts](int x, int y) {
            if (x == 0 || y == 0 || x == side - 1 || y == side - 1) {
                return true;
            }
            for (int c : cuts) {
                if (x == c) {
                    return true;
                }
            }
            return false;
        };
    };
    Models models;
    auto src = make_aligned(side, side, cut_at({60}), 60.0 * k, kOrigin, 0, nullptr);
    auto target = make_aligned(side, side, cut_at({30, 110}), 60.0 * k, kOrigin, 0, nullptr);
    ASSERT_EQ(paint_regions(*target).size(), 3u);
    models.attach(src.get(), target.get());
    models.paint(src.get());
    EXPECT_EQ(Autofill::autofill(target.get(), src.get(), 1000.0, 1000.0), 3);
    EXPECT_EQ(colour_at(*target, 70, 100), colour_at(*src, 130, 100));
}

// Lends drawings of a test by id and counts the borrows.
class TestLender {
  public:
    TestLender() {
        DrawingLender::install(
            [this](int id) -> Drawing* {
                auto it = m_drawings.find(id);
                if (it == m_drawings.end()) {
                    return nullptr;
                }
                ++m_open;
                return it->second;
            },
            [this](int) { --m_open; });
    }
    ~TestLender() { DrawingLender::install({}, {}); }
    void add(Drawing* d) { m_drawings[d->inq_id()] = d; }
    int open() const { return m_open; }

  private:
    std::map<int, Drawing*> m_drawings;
    int m_open = 0;
};

TEST(Autofill, ByIdLooksDrawingsUpAndGivesThemBack) {
    Models models;
    ChangeMngr mngr(20);
    auto src = make_grid(2);
    auto target = make_grid(2, &mngr);
    models.attach(src.get(), target.get());
    models.paint(src.get());
    TestLender lender;
    lender.add(src.get());
    lender.add(target.get());
    EXPECT_EQ(Autofill::autofill(target->inq_id(), src->inq_id(), 30.0, 40.0), 6);
    EXPECT_EQ(lender.open(), 0);
    EXPECT_EQ(mngr.inq_undo_menu_text(), "Undo Autofill");
}

TEST(Autofill, BadInputFillsNothingAndRecordsNothing) {
    Models models;
    ChangeMngr mngr(20);
    auto src = make_grid(2, &mngr);
    auto target = make_grid(2, &mngr);
    auto unprocessed = make_grid(2, &mngr);
    unprocessed->remove_processing();
    auto locked = make_grid(2, &mngr);
    locked->set_is_editable(false);
    auto unpainted_src = make_grid(2, &mngr);
    for (Drawing* d : {target.get(), unprocessed.get(), locked.get(), unpainted_src.get()}) {
        models.attach(src.get(), d);
    }
    models.paint(src.get());
    mngr.end_update(nullptr);  // the painting of the source is not Autofill's
    auto far_dpi = make_grid(2, &mngr);
    far_dpi->inq_info4readwrite()->set_alignment(
        BitmapAlignment(0, kOrigin, "Cells", 0, 0, 0));  // no resolution
    models.attach(src.get(), far_dpi.get());

    TestLender lender;
    for (Drawing* d : {src.get(), target.get(), unprocessed.get(), locked.get(),
                       unpainted_src.get(), far_dpi.get()}) {
        lender.add(d);
    }
    const int unknown = 1 << 30;
    const struct {
        const char* what;
        std::function<int()> call;
    } cases[] = {
        {"target -1", [&] { return Autofill::autofill(-1, src->inq_id(), 30, 40); }},
        {"source -1", [&] { return Autofill::autofill(target->inq_id(), -1, 30, 40); }},
        {"unknown target", [&] { return Autofill::autofill(unknown, src->inq_id(), 30, 40); }},
        {"unknown source", [&] { return Autofill::autofill(target->inq_id(), unknown, 30, 40); }},
        {"equal ids", [&] { return Autofill::autofill(src->inq_id(), src->inq_id(), 30, 40); }},
        {"unprocessed target",
         [&] { return Autofill::autofill(unprocessed->inq_id(), src->inq_id(), 30, 40); }},
        {"unprocessed source",
         [&] { return Autofill::autofill(target->inq_id(), unprocessed->inq_id(), 30, 40); }},
        {"target not editable",
         [&] { return Autofill::autofill(locked->inq_id(), src->inq_id(), 30, 40); }},
        {"target without resolution",
         [&] { return Autofill::autofill(far_dpi->inq_id(), src->inq_id(), 30, 40); }},
        {"nothing painted in the source",
         [&] { return Autofill::autofill(target->inq_id(), unpainted_src->inq_id(), 30, 40); }},
        {"negative distance",
         [&] { return Autofill::autofill(target->inq_id(), src->inq_id(), -1, 40); }},
        {"NaN area limit",
         [&] { return Autofill::autofill(target->inq_id(), src->inq_id(), 30, std::nan("")); }},
        {"null drawings", [&] { return Autofill::autofill(nullptr, src.get(), 30, 40); }},
        {"the same drawing",
         [&] { return Autofill::autofill(target.get(), target.get(), 30, 40); }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(), 0) << c.what;
        EXPECT_FALSE(mngr.end_update("probe")) << c.what;
        EXPECT_EQ(lender.open(), 0) << c.what;
    }
    EXPECT_EQ(target->inq_number_of_unfilled_regions(), 6);
}

TEST(DrawingLender, NegativeIdsNeverReachTheLender) {
    std::vector<int> locked, unlocked;
    auto d = make_grid(1);
    DrawingLender::install(
        [&](int id) -> Drawing* {
            locked.push_back(id);
            return id == 5 ? d.get() : nullptr;
        },
        [&](int id) { unlocked.push_back(id); });
    EXPECT_EQ(DrawingLender::lock(-1), nullptr);
    DrawingLender::unlock(-1);
    EXPECT_EQ(DrawingLender::lock(5), d.get());
    DrawingLender::unlock(5);
    {
        DrawingLender::Borrow none(7);  // unknown: nothing to give back
        EXPECT_EQ(none.get(), nullptr);
        DrawingLender::Borrow five(5);
        EXPECT_EQ(five.get(), d.get());
    }
    EXPECT_EQ(locked, (std::vector<int>{5, 7, 5}));
    EXPECT_EQ(unlocked, (std::vector<int>{5, 5}));

    // Empty functions put the store back, which knows no such id.
    DrawingLender::install({}, {});
    EXPECT_EQ(DrawingLender::lock(1 << 30), nullptr);
    EXPECT_EQ(locked.size(), 3u);
}

// Without an installed lender, ids are the drawing store's: Autofill by id
// fills a drawing the store holds and gives back every borrow.
TEST(DrawingLender, TheDefaultLendsTheStoresDrawings) {
    DrawingLender::install({}, {});
    Models models;
    ChangeMngr mngr(20);
    auto src = make_grid(2);
    auto target = make_grid(2, &mngr);
    models.attach(src.get(), target.get());
    models.paint(src.get());
    Drawing* target_ptr = target.get();
    const int src_id = DrawingProvider::adopt(src.release());
    const int target_id = DrawingProvider::adopt(target.release());
    ASSERT_GE(src_id, 0);
    ASSERT_GE(target_id, 0);

    EXPECT_EQ(Autofill::autofill(target_id, src_id, 30.0, 40.0), 6);
    EXPECT_EQ(target_ptr->inq_number_of_unfilled_regions(), 0);
    EXPECT_EQ(mngr.inq_undo_menu_text(), "Undo Autofill");
    // Every borrow was given back: the last load reference unloads both.
    DrawingProvider::release_drawing_id(src_id);
    DrawingProvider::release_drawing_id(target_id);
    EXPECT_EQ(DrawingProvider::lock(src_id), nullptr);
    EXPECT_EQ(DrawingProvider::lock(target_id), nullptr);
}

}  // namespace
