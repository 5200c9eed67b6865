// Effect data and the effect operation base: borders in pixels and node
// units, requests widened into the effect's space, the output's extent and
// the transparent padding of each input.

#include <gtest/gtest.h>

#include <memory>

#include "compositor/core/CNodeGraph.h"
#include "compositor/imagenodes/CNodeEffectOp.h"
#include "compositor/imagenodes/CNodeRostrum.h"
#include "compositor/imagenodes/EffectData.h"
#include "compositor/imagenodes/tests/ImageNodeFixtures.h"

namespace {

// Only x and y are scaled and z stays 1, so a non-zero s gives an invertible matrix;
// scaled_by(0.0) is used below as one that has no inverse.
Matrix44 scaled_by(double s) {
    Matrix44 m;
    m.set_scale(Vector3(s, s, 1.0));
    return m;
}

TEST(EffectData, BordersInPixelsAndNodeUnits) {
    struct Case {
        const char* name;
        IntVector2 pixel;
        Vector2 node;
        Matrix44 view_to_node;
        Matrix44 node_transform;
        Vector2 border;
        IntVector2 int_border;
    };
    // The first case sets a node border and both scales as well, to show that a pixel border
    // overrides them all. In the fourth, (2, 1) grows by 2 x 1.5 = 3 to (6, 3). In the last, 1.2
    // and 0.3 round up to 2 and 1, so a small fraction still costs a whole pixel.
    const Case cases[] = {
        {"PixelBorderAsItIs", IntVector2(3, 0), Vector2(5, 5), scaled_by(2), scaled_by(3),
         Vector2(3, 0), IntVector2(3, 0)},
        {"NodeBorderUnderIdentity", IntVector2(0, 0), Vector2(2, 2), Matrix44(), Matrix44(),
         Vector2(2, 2), IntVector2(2, 2)},
        {"NodeBorderScaledByTheView", IntVector2(0, 0), Vector2(2, 2), scaled_by(2), Matrix44(),
         Vector2(4, 4), IntVector2(4, 4)},
        {"NodeBorderScaledIntoTheEffect", IntVector2(0, 0), Vector2(2, 1), scaled_by(2),
         scaled_by(1.5), Vector2(6, 3), IntVector2(6, 3)},
        {"FractionsRoundUp", IntVector2(0, 0), Vector2(1.2, 0.3), Matrix44(), Matrix44(),
         Vector2(1.2, 0.3), IntVector2(2, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffectData data;
        data.set_pixel_border(c.pixel);
        data.set_node_border(c.node);
        // The node transform is set first, while the other is still the default, so the product
        // checked below must have been rebuilt by the second setter.
        data.set_node_transform(c.node_transform);
        data.set_view_to_node_transform(c.view_to_node, IntRect());
        EXPECT_NEAR(data.inq_effect_border().x, c.border.x, 1e-9);
        EXPECT_NEAR(data.inq_effect_border().y, c.border.y, 1e-9);
        EXPECT_EQ(data.inq_int_effect_border(), c.int_border);
        // The order of the factors matters in general: the view-to-node matrix acts on a point
        // first, then the node transform.
        EXPECT_EQ(data.inq_node_to_effect_transform(), c.node_transform * c.view_to_node);
    }
}

TEST(EffectData, RectanglesGoIntoTheEffectSpaceAndBack) {
    EffectData data;
    data.set_node_transform(scaled_by(0.5));
    const IntRect r(IntVector2(1, 2), IntVector2(5, 7));
    // Halving gives (0.5, 1) to (2.5, 3.5), which rounds outwards to (0, 1) and (3, 4).
    EXPECT_EQ(data.convert_irect_to_effect_space(r), IntRect(IntVector2(0, 1), IntVector2(3, 4)));
    const IntBBox b(IntVector2(0, 1), IntVector2(3, 4));
    // Doubling (0, 1) to (3, 4) gives (0, 2) to (6, 8), larger than the rectangle the test began
    // with: a round trip covers the original but need not equal it.
    EXPECT_EQ(data.convert_ibbox_to_output_space(b), IntBBox(IntVector2(0, 2), IntVector2(6, 8)));
    EXPECT_TRUE(data.convert_ibbox_to_output_space(IntBBox()).is_empty());
    // A transform without an inverse counts as the identity.
    data.set_node_transform(scaled_by(0.0));
    EXPECT_EQ(data.convert_ibbox_to_output_space(b), b);
}

class EffectOp : public ::testing::Test {
  protected:
    // Registration has to come before build, which creates its nodes from the registered types.
    void SetUp() override { register_image_node_types(); }

    // root <- effect <- (a on channel 0, b on channel 1)
    void build(const IntRect& a_rect, const IntRect& b_rect) {
        root = add_output_node(graph);
        effect = add_effect(graph);
        a = add_image_source(graph, a_rect, KRVColour(1.0, 0.0, 0.0, 1.0));
        b = add_image_source(graph, b_rect, KRVColour(0.0, 0.0, 1.0, 1.0));
        link(graph, a, effect, 0);
        link(graph, b, effect, 1);
        link(graph, effect, root);
    }
    // Finds the output data of the operation made for a node. The data belongs to the exec, so the
    // pointer must not be used after the exec is gone; null means that the exec has no operation
    // for the node.
    CDataImage* data_of(const GraphExec& exec, const CNode* node) {
        for (CNodeOp* op : exec.inq_ops()) {
            if (op->inq_node() == node) {
                return static_cast<CDataImage*>(op->inq_output_data());
            }
        }
        return nullptr;
    }

    CNodeGraph graph{nullptr};
    CNodeRostrum* root = nullptr;
    IEffect* effect = nullptr;
    ISource* a = nullptr;
    ISource* b = nullptr;
};

TEST_F(EffectOp, EmptyRequestGoesToTheFirstInputOnly) {
    build(rect(0, 0, 4, 4), rect(0, 0, 4, 4));
    GraphExec exec(100, root, 0);
    auto* out = static_cast<CDataRender*>(exec.inq_root_data());
    // Every value differs from its default, so the checks can tell a request that was passed on
    // from data that was never touched.
    out->set_request_data(5, true, true, 3, scaled_by(2), IntBBox());
    exec.setup_data();
    CDataImage* first = data_of(exec, a);
    CDataImage* second = data_of(exec, b);
    EXPECT_EQ(first->inq_frameno(), 5);
    EXPECT_TRUE(first->inq_is_16_bps());
    EXPECT_EQ(first->inq_render_quality(), 3);
    EXPECT_EQ(first->inq_node_to_view_transform(), scaled_by(2));
    EXPECT_TRUE(first->inq_image_ibbox_v().is_empty());
    // Frame 0 and the identity transform are the untouched defaults, which shows that the second
    // input received no request.
    EXPECT_EQ(second->inq_frameno(), 0);
    EXPECT_EQ(second->inq_node_to_view_transform(), Matrix44());
}

TEST_F(EffectOp, InputsAreAskedForTheWidenedRectangleInTheEffectSpace) {
    build(rect(10, 10, 20, 20), rect(0, 0, 4, 4));
    effect->m_pixel_border = IntVector2(2, 3);
    effect->m_transform = scaled_by(0.5);
    GraphExec exec(100, root, 0);
    auto* out = static_cast<CDataRender*>(exec.inq_root_data());
    out->set_request_data(1, true, false, 0, Matrix44(), box(0, 0, 40, 40));
    exec.setup_data();
    CDataImage* first = data_of(exec, a);
    EXPECT_EQ(first->inq_node_to_view_transform(), scaled_by(0.5));
    // The transform is applied before the border: 0 to 40 becomes 0 to 20, then 2 is added on each
    // side in x and 3 in y. Widening first would give -1 to 21 in x, so the border counts pixels
    // of the effect's space.
    EXPECT_EQ(first->inq_image_ibbox_v(), box(-2, -3, 22, 23));
}

TEST_F(EffectOp, InputsArePaddedWithATransparentMargin) {
    build(rect(10, 10, 20, 20), rect(30, 30, 34, 34));
    // The unequal borders in x and y would reveal swapped axes. The transform stays the identity,
    // so pixels of the effect and of the view are the same here.
    effect->m_pixel_border = IntVector2(2, 3);
    GraphExec exec(100, root, 0);
    CDataImage* result = evaluate(exec, box(0, 0, 100, 100));

    const EffectRecord& record = effect->m_record;
    ASSERT_EQ(record.widths.size(), 2u);
    // The image box widened by twice the border on every side.
    EXPECT_EQ(record.widths[0], 10 + 2 * 4);
    EXPECT_EQ(record.heights[0], 10 + 2 * 6);
    // The process rectangle leaves one border free on every side of the padded pixmap, 18 - 4 = 14
    // by 22 - 6 = 16, so the effect can read a full border around each pixel it computes.
    EXPECT_EQ(record.process[0], IntRect(IntVector2(2, 3), 18 - 4, 22 - 6));
    EXPECT_EQ(record.corner_pixels[0].inq_alpha(), 0.0);
    // The pixel at twice the border, (4, 6), is the top-left pixel of the red source, just inside
    // the transparent margin.
    EXPECT_EQ(record.first_input_pixels[0].inq_red(), 1.0);
    EXPECT_EQ(record.first_input_pixels[0].inq_alpha(), 1.0);
    EXPECT_EQ(record.widths[1], 4 + 2 * 4);
    EXPECT_EQ(record.first_input_pixels[1].inq_blue(), 1.0);

    // The output reaches the border beyond the inputs, never opaque.
    EXPECT_EQ(data_of(exec, effect)->inq_image_ibbox_v(), box(8, 7, 36, 37));
    EXPECT_FALSE(data_of(exec, effect)->inq_image_is_opaque());
    // The root's box shrinks to the same extent and does not stay at the requested 100 by 100.
    EXPECT_EQ(result->inq_image_ibbox_v(), box(8, 7, 36, 37));
}

TEST_F(EffectOp, OutputExtentStaysWithinTheRequest) {
    build(rect(10, 10, 20, 20), rect(12, 12, 14, 14));
    // A node border this time; under the identity transform it comes to 4 pixels.
    effect->m_node_border = Vector2(4, 4);
    GraphExec exec(100, root, 0);
    evaluate(exec, box(0, 0, 15, 15));
    // Widened by 4, the first source reaches from 6 to 24 and encloses the second, from 8 to 18.
    // The request then cuts the upper edge to 15.
    EXPECT_EQ(data_of(exec, effect)->inq_image_ibbox_v(), box(6, 6, 15, 15));
    // Padding keeps to what the effect reads, the request widened once:
    // from x = 10 - 2 * 4 to 15 + 4.
    EXPECT_EQ(effect->m_record.widths[0], 17);
}

TEST_F(EffectOp, NothingWithoutAFirstInput) {
    root = add_output_node(graph);
    effect = add_effect(graph);
    // The effect is linked to the root but both of its inputs stay open; the evaluation must still
    // finish, with an empty result.
    link(graph, effect, root);
    GraphExec exec(100, root, 0);
    CDataImage* result = evaluate(exec, box(0, 0, 10, 10));
    EXPECT_TRUE(result->inq_image_ibbox_v().is_empty());
    // An empty record means that no input pixmap reached the effect.
    EXPECT_TRUE(effect->m_record.widths.empty());
}

}  // namespace
