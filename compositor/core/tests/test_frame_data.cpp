// Frame data: the request, immediate and generated layers of render and
// image data, their unions, the image data type's registration, and the
// render settings of the drawing window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "compositor/core/CDataDescriptor.h"
#include "compositor/core/CDataImage.h"
#include "compositor/core/CNodeOpArray.h"
#include "compositor/core/OrvaneRenderModes.h"
#include "platform/krvlib/IntArray.h"
#include "platform/krvlib/Matrix33.h"
#include "platform/rasterkit/MipMap.h"
#include "platform/rasterkit/PixmapImage.h"

namespace {

// Corners are given as left, bottom, right, top with y pointing up, and the right and top edges
// are exclusive: frame_box(3, 4, 13, 9) is 10 pixels wide and 5 high.
IntBBox frame_box(int x1, int y1, int x2, int y2) {
    return IntBBox(IntVector2(x1, y1), IntVector2(x2, y2));
}

// A pure translation, so transforms in these tests can be compared by adding offsets.
Matrix44 moved_by(double x, double y) {
    Matrix44 m;
    m.set_translation(Vector2(x, y));
    return m;
}

// An image's data with a solid pixmap of its box, as an operation leaves it.
// Render data on their own: the layers every image-like type shares.
class RenderData : public CDataRender {
  public:
    // The two overrides make the class concrete. No descriptor or type number is needed here,
    // since the tests using it never look the type up.
    const CDataDescriptor* inq_desc() const override { return nullptr; }
    int inq_type() const override { return 0; }
};

// The request comes first because it sets the box; opacity is not part of the request and is set
// separately. The pixmap has four samples even for opaque data. It is passed as a raw pointer and
// from then on belongs to the data, until extract_pixmap() hands it to a new owner.
std::unique_ptr<CDataImage> image(const IntBBox& b, const KRVColour& colour, bool opaque) {
    auto data = std::make_unique<CDataImage>();
    data->set_request_data(1, true, false, 0, Matrix44(), b);
    data->set_opaque(opaque);
    auto* pixmap = new KRVPixmap(b.get_width(), b.get_height(), 4, 8);
    pixmap->set_colour(colour);
    data->set_generated_data(pixmap);
    return data;
}

TEST(RenderData, RequestKeepsTheLowSixteenBitsOfTheQuality) {
    RenderData data;
    data.set_request_data(7, true, true, 70000, moved_by(1, 2), frame_box(0, 0, 4, 4));
    // 70000 does not fit in sixteen bits: 70000 - 65536 = 4464 is what remains.
    EXPECT_EQ(data.inq_render_quality(), 4464);
    EXPECT_EQ(data.inq_frameno(), 7);
    EXPECT_TRUE(data.inq_is_colour());
    EXPECT_EQ(data.inq_bits_per_sample(), 16);
    EXPECT_EQ(data.inq_node_to_view_transform(), moved_by(1, 2));
    EXPECT_EQ(data.inq_image_ibbox_v(), frame_box(0, 0, 4, 4));
    // A second request on the same object replaces the first one's values, so the depth falls back
    // from 16 to 8 bits.
    data.set_request_data(7, false, false, 3, Matrix44(), frame_box(0, 0, 4, 4));
    EXPECT_EQ(data.inq_render_quality(), 3);
    EXPECT_EQ(data.inq_bits_per_sample(), 8);
}

TEST(RenderData, SamplesPerPixelFollowColourAndOpacity) {
    struct Case {
        bool colour, opaque;
        int samples;
    };
    // Colour gives three samples and grey one, and data that is not opaque needs one more for
    // alpha: 3 + 1 = 4 for translucent colour, 1 + 1 = 2 for translucent grey.
    for (const Case c :
         {Case{true, true, 3}, Case{true, false, 4}, Case{false, true, 1}, Case{false, false, 2}}) {
        RenderData data;
        data.set_is_colour(c.colour);
        data.set_opaque(c.opaque);
        EXPECT_EQ(data.inq_samples_per_pixel(), c.samples);
    }
}

TEST(RenderData, CopiedRequestLeavesOpacityAndChangedAreaBehind) {
    RenderData from;
    from.set_request_data(3, true, false, 2, moved_by(5, 0), frame_box(1, 1, 9, 9));
    from.set_pigmora_quality(6);
    // Set to the opposite of what a fresh object holds, so that a copy taking the flag along would
    // show in the last check on it.
    from.set_opaque(true);
    RenderData to;
    to.copy_request_data_from(&from);
    EXPECT_EQ(to.inq_frameno(), 3);
    EXPECT_EQ(to.inq_render_quality(), 2);
    EXPECT_EQ(to.inq_pigmora_quality(), 6);
    EXPECT_EQ(to.inq_node_to_view_transform(), moved_by(5, 0));
    EXPECT_EQ(to.inq_image_ibbox_v(), frame_box(1, 1, 9, 9));
    EXPECT_FALSE(to.inq_image_is_opaque());

    // The new transform is combined with the copied one and does not replace it: (5, 0) and (0, 2)
    // give (5, 2). With translations alone the order of multiplication makes no difference to the
    // result.
    to.transform(moved_by(0, 2));
    EXPECT_EQ(to.inq_node_to_view_transform(), moved_by(5, 2));
    to.clear_immediate_data();
    EXPECT_TRUE(to.inq_image_ibbox_v().is_empty());
}

// The box always becomes the union of both. The flag is taken from a first input, becomes true
// when an opaque input covers the whole union, stays as it was when the box does not grow, and is
// otherwise false.
TEST(RenderData, ImmediateUnionRules) {
    struct Case {
        const char* name;
        IntBBox mine;
        bool mine_opaque;
        IntBBox theirs;
        bool theirs_opaque;
        IntBBox result;
        bool opaque;
    };
    // The partly overlapping case shows why two opaque areas need not make an opaque union: boxes
    // (0, 0, 4, 4) and (2, 2, 6, 6) give (0, 0, 6, 6), whose corner at (0, 5) neither of them
    // covers.
    const Case cases[] = {
        {"EmptyInputChangesNothing", frame_box(0, 0, 4, 4), true, IntBBox(), true,
         frame_box(0, 0, 4, 4), true},
        {"FirstInputIsTakenAsItIs", IntBBox(), false, frame_box(1, 1, 3, 3), true,
         frame_box(1, 1, 3, 3), true},
        {"OpaqueInputCoveringTheUnion", frame_box(1, 1, 3, 3), false, frame_box(0, 0, 4, 4), true,
         frame_box(0, 0, 4, 4), true},
        {"TransparentInputEnlarging", frame_box(1, 1, 3, 3), true, frame_box(0, 0, 4, 4), false,
         frame_box(0, 0, 4, 4), false},
        {"OpaqueInputEnlargingWithoutCovering", frame_box(0, 0, 4, 4), true, frame_box(2, 2, 6, 6),
         true, frame_box(0, 0, 6, 6), false},
        {"InputInsideKeepsTheFlag", frame_box(0, 0, 4, 4), true, frame_box(1, 1, 2, 2), false,
         frame_box(0, 0, 4, 4), true},
        {"InputInsideKeepsNotOpaque", frame_box(0, 0, 4, 4), false, frame_box(1, 1, 2, 2), true,
         frame_box(0, 0, 4, 4), false},
        {"OpaqueInputEqualToTheBox", frame_box(0, 0, 4, 4), false, frame_box(0, 0, 4, 4), true,
         frame_box(0, 0, 4, 4), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh objects for each case, because the union changes the receiver's box and flag and
        // would carry them into the next case.
        RenderData mine;
        mine.set_immediate_data(c.mine, c.mine_opaque);
        RenderData theirs;
        theirs.set_immediate_data(c.theirs, c.theirs_opaque);
        mine.union_immediate_data_from(&theirs, nullptr);
        EXPECT_EQ(mine.inq_image_ibbox_v(), c.result);
        EXPECT_EQ(mine.inq_image_is_opaque(), c.opaque);
    }
}

// Render data without pixels cannot unite generated layers, so both overloads report an error on
// stderr and return. The box set beforehand proves that the immediate layer is left alone.
TEST(RenderData, BaseUnionsAreProgramErrorsThatChangeNothing) {
    RenderData data;
    data.set_immediate_data(frame_box(0, 0, 2, 2), true);
    CNodeOpArray none(0, 100, false);
    ::testing::internal::CaptureStderr();
    data.union_generated_data_from(&none, nullptr);
    data.union_generated_data_from(&none, nullptr, new IntArray());
    // This ends the capture, so it must come after both calls; output from either one satisfies
    // the search below.
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Program error.\n"), std::string::npos);
    EXPECT_EQ(data.inq_image_ibbox_v(), frame_box(0, 0, 2, 2));
}

TEST(RenderData, DefaultInputOrderIsLastConnectionFirst) {
    CNodeOpArray three(3, 100, false);
    RenderData data;
    // The result is a new array of input indices which the caller must delete, hence the
    // unique_ptr. For three inputs it counts down: 2, 1, 0.
    std::unique_ptr<IntArray> order(data.sort_input_order(&three));
    ASSERT_EQ(order->count(), 3);
    EXPECT_EQ((*order)[0], 2);
    EXPECT_EQ((*order)[1], 1);
    EXPECT_EQ((*order)[2], 0);
}

TEST(ImageData, IsTheRegisteredImageType) {
    const CDataDescriptor* desc = CDataImage::inq_desc_s();
    // Compared by address: asking again must give the same descriptor, and the lookup by name
    // below must find that same object, not an equal copy.
    EXPECT_EQ(desc, CDataImage::inq_desc_s());
    EXPECT_EQ(CDataDescriptor::find_desc_for("CDataImage"), desc);
    EXPECT_STREQ(desc->inq_user_type_name(), "BG/OL");
    EXPECT_EQ(desc->inq_type(), 100);
    EXPECT_TRUE(desc->inq_can_union_data());
    EXPECT_TRUE(desc->inq_can_order_data());
    EXPECT_EQ(desc->inq_convertable_types(), nullptr);
    // Creation goes by type number, and the caller owns the result. The cast proves that the
    // number leads to this class and not merely to some CData.
    std::unique_ptr<CData> data(CDataDescriptor::new_data(100));
    ASSERT_NE(dynamic_cast<CDataImage*>(data.get()), nullptr);
    EXPECT_EQ(data->inq_type(), 100);
    EXPECT_TRUE(data->inq_can_union_data());
}

// Asking by type alone returns the pixmap already there, while asking with a colour makes a new
// one each time. Callers holding a pointer from an earlier call must therefore fetch it again
// after a coloured request.
TEST(ImageData, PixmapForDrawingIsMadeOnceAndPlacedAtTheBox) {
    CDataImage data;
    data.set_request_data(1, true, false, 0, Matrix44(), frame_box(3, 4, 13, 9));
    KRVPixmap* p = data.create_pixmap(kPixTypeRGBA8);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->inq_width(), 10);
    EXPECT_EQ(p->inq_height(), 5);
    // The origin is the negated lower left corner of the box, (3, 4) giving (-3, -4), so that
    // drawing in view coordinates lands on the right pixels.
    EXPECT_EQ(p->inq_origin(), Vector2(-3, -4));
    // A pixmap made without a colour starts out fully transparent.
    EXPECT_EQ(p->get_pixel(0, 0).inq_alpha(), 0.0);
    EXPECT_EQ(data.create_pixmap(kPixTypeRGBA8), p);

    KRVPixmap* filled = data.create_pixmap(KRVColour(0.0, 1.0, 0.0, 1.0), kPixTypeRGBA8);
    KRVPixmap* again = data.create_pixmap(KRVColour(0.0, 1.0, 0.0, 1.0), kPixTypeRGBA8);
    // Just the addresses are compared; the pixels of the replaced pixmap are not read again.
    EXPECT_NE(filled, again);
    // The last column and last row of the 10 x 5 pixmap, so the colour reaches the far corner.
    EXPECT_EQ(again->get_pixel(9, 4).inq_green(), 1.0);

    std::unique_ptr<KRVPixmap> taken(data.extract_pixmap());
    EXPECT_EQ(taken.get(), again);
    // On its way out the pixmap loses its placement: the origin is back at zero, and the new owner
    // must know the box from elsewhere. The data is left without a pixmap, so a second extraction
    // gives null.
    EXPECT_EQ(taken->inq_origin(), Vector2(0, 0));
    EXPECT_EQ(data.extract_pixmap(), nullptr);
}

// The mark says that the pixels were drawn straight into someone else's pixmap. It therefore has
// to outlive the clearing of the generated layer, and goes away with a full reset, which empties
// the box too.
TEST(ImageData, CompositedMarkSurvivesClearingButNotReset) {
    CDataImage data;
    data.set_request_data(1, true, false, 0, Matrix44(), frame_box(0, 0, 2, 2));
    data.set_did_composite();
    EXPECT_TRUE(data.inq_did_composite());
    data.clear_generated_data();
    EXPECT_TRUE(data.inq_did_composite());

    // Handing on composited data passes the mark, not pixels.
    CDataImage next;
    data.copy_generated_data_to(&next, nullptr);
    EXPECT_TRUE(next.inq_did_composite());

    data.reset_data();
    EXPECT_FALSE(data.inq_did_composite());
    EXPECT_TRUE(data.inq_image_ibbox_v().is_empty());

    // With a pixmap of its own the data is not composited.
    data.set_request_data(1, true, false, 0, Matrix44(), frame_box(0, 0, 2, 2));
    data.create_pixmap(kPixTypeRGBA8);
    // The call has no visible effect here, because the data holds pixels itself and a reader
    // should take those.
    data.set_did_composite();
    EXPECT_FALSE(data.inq_did_composite());
}

TEST(ImageData, UnionTakesOverAnEqualFirstInputAndLaysTheRestOver) {
    CDataImage union_data;
    union_data.set_request_data(1, true, false, 0, Matrix44(), frame_box(0, 0, 4, 4));
    auto under = image(frame_box(0, 0, 4, 4), KRVColour(1.0, 0.0, 0.0, 1.0), true);
    auto over = image(frame_box(2, 2, 4, 4), KRVColour(0.0, 0.0, 1.0, 1.0), true);
    // The pixmap is taken out and put back just to learn its address, which later proves that the
    // union adopted this very object and did not copy it.
    std::unique_ptr<KRVPixmap> peek(under->extract_pixmap());
    KRVPixmap* under_pixmap = peek.get();
    under->set_generated_data(peek.release());

    // Order matters: the first input becomes the bottom, and each later one is laid over what is
    // there. The first box equals the union's box, so its pixmap can serve as the result.
    union_data.union_generated_data_from(under.get(), nullptr);
    union_data.union_generated_data_from(over.get(), nullptr);
    std::unique_ptr<KRVPixmap> result(union_data.extract_pixmap());
    ASSERT_EQ(result.get(), under_pixmap);
    // Pixmap rows count down from the top while view y counts up, so row = height - 1 - y. Pixel
    // (0, 0) is view (0, 3), left of the upper input's box, and stays red; pixel (3, 3) is view
    // (3, 0), below it.
    EXPECT_EQ(result->get_pixel(0, 0).inq_blue(), 0.0);
    EXPECT_EQ(result->get_pixel(3, 0).inq_blue(), 1.0);  // (3, 3) in view pixels
    EXPECT_EQ(result->get_pixel(3, 3).inq_red(), 1.0);
    // Both inputs have given up their pixmaps, the one adopted as well as the one that was drawn
    // from.
    EXPECT_EQ(under->extract_pixmap(), nullptr);
    EXPECT_EQ(over->extract_pixmap(), nullptr);
}

TEST(ImageData, UnionCopiesASmallerFirstInputIntoANewPixmap) {
    CDataImage union_data;
    union_data.set_request_data(1, true, true, 0, Matrix44(), frame_box(0, 0, 6, 6));
    // The input does not fill the 6 x 6 box, so it cannot be adopted. A new pixmap of the
    // requested depth is made, 16 bits here although the input has 8, and the input is laid into
    // it.
    auto input = image(frame_box(1, 2, 3, 5), KRVColour(1.0, 0.0, 0.0, 1.0), true);
    union_data.union_generated_data_from(input.get(), nullptr);
    std::unique_ptr<KRVPixmap> result(union_data.extract_pixmap());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->inq_width(), 6);
    EXPECT_EQ(result->inq_samples_per_pixel(), 4);
    EXPECT_EQ(result->inq_bits_per_sample(), 16);
    // View pixel (1, 4) is column 1, row 6 - 1 - 4 = 1.
    EXPECT_EQ(result->get_pixel(1, 1).inq_red(), 1.0);
    // Two pixels just outside the input: column 0 is left of x = 1, and row 4 is view y = 6 - 1 -
    // 4 = 1, below the box's lower edge at 2. What the input does not cover stays transparent.
    EXPECT_EQ(result->get_pixel(0, 1).inq_alpha(), 0.0);
    EXPECT_EQ(result->get_pixel(1, 4).inq_alpha(), 0.0);
}

// A mipmap of a plain 10 x 10 image that can make sub-rectangles and
// records when it is asked to.
class PartMipMap : public MipMap {
  public:
    PartMipMap() { set_geometry(10, 10, 4, 8, 0.0, 0.0); }
    bool does_support_subrectangle_creation() const override { return true; }
    // Counts the request and leaves the work to the base class, so the pixels remain right
    // whichever way is taken.
    bool create_part(const Vector2 points[4], int w, int h, Part* part) override {
        ++parts;
        return MipMap::create_part(points, w, h, part);
    }
    int parts = 0;

  protected:
    bool make_level(int level, KRVPixmap& into) override {
        // Level 0 is the full image and is painted here; the other levels are left to the base
        // class.
        if (level != 0) {
            return MipMap::make_level(level, into);
        }
        into.set_colour(KRVColour(0.0, 1.0, 0.0, 1.0));
        return true;
    }
};

TEST(ImageData, MipMapMakesOnlyThePartOnATargetBelowEightyPercent) {
    // Corners run top left, top right, bottom right, bottom left, with y up. Mipmap drawing in
    // these tests expects this order.
    const Vector2 corners[4] = {Vector2(0, 10), Vector2(10, 10), Vector2(10, 0), Vector2(0, 0)};
    struct Case {
        int target_width;
        int parts;
    };
    // The layer is 10 x 10 at unit scale. A target 7 wide takes 70 of its 100 pixels, so a part is
    // made; at width 8 exactly 80 percent is reached, which is no longer below the limit, and the
    // full image is used.
    for (const Case c : {Case{7, 1}, Case{8, 0}, Case{10, 0}}) {
        SCOPED_TRACE(c.target_width);
        PartMipMap mipmap;
        KRVPixmap target(c.target_width, 10, 4, 8);
        CDataImage data;
        data.composite_generated_data(&mipmap, corners, &target);
        EXPECT_EQ(mipmap.parts, c.parts);
        EXPECT_EQ(target.get_pixel(c.target_width / 2, 5).inq_green(), 1.0);
        // The data had no request and no pixmap of its own; drawing into a given target is enough
        // to mark it.
        EXPECT_TRUE(data.inq_did_composite());
    }
}

TEST(ImageData, MipMapDrawnIntoItsOwnPixmapOfTheBox) {
    PartMipMap mipmap;
    CDataImage data;
    data.set_request_data(1, true, false, 0, Matrix44(), frame_box(10, 20, 30, 40));
    const Vector2 corners[4] = {Vector2(15, 35), Vector2(25, 35), Vector2(25, 25), Vector2(15, 25)};
    // With a null target the layer is drawn into a pixmap the data makes for its own box, so the
    // data counts as holding pixels and not as composited.
    data.set_generated_data(&mipmap, corners, nullptr);
    EXPECT_FALSE(data.inq_did_composite());
    std::unique_ptr<KRVPixmap> result(data.extract_pixmap());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->inq_width(), 20);
    // Relative to the box at (10, 20), 20 pixels high, the layer covers columns 5 to 14 and rows
    // 40 - 35 = 5 to 14. Pixel (10, 10) lies inside it and (2, 2) outside.
    EXPECT_EQ(result->get_pixel(10, 10).inq_green(), 1.0);
    EXPECT_EQ(result->get_pixel(2, 2).inq_alpha(), 0.0);
}

// A 40 x 30 mipmap of translucent stripes and a gradient (opaque with
// three samples), so that every resampling shows; it can make
// sub-rectangles.
class PatternMipMap : public MipMap {
  public:
    explicit PatternMipMap(int samples = 4, int bits = 8) : m_samples(samples), m_bits(bits) {
        set_geometry(40, 30, samples, bits, 0.0, 0.0);
    }
    bool does_support_subrectangle_creation() const override { return true; }

  protected:
    bool make_level(int level, KRVPixmap& into) override {
        if (level != 0) {
            return MipMap::make_level(level, into);
        }
        for (int y = 0; y < into.inq_height(); ++y) {
            unsigned char* row = into.inq_row(y);
            for (int x = 0; x < into.inq_width(); ++x) {
                // Diagonal stripes of full alpha alternate with an alpha rising from left to
                // right, at most 90 + 4 * 39 = 246. With three samples there is no alpha to store,
                // so the image is opaque throughout.
                const int a = m_samples < 4 || (x + 2 * y) % 7 < 3 ? 255 : 90 + 4 * x;
                // Colours are multiplied by alpha, so none exceeds it. At x = 10, y = 0 the stripe
                // test gives 10 % 7 = 3, alpha is 130, and red is 60 * 130 / 255 = 30.
                const int v[4] = {x * 6 * a / 255, y * 8 * a / 255, (x * y) % 256 * a / 255, a};
                for (int c = 0; c < m_samples; ++c) {
                    // A factor of 257 spreads 0..255 over 0..65535. At x = 11, y = 0 with four
                    // samples, red is 34, stored as 34 * 257 - 1 = 8737, a value no 8-bit sample
                    // can expand to. The lower bound keeps a zero sample from wrapping round, and
                    // alpha is not lowered.
                    if (m_bits == 16) {
                        // A little below the top bits too, so 16 bits show.
                        reinterpret_cast<std::uint16_t*>(row)[x * m_samples + c] =
                            static_cast<std::uint16_t>(
                                std::max(0, v[c] * 257 - (c < 3 ? x % 5 : 0)));
                    } else {
                        row[x * m_samples + c] = static_cast<unsigned char>(v[c]);
                    }
                }
            }
        }
        return true;
    }

  private:
    int m_samples;
    int m_bits;
};

// Layers left waiting are laid band by band over the pixmap's rows when it
// is next used (the pixmap here is wide, so its bands are a few dozen rows):
// the pixels must be those of drawing the layers one after another.
TEST(ImageData, WaitingLayersDrawnBandByBandMatchLayersDrawnInTurn) {
    // Three corners describe a parallelogram; the loops below derive the bottom right one.
    struct Layer {
        const char* what;
        Vector2 top_left, top_right, bottom_left;
        int samples;
    };
    // The opaque layer without alpha is drawn whole between the others (the
    // drawing would convert it for every band); it covers parts of those
    // before it, so the order shows.
    const Layer layers[] = {
        {"whole pixels", Vector2(30, 90), Vector2(70, 90), Vector2(30, 60), 4},
        {"a fraction off, across bands", Vector2(100.3, 80.6), Vector2(140.3, 80.6),
         Vector2(100.3, 50.6), 4},
        {"enlarged over every band", Vector2(200.25, 99.5), Vector2(348.25, 99.5),
         Vector2(200.25, -11.5), 4},
        {"opaque, over the layers before it", Vector2(50.5, 85.5), Vector2(250.5, 85.5),
         Vector2(50.5, 55.5), 3},
        {"shrunk", Vector2(400.5, 70.2), Vector2(416.5, 70.2), Vector2(400.5, 58.2), 4},
        {"turned and enlarged", Vector2(520, 95), Vector2(600, 45), Vector2(487.5, 43), 4},
        {"mostly off the pixmap (a part is made)", Vector2(2030.5, 40.5), Vector2(2110.5, 40.5),
         Vector2(2030.5, -19.5), 4},
    };
    for (const bool deep : {false, true}) {
        for (const int quality : {0, 1}) {
            SCOPED_TRACE(std::string(deep ? "16" : "8") + " bits, quality " +
                         std::to_string(quality));
            const PixType type = deep ? kPixTypeRGBA16 : kPixTypeRGBA8;
            CDataImage banded, in_turn;
            // Both start with the same opaque pixmap, so the layers wait on one that already
            // exists and has content to keep.
            for (CDataImage* d : {&banded, &in_turn}) {
                d->set_request_data(1, true, deep, quality, Matrix44(), frame_box(0, 0, 2048, 100));
                d->create_pixmap(KRVColour(0.2, 0.3, 0.4, 1.0), type);
            }
            // Sources of the target's depth, as the image providers give.
            PatternMipMap translucent(4, deep ? 16 : 8), opaque(3, deep ? 16 : 8);
            int released = 0;
            for (const Layer& l : layers) {
                PatternMipMap& mipmap = l.samples == 4 ? translucent : opaque;
                // The fourth corner is the top right plus the left edge. For the turned layer that
                // is (600, 45) + (-32.5, -52) = (567.5, -7).
                const Vector2 corners[4] = {l.top_left, l.top_right,
                                            l.top_right + (l.bottom_left - l.top_left),
                                            l.bottom_left};
                // The source and the corners go out of scope with each pass, long before the
                // waiting layers are drawn. What waits must therefore keep its own copy of
                // anything it needs from them; the mipmap, in contrast, lives on until after the
                // drawing.
                CDataImage source;
                source.set_request_data(1, true, deep, quality, Matrix44(),
                                        frame_box(0, 0, 2048, 100));
                banded.composite_later(&source, &mipmap, corners, type, [&] { ++released; });
                // The mark is set as soon as the layer is queued, although none of its pixels have
                // been drawn yet.
                EXPECT_TRUE(source.inq_did_composite()) << l.what;
                CDataImage source_in_turn;
                source_in_turn.set_request_data(1, true, deep, quality, Matrix44(),
                                                frame_box(0, 0, 2048, 100));
                // Asking for the pixmap without a colour returns the existing one, so these layers
                // pile up on a single target in list order.
                source_in_turn.composite_generated_data(&mipmap, corners,
                                                        in_turn.create_pixmap(type));
            }
            // Queueing must not draw or release anything. Extraction then draws the layers, and
            // the callback runs once for each of the seven, which is the point from which its
            // owner may let go of the mipmap.
            EXPECT_EQ(released, 0);
            std::unique_ptr<KRVPixmap> a(banded.extract_pixmap());
            std::unique_ptr<KRVPixmap> b(in_turn.extract_pixmap());
            EXPECT_EQ(released, 7);
            ASSERT_TRUE(a && b);
            bool same = true;
            // Compared by the bytes that hold pixels, row by row, stopping at the first row that
            // differs so that one fault gives one message.
            for (int y = 0; y < a->inq_height() && same; ++y) {
                same = std::memcmp(a->inq_row(y), b->inq_row(y),
                                   static_cast<std::size_t>(a->inq_width()) *
                                       a->inq_bytes_per_pixel()) == 0;
                EXPECT_TRUE(same) << "row " << y;
            }
            // The layers did draw.
            EXPECT_NE(a->get_pixel(50, 20).inq_red(), KRVColour(0.2, 0.3, 0.4).inq_red());
        }
    }
}

// A layer only part of which falls on the target is sampled from the
// mipmap straight into the target: the pixels are exactly those of the part
// made whole (MipMap::create_pixmap, the part on the target at the drawn
// scale) and laid over the target.
TEST(ImageData, PartOnTheTargetIsSampledAsTheMadePartLaidOver) {
    struct Layer {
        const char* what;
        Vector2 top_left, top_right, bottom_left;
    };
    // The 40 x 30 image turned by 0.4 radians about the target's centre and
    // enlarged 3 times.
    const Vector2 centre(32, 24), across(std::cos(0.4), std::sin(0.4)),
        up(-std::sin(0.4), std::cos(0.4));
    // Each layer has well under 80 percent of its area on the 64 x 48 target, so the drawing takes
    // the path for parts. The first measures 112 x 84, of which 3072 of 9408 square pixels fit,
    // about a third.
    const Layer layers[] = {
        {"enlarged 2.8 times", Vector2(-20.5, 80.25), Vector2(91.5, 80.25), Vector2(-20.5, -3.75)},
        {"turned and enlarged", centre - across * 60.0 + up * 45.0,
         centre + across * 60.0 + up * 45.0, centre - across * 60.0 - up * 45.0},
        {"enlarged twice, mostly off the target", Vector2(40.5, 70.5), Vector2(120.5, 70.5),
         Vector2(40.5, 10.5)},
    };
    for (const bool deep : {false, true}) {
        const PixType type = deep ? kPixTypeRGBA16 : kPixTypeRGBA8;
        for (const Layer& l : layers) {
            SCOPED_TRACE(std::string(l.what) + (deep ? ", 16 bits" : ", 8 bits"));
            PatternMipMap mipmap(4, deep ? 16 : 8);
            const Vector2 corners[4] = {l.top_left, l.top_right,
                                        l.top_right + (l.bottom_left - l.top_left), l.bottom_left};
            KRVPixmap target(64, 48, type);
            target.set_colour(KRVColour(0.2, 0.3, 0.4, 1.0));
            const KRVPixmap before(target);
            // Starts from the same background as the target, since the layers are translucent and
            // the result depends on what lies beneath.
            KRVPixmap want(target);
            // The part on the target, as the drawing takes it.
            bool ok = false;
            // Takes the bottom left corner as origin, with the bottom right and top left corners
            // as the ends of the axes. The target's frame then becomes fractions of the layer: in
            // the first case its corner (0, 0) lands at x = 20.5 / 112, about 0.183, and y = 3.75
            // / 84, about 0.045.
            const Matrix33 to_unit = points_to_unit_square(corners[3], corners[2], corners[0], &ok);
            ASSERT_TRUE(ok);
            const Vector2 frame[4] = {Vector2(0, 48), Vector2(64, 48), Vector2(64, 0),
                                      Vector2(0, 0)};
            Vector2 points[4];
            for (int i = 0; i < 4; ++i) {
                points[i] = to_unit * frame[i];
            }
            // The size of the whole layer as drawn, not of the part. Adding 0.5 rounds to the
            // nearest: a turned edge computed as 119.9999 must count as 120, where plain
            // truncation would give 119 and change the scale.
            const int w = static_cast<int>((corners[1] - corners[0]).length() + 0.5);
            const int h = static_cast<int>((corners[2] - corners[1]).length() + 0.5);
            std::unique_ptr<KRVPixmap> part(mipmap.create_pixmap(points, w, h));
            ASSERT_TRUE(part);
            // The part must match the target pixel for pixel, or laying it at (0, 0) would not be
            // a fair reference.
            ASSERT_EQ(part->inq_width(), 64);
            ASSERT_EQ(part->inq_height(), 48);
            want.composite(*part, 0, 0);

            CDataImage data;
            data.set_request_data(1, true, deep, 0, Matrix44(), frame_box(0, 0, 64, 48));
            data.composite_generated_data(&mipmap, corners, &target);
            EXPECT_TRUE(target.same_pixels_as(want));
            // The layer did draw.
            EXPECT_FALSE(target.same_pixels_as(before));
        }
    }
}

// Leaves freed memory of about n bytes holding 0xAB, which the next
// allocation of that size is likely to be given: a pixmap made with its
// bytes unset then shows any byte left uncleared.
void leave_stale_memory(std::size_t n) {
    for (int i = 0; i < 2; ++i) {
        std::vector<unsigned char> stale(n, 0xAB);
        // Tells the compiler that the bytes may be read, so it cannot drop the fill as a write to
        // memory that is about to be freed.
        asm volatile("" : : "r"(stale.data()) : "memory");
    }
}

// A pixmap made for layers to wait on is cleared as they are drawn, band by
// band where they go band by band, whole where they do not: whatever no
// layer covers must be transparent, as in a pixmap made cleared.
TEST(ImageData, PixmapMadeForWaitingLayersIsClearedWhereNoLayerDraws) {
    struct Layer {
        Vector2 top_left, top_right, bottom_left;
        int samples;
    };
    // At unit scale on whole pixels, since the pattern is 40 x 30.
    const Layer small{Vector2(30, 90), Vector2(70, 90), Vector2(30, 60), 4};
    const Layer across_bands{Vector2(100.3, 80.6), Vector2(140.3, 80.6), Vector2(100.3, 50.6), 4};
    const Layer opaque{Vector2(50.5, 85.5), Vector2(250.5, 85.5), Vector2(50.5, 55.5), 3};
    const Layer shrunk{Vector2(400.5, 70.2), Vector2(416.5, 70.2), Vector2(400.5, 58.2), 4};
    // Rounding in a camera's placement leaves a layer a hair under unit
    // scale: too little for the drawing to reduce it.
    const Layer hair_under_unit{Vector2(600.25, 90.5), Vector2(640.25 - 6e-7, 90.5),
                                Vector2(600.25, 60.5 + 4.5e-7), 4};
    const Layer off_the_edge{Vector2(2030.5, 40.5), Vector2(2110.5, 40.5), Vector2(2030.5, -19.5),
                             4};
    // Whole-pixel layers, copied in when first: the rest of the band must
    // still be cleared around them, wherever they lie.
    const Layer off_left_and_top{Vector2(-10, 110), Vector2(30, 110), Vector2(-10, 80), 4};
    const Layer off_right_and_bottom{Vector2(2030, 20), Vector2(2070, 20), Vector2(2030, -10), 4};
    const Layer off_the_pixmap{Vector2(-100, 50), Vector2(-60, 50), Vector2(-100, 20), 4};
    // A power of two, so adding it to these coordinates is exact and the offset is the same on
    // each edge.
    const double hair = 1.0 / 512;
    const Layer near_whole{Vector2(500 + hair, 70 - hair), Vector2(540 + hair, 70 - hair),
                           Vector2(500 + hair, 40 - hair), 4};
    // Whether the pixmap can be handed over band by band, in high and in
    // low quality (a shrunk layer is reduced first in high quality only).
    const struct {
        const char* what;
        std::vector<Layer> layers;
        // Indexed by the request's quality number: 0 is high and 1 low. The shrunk layer's {false,
        // true} thus refuses bands at quality 0 and allows them at quality 1.
        bool by_bands[2];
    } cases[] = {
        {"nothing drawn", {}, {false, false}},
        {"one layer", {small}, {true, true}},
        {"layers band by band", {small, across_bands, off_the_edge}, {true, true}},
        {"a layer drawn whole first", {opaque, small}, {false, false}},
        {"a shrunk layer first", {shrunk, across_bands}, {false, true}},
        {"layers a hair under unit scale", {hair_under_unit, small}, {true, true}},
        {"whole pixels first, off the left and top",
         {off_left_and_top, across_bands},
         {true, true}},
        {"whole pixels first, off the right and bottom",
         {off_right_and_bottom, small},
         {true, true}},
        {"whole pixels first, off the pixmap", {off_the_pixmap, across_bands}, {true, true}},
        {"within a hair of whole pixels first", {near_whole, across_bands}, {true, true}},
    };
    for (const bool deep : {false, true}) {
        for (const int quality : {0, 1}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(deep ? "16" : "8") + " bits, quality " +
                             std::to_string(quality) + ": " + c.what);
                const PixType type = deep ? kPixTypeRGBA16 : kPixTypeRGBA8;
                const IntBBox b = frame_box(0, 0, 2048, 100);
                PatternMipMap translucent(4, deep ? 16 : 8), opaque_mipmap(3, deep ? 16 : 8);
                // The reference: its pixmap is made cleared by the first request for it, and each
                // layer is drawn at once.
                CDataImage in_turn;
                in_turn.set_request_data(1, true, deep, quality, Matrix44(), b);
                for (const Layer& l : c.layers) {
                    const Vector2 corners[4] = {l.top_left, l.top_right,
                                                l.top_right + (l.bottom_left - l.top_left),
                                                l.bottom_left};
                    CDataImage source;
                    source.set_request_data(1, true, deep, quality, Matrix44(), b);
                    source.composite_generated_data(l.samples == 4 ? &translucent : &opaque_mipmap,
                                                    corners, in_turn.create_pixmap(type));
                }
                // Made cleared when no layer made it.
                in_turn.create_pixmap(type);
                std::unique_ptr<KRVPixmap> expected(in_turn.extract_pixmap());
                ASSERT_TRUE(expected);

                const std::size_t row_bytes = std::size_t{2048} * 4 * (deep ? 2 : 1);
                // Drawn whole when asked for, or handed over band by band.
                for (const bool take : {false, true}) {
                    SCOPED_TRACE(take ? "band by band" : "whole");
                    // Done immediately before the pixmap under test is made, and again in each
                    // pass, because other allocations in between could use up the freed block.
                    leave_stale_memory(row_bytes * 100);
                    CDataImage banded;
                    // No pixmap is requested here, unlike in the reference. The first waiting
                    // layer causes it to be made, which is what leaves the clearing to the
                    // drawing.
                    banded.set_request_data(1, true, deep, quality, Matrix44(), b);
                    int released = 0;
                    CDataImage source;
                    source.set_request_data(1, true, deep, quality, Matrix44(), b);
                    if (c.layers.empty()) {
                        const Vector2 corners[4] = {};
                        // A null mipmap adds no layer but still makes the pixmap, which must come
                        // out transparent all over.
                        banded.composite_later(&source, nullptr, corners, type,
                                               [&] { ++released; });
                    }
                    for (const Layer& l : c.layers) {
                        const Vector2 corners[4] = {l.top_left, l.top_right,
                                                    l.top_right + (l.bottom_left - l.top_left),
                                                    l.bottom_left};
                        banded.composite_later(&source,
                                               l.samples == 4 ? &translucent : &opaque_mipmap,
                                               corners, type, [&] { ++released; });
                    }
                    std::unique_ptr<KRVPixmap> got;
                    if (take) {
                        // Every row handed once, whatever the bands.
                        got = std::make_unique<KRVPixmap>(2048, 100, type);
                        std::vector<int> handed(100, 0);
                        // Bands may be handed over from several threads at once, so the row counts
                        // and the copying are guarded together.
                        std::mutex lock;
                        const bool taken =
                            banded.take_bands([&](const KRVPixmap& band, int first_row) {
                                std::lock_guard<std::mutex> hold(lock);
                                for (int y = 0; y < band.inq_height(); ++y) {
                                    // first_row places the band within the whole pixmap, while y
                                    // counts from the band's own top.
                                    ++handed[static_cast<std::size_t>(first_row + y)];
                                    std::memcpy(got->inq_row(first_row + y), band.inq_row_RO(y),
                                                row_bytes);
                                }
                            });
                        // A refusal must leave the waiting layers in place, as the pixmap is then
                        // extracted in the ordinary way and held to the same pixels.
                        ASSERT_EQ(taken, c.by_bands[quality]);
                        if (taken) {
                            EXPECT_EQ(std::count(handed.begin(), handed.end(), 1), 100);
                            // After a successful hand-over the data no longer has a pixmap; the
                            // bands were the result.
                            EXPECT_EQ(banded.inq_pixmap_layout(), nullptr);
                        } else {
                            // Nothing handed and nothing lost.
                            EXPECT_EQ(std::count(handed.begin(), handed.end(), 0), 100);
                            got.reset(banded.extract_pixmap());
                        }
                    } else {
                        got.reset(banded.extract_pixmap());
                    }
                    ASSERT_TRUE(got);
                    // One release for each layer, and one for the empty case too, where the call
                    // with a null mipmap releases at once.
                    EXPECT_EQ(released, std::max<int>(1, static_cast<int>(c.layers.size())));
                    for (int y = 0; y < got->inq_height(); ++y) {
                        ASSERT_EQ(std::memcmp(got->inq_row(y), expected->inq_row(y), row_bytes), 0)
                            << "row " << y;
                    }
                }
            }
        }
    }
}

TEST(ImageData, WaitingLayersAreReleasedWhenTheirPixmapIsReplacedOrDropped) {
    PatternMipMap mipmap;
    const Vector2 corners[4] = {Vector2(1.5, 9), Vector2(9.5, 9), Vector2(9.5, 1), Vector2(1.5, 1)};
    // Declared outside the block because the callbacks refer to it and the last of them runs while
    // the data is being destroyed.
    int released = 0;
    {
        CDataImage data, source;
        data.set_request_data(1, true, false, 0, Matrix44(), frame_box(0, 0, 10, 10));
        source.set_request_data(1, true, false, 0, Matrix44(), frame_box(0, 0, 10, 10));
        data.composite_later(&source, &mipmap, corners, kPixTypeRGBA8, [&] { ++released; });
        data.composite_later(&source, &mipmap, corners, kPixTypeRGBA8, [&] { ++released; });
        // A colour card replaces the pixmap: what waited would lie under it.
        KRVPixmap* card = data.create_pixmap(KRVColour(0.0, 0.0, 1.0, 1.0), kPixTypeRGBA8);
        // Both waiting layers are let go without being drawn: the card covers the whole pixmap, so
        // nothing of them could show.
        EXPECT_EQ(released, 2);
        EXPECT_EQ(card->get_pixel(5, 5).inq_blue(), 1.0);
        data.composite_later(&source, &mipmap, corners, kPixTypeRGBA8, [&] { ++released; });
        data.reset_data();
        EXPECT_EQ(released, 3);
        // Left waiting on purpose, so that the end of the block destroys the data with a layer
        // still queued.
        data.composite_later(&source, &mipmap, corners, kPixTypeRGBA8, [&] { ++released; });
    }
    // Dropped with the data.
    EXPECT_EQ(released, 4);
    // Nothing to draw: released at once, and the source is not marked.
    CDataImage data, source;
    data.set_request_data(1, true, false, 0, Matrix44(), frame_box(0, 0, 10, 10));
    // The callback runs even though nothing was queued, so a caller can rely on it to free what it
    // holds in this case as well.
    data.composite_later(&source, nullptr, corners, kPixTypeRGBA8, [&] { ++released; });
    EXPECT_EQ(released, 5);
    EXPECT_FALSE(source.inq_did_composite());
}

TEST(RenderModes, HoldTheDrawingWindowsSettings) {
    // Neighbouring flags are given different values, so that two swapped next to each other in the
    // constructor would show.
    OrvaneRenderModes modes(true, false, 3, true, false);
    EXPECT_TRUE(modes.inq_is_16_bps());
    EXPECT_FALSE(modes.inq_is_colour());
    EXPECT_EQ(modes.inq_quality(), 3);
    EXPECT_TRUE(modes.inq_run_filters());
    EXPECT_FALSE(modes.inq_pg_quality());
    OrvaneRenderModes copy = modes;
    // Changing the copy must leave the original alone. Assigning the original back then restores
    // equality, which shows that assignment carries the changed settings over.
    copy.set_is_colour(true);
    copy.set_quality(0);
    EXPECT_NE(copy, modes);
    copy = modes;
    EXPECT_EQ(copy, modes);
}

}  // namespace
