// Trace Sample: the width measured across a scanned line, the window it
// keeps to, the clicks it ignores, and the tool through the canvas.
#include <gtest/gtest.h>

#include <functional>

#include "platform/rasterkit/KRVPixmap.h"
#include "zteditdrawui/tools/TraceSampler.h"
#include "zteditdrawui/tools/TracedLineQualityWin_PBC.h"
#include "zteditdrawui/tools/ZtTraceSampleTool.h"
#include "zteditdrawui/tools/tests/ToolFixtures.h"

namespace {

// A w x h pixmap (rows from the top), black where ink(col, row).
KRVPixmap pixmap_of(int w, int h, const std::function<bool(int, int)>& ink) {
    KRVPixmap p(w, h, kPixTypeGrey8);
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            p.inq_row(r)[c] = ink(c, r) ? 0 : 255;
        }
    }
    return p;
}

// The sampler's answer for a click at s: the width, or -1 when it fails.
int sample(const KRVPixmap& p, const IntVector2& s) {
    const auto t = TraceSampler::find_line_pixel(p, false, s);
    if (!t) {
        return -1;
    }
    TraceSampler sampler;
    return sampler.sample_width(p, *t, s) ? sampler.inq_width() : -1;
}

}  // namespace

TEST(TraceSampler, MeasuresBarsAcrossAndRefusesThinOnes) {
    struct Case {
        const char* what;
        int bar_width;
        IntVector2 click;
        int want;
    };
    const Case cases[] = {
        {"9-wide bar, click inside", 9, {52, 50}, 9},
        {"9-wide bar, click left of it", 9, {40, 50}, 9},
        {"5-wide bar", 5, {51, 50}, 5},
        {"3-wide bar", 3, {51, 50}, -1},
        {"1-wide bar", 1, {50, 50}, -1},
        {"more than 19 pixels away", 9, {20, 50}, -1},
    };
    for (const Case& c : cases) {
        const KRVPixmap p =
            pixmap_of(100, 100, [&](int x, int) { return x >= 50 && x < 50 + c.bar_width; });
        EXPECT_EQ(sample(p, c.click), c.want) << c.what;
    }
}

TEST(TraceSampler, MeasuresAcrossWhateverTheLinesDirection) {
    struct Case {
        const char* what;
        std::function<bool(int, int)> ink;
        IntVector2 click;
        int want;
    };
    const Case cases[] = {
        {"horizontal 9", [](int, int y) { return y >= 50 && y < 59; }, {40, 52}, 9},
        {"horizontal 6, click below", [](int, int y) { return y >= 50 && y < 56; }, {40, 60}, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sample(pixmap_of(100, 100, c.ink), c.click), c.want) << c.what;
    }
}

TEST(TraceSampler, ClicksAtThePixmapsCornersAndEdgesStayInside) {
    // Ink along every edge and filling the corners: the walk reaches the
    // pixmap's border, where neighbours beyond read as white.
    const KRVPixmap frame =
        pixmap_of(30, 20, [](int x, int y) { return x < 6 || y < 6 || x >= 24 || y >= 14; });
    const KRVPixmap blank = pixmap_of(30, 20, [](int, int) { return false; });
    const IntVector2 corners[] = {{0, 0},  {29, 0}, {0, 19}, {29, 19},
                                  {15, 0}, {0, 10}, {-1, 5}, {30, 19}};
    for (const IntVector2& c : corners) {
        const int w = sample(frame, c);
        EXPECT_TRUE(w == -1 || (w >= 4 && w <= 30)) << c.x << "," << c.y << " gave " << w;
        EXPECT_EQ(sample(blank, c), -1);
    }
    EXPECT_EQ(sample(pixmap_of(1, 1, [](int, int) { return true; }), {0, 0}), -1);
}

TEST(TraceSampler, TheMostFrequentWidthWinsTheFirstOnATie) {
    struct Case {
        std::vector<int> values;
        int want;
    };
    const Case cases[] = {
        {{}, 0}, {{7}, 7}, {{5, 6, 6, 5, 6}, 6}, {{5, 6, 6, 5}, 5}, {{9, 8, 8}, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TraceSampler::most_frequent(c.values), c.want);
    }
}

class TraceSampleTool : public CanvasStoreTest {};

TEST_F(TraceSampleTool, AClickOnABarSetsTheWidthAndSmoothness) {
    ToolStage<ZtDrawToolkit> stage;
    stage.show(80, 60, [](int x, int) { return x >= 30 && x < 39; });
    TracedLineQualityWin_PBC window;
    window.set_line_width(3);
    window.set_smoothness(26);
    ASSERT_TRUE(stage.toolkit.activate_tool(ZtDrawToolkit::trace_sample));
    struct Case {
        IntVector2 px;
        int want_width;
        float want_smoothness;
    };
    const Case cases[] = {
        {{5, 30}, 3, 26.0f},  // far from the bar: nothing
        {{33, 30}, 9, 0.0f},  // on the bar
    };
    for (const Case& c : cases) {
        stage.stroke({stage.pixel_screen(c.px.x, c.px.y)});
        EXPECT_EQ(window.inq_line_width(), c.want_width) << c.px.x;
        EXPECT_EQ(window.inq_smoothness(), c.want_smoothness) << c.px.x;
    }
}
