// Colour cards: the named colours, the keyed card and the fixed cards, and
// how a card fills a frame.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "compositor/core/CNodeChannelSet.h"
#include "compositor/imagenodes/CNodeBlackScreen.h"
#include "compositor/imagenodes/CNodeClearScreen.h"
#include "compositor/imagenodes/CNodeRostrum.h"
#include "compositor/imagenodes/CNodeScreen.h"
#include "compositor/imagenodes/CNodeScreenOp.h"
#include "compositor/imagenodes/CNodeWhiteScreen.h"
#include "compositor/imagenodes/ColourConstants.h"
#include "compositor/imagenodes/tests/FamilyFixtures.h"
#include "platform/krvlib/BinOStream.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/SubColumn.h"

namespace {

// EXPECT checks do not stop the test, so one wrong colour reports all of its wrong components. The
// comparison allows only a few units in the last place, which suits stored constants but not
// values read from a blended 8-bit pixmap.
void expect_colour(const KRVColour& c, double r, double g, double b, double a) {
    EXPECT_DOUBLE_EQ(c.inq_red(), r);
    EXPECT_DOUBLE_EQ(c.inq_green(), g);
    EXPECT_DOUBLE_EQ(c.inq_blue(), b);
    EXPECT_DOUBLE_EQ(c.inq_alpha(), a);
}

TEST(ColourConstants, HoldTheirValues) {
    // Greys are built from one number, so this also checks that it reaches red, green and blue
    // alike and that alpha defaults to 1; clear_colour is the one entry with alpha 0.
    expect_colour(black_colour, 0, 0, 0, 1);
    expect_colour(dark_grey_colour, 0.3333333333333333, 0.3333333333333333, 0.3333333333333333, 1);
    expect_colour(light_grey_colour, 0.6666666666666666, 0.6666666666666666, 0.6666666666666666, 1);
    expect_colour(white_colour, 1, 1, 1, 1);
    expect_colour(red_colour, 1, 0, 0, 1);
    expect_colour(green_colour, 0, 1, 0, 1);
    expect_colour(blue_colour, 0, 0, 1, 1);
    expect_colour(clear_colour, 0, 0, 0, 0);
    expect_colour(lime_colour, 0.7137, 0.8902, 0, 1);
    expect_colour(teal_colour, 0, 0.5333, 0.6314, 1);
}

// The FamilyScene base is built first, so the families are registered and the sheet, graph and
// root exist before a test body starts.
class ColourCards : public ::testing::Test, public FamilyScene {
  protected:
    // The fixed cards have no registered node type: a test-only descriptor
    // gives one its channels for the length of a test.
    template <class N>
    N* add_fixed(const char* class_name, const char* user_name) {
        // There is one static descriptor for each card class N, built on the first call; later
        // calls for the same N reuse it and their name arguments have no effect.
        static CNodeDescriptor desc(class_name, "CNodeScreenBase", &N::reader, -1, nullptr,
                                    user_name, 30, true, 0, 1, 100, &N::new_node_s);
        // The class descriptor is global to N, so it has to be put back after the test. Otherwise
        // the test that expects null descriptors would depend on the order in which tests run.
        N::set_class_descriptor_s(&desc);
        // The lambda captures nothing, which is what lets it be stored as a plain function
        // pointer.
        m_restore.push_back([] { N::set_class_descriptor_s(nullptr); });
        auto* node = static_cast<N*>(desc.new_node(&graph, nullptr));
        node->add_to_graph(&graph);
        return node;
    }
    // Runs before the fixture's members are destroyed, so the graph still holds its nodes when
    // their class descriptors go back to null.
    void TearDown() override {
        for (auto& restore : m_restore) {
            restore();
        }
    }
    std::vector<void (*)()> m_restore;
};

// Checks what the registered node type gives a card before anything is keyed: a single track, no
// inputs and one output. The two source-image queries are checked as a pair because a card answers
// them differently.
TEST_F(ColourCards, ANewCardHasOneColourTrackAndNoInputs) {
    auto* card = add<CNodeScreen>();
    const KRVLinkedList* subs = card->inq_column()->inq_sub_column_list();
    ASSERT_EQ(subs->count(), 1);
    EXPECT_EQ(static_cast<SubColumn*>(subs->inq_first())->inq_header_text()->str(), "Color");
    EXPECT_EQ(card->inq_n_input_channels(), 0);
    EXPECT_EQ(card->inq_n_output_channels(), 1);
    EXPECT_TRUE(card->inq_is_lb_source_image_node());
    EXPECT_FALSE(card->inq_is_source_image_node());
    EXPECT_EQ(card->inq_name().str(), "Color Card");
}

TEST_F(ColourCards, AKeyedCardFillsTheFrameWithItsBlendOpaquely) {
    auto* card = add<CNodeScreen>();
    // Red at frame 1 and blue at frame 11 put frame 6 halfway between the keys, where both
    // components must be present whatever the shape of the interpolation.
    set_values(card->inq_subcolumn(), 1, {1.0, 0.0, 0.0});
    set_values(card->inq_subcolumn(), 11, {0.0, 0.0, 1.0});
    connect(card, root);
    GraphExec exec(100, root, 0);
    const KRVColour blend = card->inq_colour(6);
    // Neither key's colour: the track's blend between them.
    EXPECT_GT(blend.inq_blue(), 0.0);
    EXPECT_GT(blend.inq_red(), 0.0);
    EXPECT_FALSE(blend == card->inq_colour(1));
    EXPECT_FALSE(blend == card->inq_colour(11));

    // The box starts at negative coordinates to show that the fill follows the box and not the
    // origin; its size is 6 - (-4) = 10 by 5 - (-3) = 8.
    CDataImage* out = render(exec, IntBBox(IntVector2(-4, -3), IntVector2(6, 5)), 6);
    EXPECT_TRUE(out->inq_image_is_opaque());
    EXPECT_EQ(out->inq_image_ibbox_v(), IntBBox(IntVector2(-4, -3), IntVector2(6, 5)));
    std::unique_ptr<KRVPixmap> pixmap(out->extract_pixmap());
    ASSERT_NE(pixmap, nullptr);
    ASSERT_EQ(pixmap->inq_width(), 10);
    ASSERT_EQ(pixmap->inq_height(), 8);
    // Two opposite corners and a pixel in the middle; (9, 7) is the last valid pixel of a 10 by 8
    // pixmap.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{9, 7}, std::pair{4, 3}}) {
        const KRVColour p = pixmap->get_pixel(x, y);
        // The pixmap has 8 bits per sample, so a component may differ from the exact blend by up
        // to one step of 1/255. Alpha is exactly 1 and needs no tolerance.
        EXPECT_NEAR(p.inq_red(), blend.inq_red(), 1.0 / 255);
        EXPECT_NEAR(p.inq_green(), blend.inq_green(), 1.0 / 255);
        EXPECT_NEAR(p.inq_blue(), blend.inq_blue(), 1.0 / 255);
        EXPECT_DOUBLE_EQ(p.inq_alpha(), 1.0);
    }
}

TEST_F(ColourCards, SixteenBitRequestsGetASixteenBitPixmap) {
    auto* card = add_fixed<CNodeWhiteScreen>("CNodeWhiteScreen", "White");
    connect(card, root);
    GraphExec exec(100, root, 0);
    // The last argument asks for 16 bits per sample. White is full scale at either depth, so its
    // value can be compared without a rounding allowance.
    CDataImage* out = render(exec, IntBBox(IntVector2(0, 0), IntVector2(3, 2)), 1, true);
    std::unique_ptr<KRVPixmap> pixmap(out->extract_pixmap());
    ASSERT_NE(pixmap, nullptr);
    EXPECT_EQ(pixmap->inq_bits_per_sample(), 16);
    EXPECT_DOUBLE_EQ(pixmap->get_pixel(1, 1).inq_red(), 1.0);
}

TEST_F(ColourCards, TheClearCardFillsWithTransparentBlack) {
    auto* card = add_fixed<CNodeClearScreen>("CNodeClearScreen", "Clear");
    connect(card, root);
    GraphExec exec(100, root, 0);
    CDataImage* out = render(exec, IntBBox(IntVector2(0, 0), IntVector2(4, 4)), 3);
    std::unique_ptr<KRVPixmap> pixmap(out->extract_pixmap());
    // A transparent fill still has to produce a pixmap, which sets it apart from the requests that
    // get no pixels at all.
    ASSERT_NE(pixmap, nullptr);
    expect_colour(pixmap->get_pixel(2, 2), 0, 0, 0, 0);
}

TEST_F(ColourCards, GreyRequestsAndEmptyBoxesGetNoPixels) {
    auto* card = add_fixed<CNodeWhiteScreen>("CNodeWhiteScreen", "White");
    connect(card, root);
    GraphExec exec(100, root, 0);
    // The two trailing flags are 16 bits and colour, so this asks for an 8-bit grey image. The
    // card still reports itself opaque, as that is decided apart from filling pixels.
    CDataImage* grey = render(exec, IntBBox(IntVector2(0, 0), IntVector2(4, 4)), 1, false, false);
    EXPECT_TRUE(grey->inq_image_is_opaque());
    EXPECT_EQ(grey->extract_pixmap(), nullptr);

    // The same exec is used again, so this also checks that nothing from the earlier request is
    // left over.
    CDataImage* empty = render(exec, IntBBox(), 1);
    EXPECT_EQ(empty->extract_pixmap(), nullptr);
    // Relies on the card's operation coming first in the exec's list, ahead of the root that takes
    // its output.
    auto* card_data = static_cast<CDataImage*>(exec.inq_ops()[0]->inq_node_data());
    EXPECT_FALSE(card_data->inq_did_composite());
}

TEST_F(ColourCards, FixedCardsAnswerTheSameColourAtEveryFrame) {
    // Built directly, without a descriptor or a graph: the colour depends on neither.
    CNodeBlackScreen black;
    CNodeWhiteScreen white;
    CNodeClearScreen clear;
    for (int frame : {0, 1, 24, 500}) {
        expect_colour(black.inq_colour(frame), 0, 0, 0, 1);
        expect_colour(white.inq_colour(frame), 1, 1, 1, 1);
        expect_colour(clear.inq_colour(frame), 0, 0, 0, 0);
    }
    // Holds only because no family registers these classes and TearDown clears what add_fixed
    // installed in other tests.
    EXPECT_EQ(CNodeBlackScreen::inq_class_descriptor_s(), nullptr);
    EXPECT_EQ(CNodeWhiteScreen::inq_class_descriptor_s(), nullptr);
    EXPECT_EQ(CNodeClearScreen::inq_class_descriptor_s(), nullptr);
}

TEST_F(ColourCards, StreamRoundTrip) {
    auto* card = add<CNodeScreen>();
    // The position is given unequal, non-zero values, so a reader that skipped the field or
    // swapped its parts would fail the comparison below.
    card->set_position(Vector2(3.0, 4.0));
    BinOStream os;
    os.insert_with_class_hdr(card);
    // The stream is closed before its bytes are taken for reading.
    os.close_stream();
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<CNodeScreen> read(CNodeScreen::read_from(is));
    ASSERT_NE(read, nullptr);
    // A non-null node alone does not show that the whole form was read, so the stream's error
    // state is checked as well.
    EXPECT_EQ(is.inq_error_state(), 0);
    EXPECT_EQ(read->inq_position(), Vector2(3.0, 4.0));
    EXPECT_EQ(read->inq_column_label(), card->inq_column_label());
}

}  // namespace
