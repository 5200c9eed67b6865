// AlignedImage: who owns the image, orientations, and turning an image about
// its centre.

#include <gtest/gtest.h>

#include "platform/rasterkit/AlignedImage.h"

namespace {

// Counts the pixmaps deleted, to see who deletes what.
int g_deleted = 0;

class CountedPixmap : public KRVPixmap {
  public:
    CountedPixmap(int w, int h) : KRVPixmap(w, h, kPixTypeGrey8) {}
    ~CountedPixmap() override { ++g_deleted; }
};

}  // namespace

TEST(AlignedImage, DeletesOnlyTheImagesItOwns) {
    g_deleted = 0;
    auto* first = new CountedPixmap(2, 2);
    CountedPixmap kept(2, 2);
    {
        AlignedImage image(first, true, BitmapAlignment(300, Vector2(), KRVString(), 0, 0, 0));
        // Replacing an owned image deletes it.
        image.set_image(&kept, false);
        EXPECT_EQ(g_deleted, 1);
        EXPECT_FALSE(image.inq_owns_image());
        // Replacing an image not owned leaves it.
        auto* second = new CountedPixmap(2, 2);
        image.set_image(second, true);
        EXPECT_EQ(g_deleted, 1);
        // Setting the same image again keeps it.
        image.set_image(second, true);
        EXPECT_EQ(g_deleted, 1);
        // Detaching, as a notification takes the image over.
        image.set_owns_image(false);
        KRVPixmap* taken = image.inq_image();
        image.set_image(nullptr, true);
        EXPECT_EQ(g_deleted, 1);
        delete taken;
        EXPECT_EQ(g_deleted, 2);
        image.set_image(new CountedPixmap(1, 1), true);
    }
    EXPECT_EQ(g_deleted, 3);
}

TEST(AlignedImage, OrientationsOutsideTheRangeAreBroughtIn) {
    AlignedImage image(nullptr, true, BitmapAlignment(0, Vector2(), KRVString(), 0, 0, 0), -1);
    EXPECT_EQ(image.inq_dpi(), 60);
    EXPECT_EQ(image.inq_aspect(), 1);
    const int cases[][2] = {{0, 0}, {3, 3}, {4, 4}, {5, 1}, {-1, 3}, {-6, 2}, {11, 3}};
    for (const auto& c : cases) {
        image.set_orientation(c[0]);
        EXPECT_EQ(image.inq_orientation(), c[1]) << c[0];
    }
    // Nothing to turn without an image.
    EXPECT_TRUE(image.do_gross_rotation());
    EXPECT_EQ(image.inq_orientation(), 0);
}

TEST(AlignedImage, GrossRotationTurnsAboutTheCentre) {
    // 4 x 2 pixels at 60 dpi across and 120 up (aspect 2): 4 x 1 field units,
    // centred on (10, 20).
    auto* pixmap = new KRVPixmap(4, 2, kPixTypeGrey8);
    pixmap->set_sample(0, 0, 0, 200);  // top-left
    AlignedImage image(pixmap, true,
                       BitmapAlignment(60, Vector2(8, 19.5), KRVString("A 1"), 0, 0, 0), 2);
    image.set_orientation(1);
    ASSERT_TRUE(image.do_gross_rotation());
    EXPECT_EQ(image.inq_orientation(), 0);
    const KRVPixmap& turned = *image.inq_image();
    EXPECT_NE(&turned, pixmap);
    EXPECT_TRUE(image.inq_owns_image());
    EXPECT_EQ(turned.inq_width(), 2);
    EXPECT_EQ(turned.inq_height(), 4);
    // A quarter turn anticlockwise takes the top-left corner to the bottom-left.
    EXPECT_EQ(turned.inq_sample(0, 3, 0), 200);
    EXPECT_DOUBLE_EQ(image.inq_dpi(), 120);
    EXPECT_DOUBLE_EQ(image.inq_aspect(), 0.5);
    // Now 1 x 4 units about the same centre.
    EXPECT_DOUBLE_EQ(image.inq_fc_origin().x, 9.5);
    EXPECT_DOUBLE_EQ(image.inq_fc_origin().y, 18);
    EXPECT_DOUBLE_EQ(turned.inq_origin().x, 9.5);
    EXPECT_DOUBLE_EQ(turned.inq_dpi(), 120);
    EXPECT_DOUBLE_EQ(turned.inq_aspect(), 0.5);
    EXPECT_EQ(image.inq_alignment().inq_name(), "A 1");

    // A half turn keeps the size and the origin.
    image.set_orientation(2);
    ASSERT_TRUE(image.do_gross_rotation());
    EXPECT_EQ(image.inq_image()->inq_width(), 2);
    EXPECT_DOUBLE_EQ(image.inq_fc_origin().x, 9.5);
    EXPECT_DOUBLE_EQ(image.inq_fc_origin().y, 18);

    // "None given" turns nothing.
    KRVPixmap* before = image.inq_image();
    image.set_orientation(AlignedImage::k_no_orientation);
    ASSERT_TRUE(image.do_gross_rotation());
    EXPECT_EQ(image.inq_image(), before);
}
