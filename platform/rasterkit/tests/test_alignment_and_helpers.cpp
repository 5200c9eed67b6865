// Bitmap alignments, aligned pixmaps, pixmaps from foreign image buffers and
// the readable file extensions.

#include <gtest/gtest.h>

#include <memory>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/rasterkit/AlignedPixmap.h"
#include "platform/rasterkit/BitmapAlignment.h"
#include "platform/rasterkit/KRVImagePixmapHelperFunctions.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/tests/TestImages.h"

// One alignment is written twice, first with its class header and then bare, and must be read back
// in that order: read_owned_from takes the record with the header, the stream constructor the one
// without.
TEST(BitmapAlignment, RoundTripsWithAndWithoutClassHeader) {
    BitmapAlignment a(150.0, Vector2(-12.5, 30.25), "Traced Drawing", 1.5, -0.25, 2.0);
    BinOStream os;
    os.insert_with_class_hdr(&a);
    os.insert_without_class_hdr(&a);
    // A plain integer after both records shows that each reader consumed exactly its own bytes;
    // one byte too many or too few would spoil the 77 read below.
    os << 77;
    ASSERT_EQ(os.inq_error_state(), 0);
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<BitmapAlignment> back(BitmapAlignment::read_owned_from(is));
    ASSERT_TRUE(back) << is.inq_error_message();
    EXPECT_TRUE(*back == a);
    EXPECT_TRUE(back->is_same_as(&a));
    BitmapAlignment embedded(is);
    EXPECT_TRUE(embedded == a);
    int marker = 0;
    is >> marker;
    EXPECT_EQ(marker, 77);
    EXPECT_EQ(embedded.inq_name().str(), "Traced Drawing");
    EXPECT_DOUBLE_EQ(embedded.inq_peg_offset_x(), -0.25);

    // Cut short: an error state, never a crash.
    std::vector<std::uint8_t> bytes = os.inq_bytes();
    bytes.resize(bytes.size() / 2);
    KRVIStream cut(bytes);
    // Only the stream's error state is checked, not the pointer, and the unique_ptr frees whatever
    // comes back.
    std::unique_ptr<BitmapAlignment> none(BitmapAlignment::read_owned_from(cut));
    EXPECT_NE(cut.inq_error_state(), 0);
}

TEST(BitmapAlignment, DotsPerFieldUnitAreDpiOverSixty) {
    // For example, 150 dpi gives 150 / 60 = 2.5 dots per field unit, and 45 dpi gives 0.75, so
    // values below one are kept.
    const struct {
        double dpi, dpcasi;
    } cases[] = {{60.0, 1.0}, {150.0, 2.5}, {300.0, 5.0}, {45.0, 0.75}};
    for (const auto& c : cases) {
        BitmapAlignment a(c.dpi, Vector2(), "d", 0, 0, 0);
        EXPECT_DOUBLE_EQ(a.inq_dpcasi(), c.dpcasi) << c.dpi;
    }
    // A default alignment behaves like one of 60 dpi.
    EXPECT_DOUBLE_EQ(BitmapAlignment().inq_dpcasi(), 1.0);
}

TEST(AlignedPixmap, AppliesItsAlignmentAndOwnsThePixmapWhenAsked) {
    auto* p = new KRVPixmap(50, 50, kPixTypeGrey8);
    // Starts at 100 dpi so that the 200 read below can only come from the alignment.
    p->set_dpi(100.0, 1.0);
    BitmapAlignment a(200.0, Vector2(-7.5, -7.5), "Traced Drawing", 0, 0, 0);
    {
        AlignedPixmap aligned(p, true, a, true);
        EXPECT_EQ(aligned.inq_pixmap(), p);
        EXPECT_TRUE(aligned.inq_owns_pixmap());
        EXPECT_DOUBLE_EQ(p->inq_dpi(), 200.0);
        EXPECT_EQ(p->inq_origin(), Vector2(-7.5, -7.5));
        EXPECT_TRUE(aligned.inq_alignment() == a);
        // Releasing hands the pixmap to the caller and leaves the wrapper holding null, so the end
        // of this scope does not delete p, which is still used below.
        KRVPixmap* taken = aligned.release_pixmap();
        EXPECT_EQ(taken, p);
        EXPECT_EQ(aligned.inq_pixmap(), nullptr);
    }
    // Released: still ours to delete.
    EXPECT_EQ(p->inq_width(), 50);
    {
        AlignedPixmap unapplied(p, false, a, false);
        EXPECT_DOUBLE_EQ(p->inq_dpi(), 200.0);
        EXPECT_FALSE(unapplied.inq_owns_pixmap());
    }
    delete p;
}

TEST(ImagePixmapHelpers, PixmapsFromBuffersArePremultipliedCopies) {
    TestPixels straight(3, 2, 4, 8);
    for (int x = 0; x < 3; ++x) {
        straight.set(x, 0, 0, 200);
        // Alpha runs 0, 100, 200 across the top row under a constant first channel of 200, giving
        // a fully transparent pixel and two partial ones.
        straight.set(x, 0, 3, x * 100);
    }
    RasterBuffer view(straight.bytes.data(), 3, 2, 4, 8, 0, true);
    std::unique_ptr<KRVPixmap> p(KRVImagePixmapHelperFunctions::new_pixmap_from_image(view));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->inq_pixel_type(), kPixTypeRGBA8);
    EXPECT_EQ(p->inq_sample(0, 0, 0), 0);
    EXPECT_EQ(p->inq_sample(1, 0, 0), 78);  // 200 x 100 / 255
    // Alpha itself is not scaled; only the colour channels are multiplied by it.
    EXPECT_EQ(p->inq_sample(2, 0, 3), 200);
    straight.set(0, 1, 0, 9);  // a copy: the buffer is not shared
    EXPECT_EQ(p->inq_sample(0, 1, 0), 0);

    // A single 16-bit channel has no alpha to multiply by, so its samples must arrive unchanged
    // and at full depth.
    TestPixels grey16 = TestPixels::gradient(5, 4, 1, 16);
    std::unique_ptr<KRVPixmap> g(
        KRVImagePixmapHelperFunctions::new_pixmap_from_image(grey16.view()));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->inq_pixel_type(), kPixTypeGrey16);
    EXPECT_EQ(g->inq_sample(4, 0, 0), static_cast<int>(grey16.get(4, 0, 0)));
    // An empty buffer gives null, not a pixmap of no size.
    EXPECT_EQ(KRVImagePixmapHelperFunctions::new_pixmap_from_image(RasterBuffer()), nullptr);
}

TEST(ImagePixmapHelpers, ReadableExtensionsAreTheStillImageFormats) {
    KRVStringSet exts = inq_pixmap_readable_file_exts();
    for (const char* e : {"tif", "tiff", "png", "jpg", "jpeg", "tga", "cin", "dpx", "exr", "bmp"}) {
        EXPECT_TRUE(exts.contains(e)) << e;
    }
    // "ttif" ends in a readable extension, so the lookup must match whole names.
    for (const char* e : {"mp4", "avi", "tx", "ttif", "null"}) {
        EXPECT_FALSE(exts.contains(e)) << e;
    }
}
