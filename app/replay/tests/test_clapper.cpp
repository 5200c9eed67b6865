// The clapper board: picture size and ground, what is written where, in
// which size and colours, and sizes that give no picture.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/replay/Clapper.h"
#include "coversheet/CoverSheet.h"
#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVIdentity.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/RecordingPainter.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "scene/KRVScene.h"

namespace {

// The argument is a copy that is converted in place, so a caller's colour stays as it was. The
// tests use this to work out the colour the board should show from the plain one.
KRVColour legal(KRVColour c) {
    c.make_ntsc_legal();
    return c;
}

// The text items drawn with text, in order (each is drawn twice: the
// shadow, then the letters).
std::vector<const RecordingPainter::Item*> texts_of(const RecordingPainter& painter,
                                                    const std::string& text) {
    // Holds pointers to the painter's items, not copies, so the result is good only while the
    // painter lives and its items stay where they are.
    std::vector<const RecordingPainter::Item*> found;
    for (const RecordingPainter::Item& item : painter.inq_items()) {
        if (item.kind == RecordingPainter::Text && item.text.str() == text) {
            found.push_back(&item);
        }
    }
    return found;
}

// Checks that text is written once at (x, y) in size and first colour,
// over a shadow in the second colour.
void expect_text(const RecordingPainter& painter, const std::string& text, double x, double y,
                 double size, const KRVColour& first, const KRVColour& second) {
    SCOPED_TRACE(text);
    const auto items = texts_of(painter, text);
    // The indexing below needs both items. A text written in two places would give four items and
    // fail here as well. The assertion leaves only this helper, so the calling test goes on with
    // its next text.
    ASSERT_EQ(items.size(), 2u);
    // Item 1 is the letters, item 0 the shadow under them. The shadow is checked by colour alone;
    // its offset is left open.
    EXPECT_EQ(items[1]->at, Vector2(x, y));
    EXPECT_EQ(items[1]->colour, first);
    EXPECT_NEAR(items[1]->font.inq_size(), size, 1e-9);
    EXPECT_EQ(items[0]->colour, second);
}

// Pixels read back from a picture can differ from the exact colour by rounding, so each channel
// may be off by 1/255, one step of an 8-bit channel. Alpha is not compared.
void expect_near_colour(const KRVColour& seen, const KRVColour& want, const char* what) {
    EXPECT_NEAR(seen.inq_red(), want.inq_red(), 1.0 / 255) << what;
    EXPECT_NEAR(seen.inq_green(), want.inq_green(), 1.0 / 255) << what;
    EXPECT_NEAR(seen.inq_blue(), want.inq_blue(), 1.0 / 255) << what;
}

}  // namespace

TEST(Clapper, MakesAPictureOfTheAskedSizeOnLegalBlue) {
    KRVAppTestHarness harness;  // text needs a running application
    Clapper clapper(nullptr, 24);
    std::unique_ptr<KRVPixmap> picture(clapper.make_clapper(1000, 500));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->inq_width(), 1000);
    EXPECT_EQ(picture->inq_height(), 500);
    // The corner checks only mean something if the conversion changes the colour; otherwise plain
    // blue would pass them too.
    const KRVColour blue = legal(KRVColour(0, 0, 1));
    ASSERT_NE(blue, KRVColour(0, 0, 1));  // pure blue is not legal
    expect_near_colour(picture->get_pixel(0, 0), blue, "top left");
    expect_near_colour(picture->get_pixel(999, 499), blue, "bottom right");
    // One unit a pixel, the board centred: board point (2, -80) lies in the
    // grey gap between the two lower panels, at pixel (502, 330).
    expect_near_colour(picture->get_pixel(502, 330), KRVColour(2.0 / 3.0), "panel gap");
    // Board point (-100, -80) is inside the left panel (black).
    expect_near_colour(picture->get_pixel(400, 330), KRVColour(0.0), "left panel");
}

// Zero and negative values are tried on both sides, paired with a usable other side, so that
// checking only one of them cannot pass. The same sizes must also leave draw_clapper's painter
// without a single item.
TEST(Clapper, SizesBelowOneGiveNoPicture) {
    KRVAppTestHarness harness;
    Clapper clapper(nullptr, 1);
    const int sizes[][2] = {{0, 10}, {10, 0}, {-5, 5}, {5, -1}};
    for (const auto& size : sizes) {
        EXPECT_EQ(clapper.make_clapper(size[0], size[1]), nullptr) << size[0] << " x " << size[1];
        RecordingPainter painter;
        clapper.draw_clapper(&painter, size[0], size[1]);
        EXPECT_TRUE(painter.inq_items().empty());
    }
}

// The picture's height stands for 500 board units whatever its pixels, and the width follows from
// the proportions: 200 x 400 gives 500 * 200 / 400 = 250 units, so -125 to 125. The board is not
// shrunk to fit: its silhouette from -233 to 236 then reaches past both sides of the ground.
TEST(Clapper, TheGroundSpansTheWidthAndTheBoardStaysItsSize) {
    const struct {
        int width;
        int height;
        double left;
        double right;
    } table[] = {{500, 500, -250, 250}, {1000, 500, -500, 500}, {200, 400, -125, 125}};
    for (const auto& row : table) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
        RecordingPainter painter;
        Clapper(nullptr, 3).draw_clapper(&painter, row.width, row.height);
        const RecordingPainter::Item* ground = painter.find_first(RecordingPainter::RectFill);
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->colour, legal(KRVColour(0, 0, 1)));
        EXPECT_DOUBLE_EQ(ground->bounds.inq_min().x, row.left);
        EXPECT_DOUBLE_EQ(ground->bounds.inq_max().x, row.right);
        EXPECT_DOUBLE_EQ(ground->bounds.inq_min().y, -250);
        EXPECT_DOUBLE_EQ(ground->bounds.inq_max().y, 250);
        // The silhouette (the first path filled) is the board's own size.
        const RecordingPainter::Item* board = painter.find_first(RecordingPainter::Fill);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->colour, KRVColour(0.0));
        EXPECT_DOUBLE_EQ(board->bounds.inq_min().x, -233);
        EXPECT_DOUBLE_EQ(board->bounds.inq_max().x, 236);
        EXPECT_DOUBLE_EQ(board->bounds.inq_min().y, -211);
        EXPECT_DOUBLE_EQ(board->bounds.inq_max().y, 212);
    }
}

// Only 1 takes the singular; 0 is written with the plural. The value stands 10 units right of and
// 20 below its "Length:" label at (-206, -120), which gives (-196, -140).
TEST(Clapper, TheLengthIsWrittenInFrames) {
    const struct {
        int length;
        const char* text;
    } table[] = {{1, "1 frame"}, {0, "0 frames"}, {2, "2 frames"}, {250, "250 frames"}};
    for (const auto& row : table) {
        RecordingPainter painter;
        Clapper(nullptr, row.length).draw_clapper(&painter, 640, 480);
        expect_text(painter, row.text, -196, -140, 20, legal(KRVColour(1, 1, 0)), KRVColour(0.0));
    }
}

// Drawn without a scene, so the fixed texts must not depend on a cover sheet. The login name has
// its own offset from its label: "Output by:" is at (10, -72) and the name at (24, -92), 14 to the
// right and 20 below.
TEST(Clapper, LabelsLogoAndVersionSitWhereTheyBelong) {
    RecordingPainter painter;
    Clapper(nullptr, 12).draw_clapper(&painter, 1000, 500);
    const KRVColour teal(0, 0.5333, 0.6314);
    const KRVColour black(0.0);
    expect_text(painter, "2.0", -220, 190, 12, black, KRVColour(2.0 / 3.0));
    expect_text(painter, "celvan", -190, 171, 19, teal, legal(KRVColour(0.7137, 0.8902, 0)));
    const struct {
        const char* text;
        double x;
        double y;
    } labels[] = {{"Production:", -206, 76},   {"Prodn. Company:", -206, 32},
                  {"Head of Prodn.:", 46, 76}, {"Animator:", 46, 32},
                  {"Scene:", -206, -24},       {"Take:", -206, -72},
                  {"Length:", -206, -120},     {"File name:", 10, -24},
                  {"Output by:", 10, -72},     {"Date:", 10, -120}};
    for (const auto& label : labels) {
        expect_text(painter, label.text, label.x, label.y, 14, teal, black);
    }
    expect_text(painter, get_user_login_name().str(), 24, -92, 20, legal(KRVColour(1, 1, 0)),
                black);
}

TEST(Clapper, CoverSheetTextsFillTheirPlacesAndEmptyOnesLeaveOnlyLabels) {
    std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
    ASSERT_NE(scene, nullptr);
    const KRVColour yellow = legal(KRVColour(1, 1, 0));
    const KRVColour black(0.0);
    {
        // Nothing filled in: the values drawn are the length, the login name
        // and the date, all in yellow.
        RecordingPainter painter;
        Clapper(scene.get(), 5).draw_clapper(&painter, 800, 600);
        // Shadows are black, so counting yellow items counts a written value once although it is
        // drawn twice. Length and date make 2, and a login name makes 3.
        int yellow_texts = 0;
        for (const RecordingPainter::Item& item : painter.inq_items()) {
            if (item.kind == RecordingPainter::Text && item.colour == yellow) {
                ++yellow_texts;
            }
        }
        EXPECT_EQ(yellow_texts, get_user_login_name().is_null() ? 2 : 3);
    }
    // The index is the text's slot in the cover sheet, which does not follow the order on the
    // board: slot 1 stands above slot 0. A value sits 10 units right of and 20 below its label, so
    // "Production:" at (-206, 76) puts slot 1 at (-196, 56).
    const struct {
        int index;
        const char* text;
        double x;
        double y;
    } table[] = {{1, "Bouncing Ball", -196, 56}, {0, "North Studio", -196, 12},
                 {5, "A. Producer", 56, 56},     {6, "B. Animator", 56, 12},
                 {3, "Sc 12", -196, -44},        {4, "Take 3", -196, -92}};
    for (const auto& row : table) {
        scene->inq_cover_sheet()->set_string(KRVString(row.text), row.index);
    }
    RecordingPainter painter;
    Clapper(scene.get(), 5).draw_clapper(&painter, 800, 600);
    for (const auto& row : table) {
        expect_text(painter, row.text, row.x, row.y, 20, yellow, black);
    }
}
