/*
 * Supplies node types, operations and helpers with which tests build a graph, run it and inspect
 * the result. register_eval_types sets up the data types, the grey-to-image convertor and the
 * descriptors; add_enode makes nodes through those descriptors, and each node picks its operation
 * in new_nodeop. The operations take their settings from their node and log their work in one
 * shared EvalCounts object. evaluate places a request on the root data, runs setup and generation,
 * and returns that data for pixel_at to sample.
 */
#include "compositor/core/tests/EvalFixtures.h"

#include <cmath>
#include <utility>

#include "compositor/core/CDataConvertor.h"
#include "compositor/core/CDataConvertorDescriptor.h"
#include "compositor/core/CDataDescriptor.h"
#include "compositor/core/CNodeCatagory.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/CNodeOpArray.h"
#include "platform/krvlib/DLLInitialiser.h"
#include "platform/krvlib/KRVError.h"
#include "platform/krvlib/Matrix44.h"
#include "platform/rasterkit/PixmapImage.h"

namespace {

struct EvalKindRow {
    const char* class_name;
    int n_in;
    int n_out;
    int type;
};

// Indexed by EKind, so the rows must stay in the order of the enumerators before Count.
const EvalKindRow eval_rows[] = {
    {"ESource", 0, 1, 100},  {"EMove", 1, 1, 100},   {"ETwoIn", 2, 1, 100}, {"ERoot", 1, 1, 100},
    {"EUniversal", 1, 1, 1}, {"EOpless", 1, 1, 100}, {"EGrey", 0, 1, 700},
};

CData* new_grey_data() {
    return new EGreyData();
}

const CDataDescriptor* grey_desc() {
    static const CDataDescriptor* desc =
        new CDataDescriptor("EGreyData", "Grey", 700, &new_grey_data, false, nullptr, false);
    return desc;
}

// Grey to image: the request goes back unchanged, the box and opacity
// forward, and the level becomes a solid pixmap of the box.
class EGreyToImage : public CDataConvertor {
  public:
    using CDataConvertor::CDataConvertor;

    void convert_request_data(CData* node_data, CData* converted) override {
        node_data->copy_request_data_from(converted);
    }
    void convert_immediate_data(CData* node_data, CData* converted) override {
        node_data->copy_immediate_data_to(converted);
    }
    void convert_generated_data(CData* node_data, CData* converted, AbortPanel*) override {
        auto* grey = static_cast<EGreyData*>(node_data);
        auto* image = static_cast<CDataImage*>(converted);
        // A negative level means no grey has been generated, and an empty box leaves nothing to
        // fill; in both cases no pixmap is made.
        if (grey->m_level < 0.0 || image->inq_image_ibbox_v().is_empty()) {
            return;
        }
        const double v = grey->m_level;
        image->create_pixmap(KRVColour(v, v, v, 1.0), 0);
    }
};

class EGreyToImageDescriptor : public CDataConvertorDescriptor {
  public:
    using CDataConvertorDescriptor::CDataConvertorDescriptor;
    CDataConvertor* new_convertor(CNodeOp* op) const override { return new EGreyToImage(op); }
};

// Indexed by EKind and null until register_eval_types has run, which is why add_enode calls that
// first.
CNodeDescriptor* eval_descriptors[static_cast<int>(EKind::Count)];

// The kind is a template argument because the plain function pointer handed to a descriptor has no
// other way to carry it; each kind thus gets its own maker.
template <int K>
CNode* make_eval_node(CNodeGraph*, bool* more) {
    if (more != nullptr) {
        *more = false;
    }
    return new ENode(static_cast<EKind>(K), eval_rows[K].class_name);
}

// The fold over the comma operator runs in the order of K and finishes each descriptor before
// adding it to init.
template <int... K>
void build_eval_descriptors(DLLInitialiser& init, std::integer_sequence<int, K...>) {
    ((eval_descriptors[K] = new CNodeDescriptor(
          eval_rows[K].class_name, "CNode", nullptr, -1, nullptr, eval_rows[K].class_name, 0, false,
          eval_rows[K].n_in, eval_rows[K].n_out, eval_rows[K].type, &make_eval_node<K>),
      init.add(eval_descriptors[K])),
     ...);
}

ENode* node_of(const CNodeOp* op) {
    return static_cast<ENode*>(op->inq_node());
}

// Every test operation is counted while it lives, so a test can see that
// an evaluation frees what it made.
class ECountedOp : public CNodeOp {
  public:
    explicit ECountedOp(CNode* node) : CNodeOp(node) { ++eval_counts().ops_alive; }
    ~ECountedOp() override { --eval_counts().ops_alive; }

    void disabled_init_data(AbortPanel* panel) override {
        eval_counts().immediate.push_back(inq_node_name().str());
        CNodeOp::disabled_init_data(panel);
    }
};

class ESourceOp : public ECountedOp {
  public:
    using ECountedOp::ECountedOp;

    // Only logs: the rectangle, colour and flags are read from the node when they are needed, not
    // copied here.
    void copy_node_info(CNode*) override {
        eval_counts().node_info.push_back(inq_node_name().str());
    }

    void init_data(AbortPanel*) override {
        eval_counts().immediate.push_back(inq_node_name().str());
        auto* data = static_cast<CDataImage*>(inq_node_data());
        IntBBox box(view_rect(data));
        // Clips the rectangle to the box the data already holds: 0 to 10 against 5 to 20 leaves 5
        // to 10.
        box.set_intersection(data->inq_image_ibbox_v());
        data->set_immediate_data(box, node_of(this)->m_opaque);
    }

    void generate_data(AbortPanel*) override {
        auto* data = static_cast<CDataImage*>(inq_node_data());
        if (data->inq_image_ibbox_v().is_empty()) {
            return;
        }
        eval_counts().draws.push_back(inq_node_name().str());
        // The target may be a consumer's data when the node draws directly, so its box can differ
        // from the one in data.
        auto* target = static_cast<CDataImage*>(inq_composite_output(100));
        KRVPixmap* pixmap = target->create_pixmap(data->inq_is_16_bps() ? 8 : 0);
        const IntRect r = view_rect(data);
        const IntBBox& tbox = target->inq_image_ibbox_v();
        const Vector2 corner(tbox.x1(), tbox.y1());
        // Corners go from top left through top right and bottom right to bottom left, measured
        // from the target box's corner: an r.x1 of 30 in a box starting at 10 becomes 20.
        const Vector2 corners[4] = {Vector2(r.x1, r.y2) - corner, Vector2(r.x2, r.y2) - corner,
                                    Vector2(r.x2, r.y1) - corner, Vector2(r.x1, r.y1) - corner};
        KRVPixmap solid(r.get_width(), r.get_height(), 4, 8);
        KRVColour colour = node_of(this)->m_colour;
        // A source marked not opaque must have pixels that agree with the flag given in init_data,
        // so a solid colour drops to alpha 0.5; an alpha of 0.3 stays as it is.
        if (!node_of(this)->m_opaque && colour.inq_alpha() >= 1.0) {
            colour.set_alpha(0.5);
        }
        solid.set_colour(colour);
        PixmapImage image(&solid);
        data->composite_generated_data(&image, corners, pixmap);
    }

    bool inq_can_composite() const override { return node_of(this)->m_direct; }

  private:
    IntRect view_rect(const CDataImage* data) const {
        return IntRect::roundout(data->inq_node_to_view_transform() *
                                 node_of(this)->m_rect.inq_rectangle());
    }
};

class EMoveOp : public ECountedOp {
  public:
    using ECountedOp::ECountedOp;

    void copy_node_info(CNode* node) override {
        eval_counts().node_info.push_back(inq_node_name().str());
        // The offset is captured here, so a later change to the node's m_offset reaches this
        // operation only through another copy_node_info.
        m_matrix.set_translation(static_cast<ENode*>(node)->m_offset);
    }
    void copy_request_data_to_inputs() override {
        auto* input = dynamic_cast<CDataRender*>(inq_input_data(0));
        // The cast gives null both for a missing input and for one that is not render data; either
        // way nothing is passed on.
        if (input != nullptr) {
            input->copy_request_data_from(inq_node_data());
            input->transform(m_matrix);
        }
    }
    void disabled_copy_request_data_to_inputs() override {
        // A quiescent operation still passes on the moved request; in other states the base
        // class's handling of disabled operations applies.
        if (inq_state() == nodeop_quiescent) {
            copy_request_data_to_inputs();
        } else {
            CNodeOp::disabled_copy_request_data_to_inputs();
        }
    }
    void init_data(AbortPanel* panel) override {
        eval_counts().immediate.push_back(inq_node_name().str());
        CNodeOp::init_data(panel);
    }
    bool inq_composite_through() const override { return true; }
    bool inq_interactive() const override { return true; }

  private:
    Matrix44 m_matrix;
};

class ETwoInOp : public ECountedOp {
  public:
    using ECountedOp::ECountedOp;

    void copy_node_info(CNode*) override {
        eval_counts().node_info.push_back(inq_node_name().str());
    }
    void init_data(AbortPanel*) override {
        eval_counts().immediate.push_back(inq_node_name().str());
        // Channel 0 is ignored even when connected. Without an input on channel 1 the immediate
        // data is cleared, and generate_data then adds nothing.
        if (CData* input = inq_input_data(1)) {
            input->copy_immediate_data_to(inq_node_data());
        } else {
            inq_node_data()->clear_immediate_data();
        }
    }
    void generate_data(AbortPanel* panel) override {
        if (CData* input = inq_input_data(1)) {
            input->copy_generated_data_to(inq_node_data(), panel);
        }
    }
};

class ERootOp : public ECountedOp {
  public:
    using ECountedOp::ECountedOp;

    void copy_node_info(CNode*) override {
        eval_counts().node_info.push_back(inq_node_name().str());
    }
    void init_data(AbortPanel* panel) override {
        eval_counts().immediate.push_back(inq_node_name().str());
        CNodeOp::init_data(panel);
    }
    bool inq_composite_through() const override { return true; }
    bool inq_interactive() const override { return true; }
};

// copy_node_info is not overridden here, so grey nodes leave no entry in node_info.
class EGreyOp : public ECountedOp {
  public:
    using ECountedOp::ECountedOp;

    void init_data(AbortPanel*) override {
        eval_counts().immediate.push_back(inq_node_name().str());
        auto* data = static_cast<EGreyData*>(inq_node_data());
        IntBBox box(IntRect::roundout(data->inq_node_to_view_transform() *
                                      node_of(this)->m_rect.inq_rectangle()));
        box.set_intersection(data->inq_image_ibbox_v());
        data->set_immediate_data(box, true);
    }
    void generate_data(AbortPanel*) override {
        auto* data = static_cast<EGreyData*>(inq_node_data());
        if (data->inq_image_ibbox_v().is_empty()) {
            return;
        }
        eval_counts().draws.push_back(inq_node_name().str());
        // Only red counts: a red of 0.25 gives level 0.25, which EGreyToImage paints as an opaque
        // colour with 0.25 in all three channels.
        data->m_level = node_of(this)->m_colour.inq_red();
    }
};

// Adds just the live count and the log entry of disabled_init_data, so a normal init_data of a
// universal node is not recorded.
class EPlainOp : public ECountedOp {
  public:
    using ECountedOp::ECountedOp;
};

}  // namespace

const CDataDescriptor* EGreyData::inq_desc() const {
    return grey_desc();
}

void register_eval_types() {
    // The initialiser of a static runs once however often this is called. A second run would make
    // another set of descriptors and overwrite the pointers in eval_descriptors.
    static const bool done = [] {
        CNodeCatagory::init();
        CDataImage::inq_desc_s();
        grey_desc();
        new EGreyToImageDescriptor(700, 100);
        DLLInitialiser init;
        build_eval_descriptors(init,
                               std::make_integer_sequence<int, static_cast<int>(EKind::Count)>());
        init.static_link_setup();
        return true;
    }();
    (void)done;
}

EvalCounts& eval_counts() {
    static EvalCounts counts;
    return counts;
}

void reset_eval_counts() {
    // Live operations must survive a reset: zeroing the count while three exist would bring it to
    // -3 once they are destroyed.
    const int alive = eval_counts().ops_alive;
    eval_counts() = EvalCounts();
    eval_counts().ops_alive = alive;
}

ENode::ENode(EKind kind, const char* name) : m_kind(kind), m_name(name) {}

ENode::~ENode() = default;

const ClassDescriptor* ENode::inq_class_descriptor() const {
    return eval_descriptors[static_cast<int>(m_kind)];
}

const char* ENode::class_name() const {
    return eval_rows[static_cast<int>(m_kind)].class_name;
}

CNodeOp* ENode::new_nodeop(int) {
    switch (m_kind) {
        case EKind::Source:
            return new ESourceOp(this);
        case EKind::Move:
            return new EMoveOp(this);
        case EKind::TwoIn:
            return new ETwoInOp(this);
        case EKind::Root:
            return new ERootOp(this);
        case EKind::Universal:
            return new EPlainOp(this);
        case EKind::Grey:
            return new EGreyOp(this);
        // Opless ends here and gets no operation.
        default:
            return nullptr;
    }
}

ENode* add_enode(CNodeGraph& graph, EKind kind, const char* name) {
    register_eval_types();
    auto* node =
        static_cast<ENode*>(eval_descriptors[static_cast<int>(kind)]->new_node(&graph, nullptr));
    // The maker named the node after its class; the test's own name replaces that before the node
    // joins the graph.
    node->m_name = name;
    graph.add_node(node);
    return node;
}

ENode* add_source(CNodeGraph& graph, const char* name, IntRect rect, const KRVColour& colour,
                  bool opaque, bool direct) {
    ENode* node = add_enode(graph, EKind::Source, name);
    node->m_rect = rect;
    node->m_colour = colour;
    node->m_opaque = opaque;
    node->m_direct = direct;
    return node;
}

void connect(CNodeGraph& graph, CNode* from, CNode* to, int input_channel) {
    CNodeChannel* in = to->inq_inputs()->inq_channel(input_channel);
    // The position 1 << 20 lies far beyond the connections a test graph has, so the new one goes
    // after those already there.
    graph.make_connection(from->inq_outputs()->inq_channel(0), 1 << 20, in, 1 << 20, false);
}

void request(GraphExec& exec, const IntBBox& box, int frame) {
    static_cast<CDataRender*>(exec.inq_root_data())
        ->set_request_data(frame, true, false, 0, Matrix44(), box);
}

CDataImage* evaluate(GraphExec& exec, const IntBBox& box, AbortPanel* panel) {
    request(exec, box);
    // The request must be on the root data before setup_data runs, and generation comes last
    // because it draws into boxes settled during setup. The result is the root data held by exec,
    // not a copy.
    exec.setup_data();
    exec.generate_data(panel);
    return static_cast<CDataImage*>(exec.inq_root_data());
}

namespace {

// Reads the protected pixmap of image data without taking it.
class PixmapPeek : public CDataImage {
  public:
    static const KRVPixmap* of(const CDataImage* data) {
        // Naming the member through PixmapPeek satisfies the protected access check, while the
        // pointer's type belongs to CDataImage, so it applies to image data that is not a
        // PixmapPeek.
        KRVPixmap* (CDataImage::*peek)() const = &PixmapPeek::inq_pixmap;
        return (data->*peek)();
    }
};

}  // namespace

KRVColour pixel_at(const CDataImage* data, int x, int y) {
    const KRVPixmap* pixmap = PixmapPeek::of(data);
    const IntBBox& box = data->inq_image_ibbox_v();
    if (pixmap == nullptr || box.is_empty()) {
        return KRVColour(0.0, 0.0, 0.0, 0.0);
    }
    // Pixmap rows run downwards while view y runs upwards: in a box from y 10 to 20, view y 19 is
    // row 0 and view y 10 is row 9.
    return pixmap->get_pixel(x - box.x1(), box.y2() - 1 - y);
}

std::vector<CNodeOp*> ops_of(const GraphExec& exec, const CNode* node) {
    std::vector<CNodeOp*> found;
    for (CNodeOp* op : exec.inq_ops()) {
        if (op->inq_node() == node) {
            found.push_back(op);
        }
    }
    return found;
}

CDataImage* data_of(const GraphExec& exec, const CNode* node) {
    std::vector<CNodeOp*> found = ops_of(exec, node);
    // Null when the node has no operation. The cast presumes image output, so this must not be
    // used for a grey node, whose data is EGreyData.
    return found.empty() ? nullptr : static_cast<CDataImage*>(found.front()->inq_output_data());
}

bool RecordingReporter::signal_exception(KRVError* error) {
    // The text is copied out before the delete, since the reporter disposes of the error itself;
    // callers must not touch it afterwards. The answer returned is whatever the test has put in
    // the member.
    errors.push_back(error->inq_description().str());
    delete error;
    return answer;
}

void RecordingReporter::report_status(KRVError* status) {
    statuses.push_back(status->inq_description().str());
    delete status;
}

bool same_colour(const KRVColour& a, const KRVColour& b) {
    // The tolerance of 0.005 lies between one 8-bit step (1/255, about 0.0039) and two (about
    // 0.0078), so rounding to the nearest stored level passes while a difference of two levels
    // fails.
    const double tolerance = 1.0 / 200.0;
    return std::fabs(a.inq_red() - b.inq_red()) < tolerance &&
           std::fabs(a.inq_green() - b.inq_green()) < tolerance &&
           std::fabs(a.inq_blue() - b.inq_blue()) < tolerance &&
           std::fabs(a.inq_alpha() - b.inq_alpha()) < tolerance;
}
