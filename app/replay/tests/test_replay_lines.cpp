// Lines the replay panel draws on its frames: the clipped integer walk and
// the camera's corner marks.

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "app/replay/ReplayPanel_PBC.h"
#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/Matrix44.h"
#include "platform/krvlib/Vector2.h"
#include "platform/rasterkit/KRVPixmap.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;  // (x, row from the top)

Pixels marked(const KRVPixmap& image) {
    Pixels set;
    for (int y = 0; y < image.inq_height(); ++y) {
        for (int x = 0; x < image.inq_width(); ++x) {
            if (image.get_pixel(x, y).inq_red() > 0.5) {
                set.insert({x, y});
            }
        }
    }
    return set;
}

KRVPixmap blank(int w, int h) {
    KRVPixmap image(w, h, kPixTypeRGBA8);
    image.set_colour(KRVColour(0, 0, 0, 1));
    return image;
}

const KRVColour kRed(1, 0, 0, 1);

}  // namespace

TEST(ReplayLines, TheWalkIsClippedRoundedAndLeavesItsLastPixel) {
    struct Case {
        const char* what;
        Vector2 p, q;
        Pixels expected;
    };
    // 10 x 4 image: image y 4 is row 0.
    const Case cases[] = {
        {"across a row, the far end left", Vector2(1, 3), Vector2(4, 3), {{1, 1}, {2, 1}, {3, 1}}},
        {"a diagonal", Vector2(0, 4), Vector2(3, 1), {{0, 0}, {1, 1}, {2, 2}}},
        {"ends rounded to whole pixels", Vector2(0.6, 2.4), Vector2(2.4, 2.4), {{1, 2}}},
        {"clipped at the left edge", Vector2(-5, 3), Vector2(2, 3), {{0, 1}, {1, 1}}},
        {"both ends beyond the right edge", Vector2(12, 1), Vector2(15, 3), {}},
        {"both ends above", Vector2(1, 9), Vector2(8, 6), {}},
        {"a point draws nothing", Vector2(2, 2), Vector2(2, 2), {}},
        {"beyond two edges but crossing",
         Vector2(-2, 6),
         Vector2(4, 0),
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    };
    for (const Case& c : cases) {
        KRVPixmap image = blank(10, 4);
        ReplayPanel_PBC::draw_line_on_image(&image, c.p, c.q, kRed);
        EXPECT_EQ(marked(image), c.expected) << c.what;
    }
    ReplayPanel_PBC::draw_line_on_image(nullptr, Vector2(0, 0), Vector2(3, 3), kRed);
}

TEST(ReplayLines, CameraCornersMarkAThirdOfEachEdge) {
    KRVPixmap image = blank(40, 40);
    // Camera units map one to one onto image units: a 30 x 30 frame from
    // (5, 5) to (35, 35), y upward.
    ReplayPanel_PBC::draw_camera_corners(&image, KRVRectangle(Vector2(5, 5), Vector2(35, 35)),
                                         Matrix44(), kRed);
    const Pixels set = marked(image);
    // Each edge is marked 0.3333 of its 30 units from both its ends (about
    // ten pixels each) and left bare in the middle.
    auto at = [&](double x, double y) {
        return set.count({static_cast<int>(x), 40 - static_cast<int>(y)}) == 1;
    };
    EXPECT_TRUE(at(5, 35));    // top-left corner
    EXPECT_TRUE(at(12, 35));   // along the top from it
    EXPECT_FALSE(at(20, 35));  // the middle of the top edge
    EXPECT_TRUE(at(28, 35));   // near the top-right corner
    EXPECT_TRUE(at(5, 28));    // down the left edge
    EXPECT_FALSE(at(5, 20));
    EXPECT_FALSE(at(20, 20));  // nothing inside
    EXPECT_GT(set.size(), 70u);
    EXPECT_LT(set.size(), 90u);
}
