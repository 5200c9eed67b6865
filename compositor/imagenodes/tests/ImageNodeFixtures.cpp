/*
 * Provides a minimal graph whose results can be predicted by hand: solid rectangles as sources,
 * and an effect that records what its base class hands it. Registration fills the descriptor
 * pointers that the node classes and the add functions share, so each add function registers
 * first. A test builds and links its nodes, runs evaluate, and then reads the data of the
 * operations or the record kept on the effect node.
 */
#include "compositor/imagenodes/tests/ImageNodeFixtures.h"

#include "compositor/core/CNodeCatagory.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/CNodeOp.h"
#include "compositor/core/CNodeTypeRegistry.h"
#include "compositor/imagenodes/CNodeRostrum.h"
#include "platform/krvlib/ClassManager.h"
#include "platform/krvlib/DLLInitialiser.h"
#include "platform/rasterkit/PixmapImage.h"

namespace {

// Both pointers are null until register_image_node_types has run; a test node built before that
// would answer a null class descriptor.
CNodeDescriptor* source_desc = nullptr;
CNodeDescriptor* effect_desc = nullptr;

CNode* make_source(CNodeGraph*, bool* more) {
    // The caller may pass null when it does not care about the flag.
    if (more != nullptr) {
        *more = false;
    }
    return new ISource();
}

CNode* make_effect(CNodeGraph*, bool* more) {
    if (more != nullptr) {
        *more = false;
    }
    return new IEffect();
}

class ISourceOp : public CNodeOp {
  public:
    using CNodeOp::CNodeOp;

    void init_data(AbortPanel*) override {
        auto* data = static_cast<CDataImage*>(inq_node_data());
        IntBBox b(view_rect(data));
        // The image box still holds the requested area here, so the immediate area is the part of
        // the rectangle that was asked for, and is empty when the two do not meet.
        b.set_intersection(data->inq_image_ibbox_v());
        data->set_immediate_data(b, true);
    }
    void generate_data(AbortPanel*) override {
        auto* data = static_cast<CDataImage*>(inq_node_data());
        // With an empty box there is nothing to draw, and no pixmap is created in the target.
        if (data->inq_image_ibbox_v().is_empty()) {
            return;
        }
        auto* target = static_cast<CDataImage*>(inq_composite_output(100));
        KRVPixmap* pixmap = target->create_pixmap(kPixTypeRGBA8);
        const IntRect r = view_rect(data);
        const IntBBox& t = target->inq_image_ibbox_v();
        // Corners are given relative to the bottom-left of the target's box, in the order top
        // left, top right, bottom right, bottom left. With r from (10, 10) to (20, 20) and a
        // target box starting at (8, 7), the top-left corner becomes (2, 13).
        const Vector2 c(t.x1(), t.y1());
        const Vector2 corners[4] = {Vector2(r.x1, r.y2) - c, Vector2(r.x2, r.y2) - c,
                                    Vector2(r.x2, r.y1) - c, Vector2(r.x1, r.y1) - c};
        KRVPixmap solid(r.get_width(), r.get_height(), 4, 8);
        solid.set_colour(static_cast<ISource*>(inq_node())->m_colour);
        // The image works on a pointer to solid, so solid has to stay alive until the compositing
        // call below is done.
        PixmapImage image(&solid);
        data->composite_generated_data(&image, corners, pixmap);
    }
    bool inq_can_composite() const override { return true; }

  private:
    IntRect view_rect(const CDataImage* data) const {
        // Rounded outwards, so a rectangle that covers part of a pixel after the transform takes
        // the whole pixel.
        return IntRect::roundout(data->inq_node_to_view_transform() *
                                 static_cast<ISource*>(inq_node())->m_rect.inq_rectangle());
    }
};

class TestEffectOp : public CNodeEffectOp {
  public:
    using CNodeEffectOp::CNodeEffectOp;

    void set_effect_request() override {
        // The settings are read from the node at each request, so a test can set them after
        // add_effect, as long as it does so before setup_data.
        auto* node = static_cast<IEffect*>(inq_node());
        set_pixel_border(node->m_pixel_border);
        set_border(node->m_node_border);
        set_transform(node->m_transform);
    }

    void generate_effect(AbortPanel*) override {
        auto* node = static_cast<IEffect*>(inq_node());
        EffectRecord& record = node->m_record;
        for (int i = 0; i < inq_n_inputs(); ++i) {
            CDataImage* input = inq_input_image(i);
            // A skipped input adds nothing to the record, so index i of the record is input i only
            // while every earlier input delivered a pixmap.
            if (input == nullptr) {
                continue;
            }
            // Extracting hands over ownership; the unique_ptr holds the pixmap until it is
            // released back to the input below.
            std::unique_ptr<KRVPixmap> padded(input->extract_pixmap());
            if (!padded) {
                continue;
            }
            record.widths.push_back(padded->inq_width());
            record.heights.push_back(padded->inq_height());
            record.process.push_back(inq_process_rect(i));
            record.corner_pixels.push_back(padded->get_pixel(0, 0));
            const IntVector2 b = inq_int_effect_radius(i);
            // The padding is twice the border on each side, so this is the first pixel of the
            // input's own image: with a border of (2, 3) it is pixel (4, 6). That holds only where
            // the padding has not been cut short by the request.
            record.first_input_pixels.push_back(padded->get_pixel(2 * b.x, 2 * b.y));
            input->set_generated_data(padded.release());
        }
    }
};

}  // namespace

void register_image_node_types() {
    // The static initialiser runs the body once per program, however many tests call this, so no
    // type is registered twice.
    static const bool done = [] {
        CNodeCatagory::init();
        CDataImage::inq_desc_s();
        DLLInitialiser init;
        // What the image node family registers for the output node.
        auto* rostrum =
            new CNodeDescriptor("CNodeRostrum", "DWNode", &CNodeRostrum::reader, 94, nullptr,
                                "Output", 1, true, 1, 1, 100, &CNodeRostrum::new_node_s);
        init.add(rostrum);
        // In this descriptor and the next, the two numbers before 100 are the input and output
        // channel counts: 0 and 1 for the source, 2 and 1 for the effect.
        source_desc = new CNodeDescriptor("ISource", "CNode", nullptr, -1, nullptr, "Source", 30,
                                          false, 0, 1, 100, &make_source);
        init.add(source_desc);
        effect_desc = new CNodeDescriptor("IEffect", "CNode", nullptr, -1, nullptr, "Effect", 20,
                                          false, 2, 1, 100, &make_effect);
        init.add(effect_desc);
        init.static_link_setup();
        // The lookup by name works only once static_link_setup has registered the descriptors, so
        // it has to come last.
        CNodeRostrum::set_class_descriptor_s(ClassManager::inq_main()->find_cd_for("CNodeRostrum"));
        return true;
    }();
    (void)done;
}

CNodeRostrum* add_output_node(CNodeGraph& graph) {
    register_image_node_types();
    // The node is made through its descriptor, not with a plain new, so that it gets the channels
    // that link needs.
    auto* desc = static_cast<const CNodeDescriptor*>(CNodeRostrum::inq_class_descriptor_s());
    auto* node = static_cast<CNodeRostrum*>(desc->new_node(&graph, nullptr));
    node->add_to_graph(&graph);
    graph.set_root_node(node);
    return node;
}

ISource::ISource() = default;

const ClassDescriptor* ISource::inq_class_descriptor() const {
    return source_desc;
}

int ISource::inq_type() const {
    // The type number is asked for once and then kept, so all instances share it.
    static const int type = register_type(KRVString("ISource"));
    return type;
}

CNodeOp* ISource::new_nodeop(int) {
    return new ISourceOp(this);
}

IEffect::IEffect() = default;

const ClassDescriptor* IEffect::inq_class_descriptor() const {
    return effect_desc;
}

int IEffect::inq_type() const {
    static const int type = register_type(KRVString("IEffect"));
    return type;
}

CNodeOp* IEffect::new_nodeop(int) {
    return new TestEffectOp(this);
}

ISource* add_image_source(CNodeGraph& graph, const IntRect& r, const KRVColour& colour) {
    register_image_node_types();
    auto* node = static_cast<ISource*>(source_desc->new_node(&graph, nullptr));
    // The factory takes no parameters for these, so the rectangle and colour are set after
    // creation.
    node->m_rect = r;
    node->m_colour = colour;
    graph.add_node(node);
    return node;
}

IEffect* add_effect(CNodeGraph& graph) {
    register_image_node_types();
    auto* node = static_cast<IEffect*>(effect_desc->new_node(&graph, nullptr));
    graph.add_node(node);
    return node;
}

void link(CNodeGraph& graph, CNode* from, CNode* to, int input_channel) {
    // Takes the single output channel of from; input_channel counts from 0, so an effect accepts 0
    // or 1.
    graph.make_connection(from->inq_outputs()->inq_channel(0), 1 << 20,
                          to->inq_inputs()->inq_channel(input_channel), 1 << 20, false);
}

IntRect rect(int x1, int y1, int x2, int y2) {
    // Takes two corners, unlike the IntRect constructor that takes a corner, a width and a height.
    return IntRect(IntVector2(x1, y1), IntVector2(x2, y2));
}

IntBBox box(int x1, int y1, int x2, int y2) {
    return IntBBox(IntVector2(x1, y1), IntVector2(x2, y2));
}

CDataImage* evaluate(GraphExec& exec, const IntBBox& b, int frame) {
    // Asks for an 8-bit colour image at quality 0 under the identity transform, so node units and
    // view pixels coincide in the expected values.
    static_cast<CDataRender*>(exec.inq_root_data())
        ->set_request_data(frame, true, false, 0, Matrix44(), b);
    exec.setup_data();
    exec.generate_data(nullptr);
    return static_cast<CDataImage*>(exec.inq_root_data());
}
