#pragma once
// Test node types and operations for the evaluation tests.
//
// Every channel carries image data (100) except the universal node's (1).
//   ESource     0 in, 1 out: draws a solid rectangle (m_rect, in node
//               units) of m_colour; opaque or not; draws straight into a
//               consumer when m_direct.
//   EMove       1 in, 1 out: moves its input by m_offset (an affine
//               operation: composites through, interactive).
//   ETwoIn      2 in, 1 out: shows its channel 1 when it computes.
//   ERoot       1 in, 1 out: passes its input through (composites through,
//               interactive), like the output node.
//   EUniversal  1 in, 1 out, type 1.
//   EOpless     1 in, 1 out: makes no operation.
//   EGrey       0 in, 1 out, type 700 (grey data: one level, no pixels):
//               a solid grey rectangle (m_rect) of level m_colour's red.
//               A registered convertor turns grey data into image data.

#include <memory>
#include <string>
#include <vector>

#include "compositor/core/CDataImage.h"
#include "compositor/core/CNode.h"
#include "compositor/core/CNodeOp.h"
#include "compositor/core/GraphExec.h"
#include "compositor/core/GraphExecReporter.h"
#include "platform/krvlib/AbortPanel.h"
#include "platform/krvlib/IntBBox.h"
#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/KRVColour.h"
#include "platform/rasterkit/KRVPixmap.h"

class CNodeGraph;

enum class EKind { Source, Move, TwoIn, Root, Universal, Opless, Grey, Count };

// Grey data (type 700): render data whose generated data is one grey level.
class EGreyData : public CDataRender {
  public:
    const CDataDescriptor* inq_desc() const override;
    int inq_type() const override { return 700; }
    void clear_generated_data() override { m_level = -1.0; }

    double m_level = -1.0;  // none yet
};

// Registers the image data type and the test node types (once).
void register_eval_types();

// What the test operations did since the last reset.
struct EvalCounts {
    int ops_alive = 0;
    std::vector<std::string> node_info;  // names, per copy_node_info
    std::vector<std::string> immediate;  // names, per init_data or disabled_init_data
    std::vector<std::string> draws;      // names of sources that drew pixels
};
EvalCounts& eval_counts();
void reset_eval_counts();

class ENode : public CNode {
  public:
    ENode(EKind kind, const char* name);
    ~ENode() override;

    const ClassDescriptor* inq_class_descriptor() const override;
    const char* class_name() const override;
    int inq_type() const override { return static_cast<int>(m_kind); }
    CNodeOp* new_nodeop(int output_channel) override;
    KRVString inq_name() const override { return m_name; }
    bool inq_is_universal() const override { return m_kind == EKind::Universal; }

    EKind m_kind;
    KRVString m_name;
    IntRect m_rect;
    KRVColour m_colour{1.0, 0.0, 0.0, 1.0};
    bool m_opaque = true;
    bool m_direct = false;
    Vector2 m_offset;
};

// Makes a node through its descriptor and adds it to graph.
ENode* add_enode(CNodeGraph& graph, EKind kind, const char* name);
// A source node drawing rect (left, bottom, right, top) in colour.
ENode* add_source(CNodeGraph& graph, const char* name, IntRect rect, const KRVColour& colour,
                  bool opaque = true, bool direct = false);
// Connects from's output 0 as the last connection of to's input channel.
void connect(CNodeGraph& graph, CNode* from, CNode* to, int input_channel = 0);

// Sets a colour request for box (view pixels, identity transform) on the
// root data.
void request(GraphExec& exec, const IntBBox& box, int frame = 1);
// setup_data and generate_data, then the root's image data.
CDataImage* evaluate(GraphExec& exec, const IntBBox& box, AbortPanel* panel = nullptr);
// The straight colour at view pixel (x, y) of the root data's pixmap;
// transparent outside it.
KRVColour pixel_at(const CDataImage* data, int x, int y);
// The output data of the operation of a node (the first such operation).
CDataImage* data_of(const GraphExec& exec, const CNode* node);
std::vector<CNodeOp*> ops_of(const GraphExec& exec, const CNode* node);

// Collects the descriptions of everything reported.
class RecordingReporter : public GraphExecReporter {
  public:
    bool signal_exception(KRVError* error) override;
    void report_status(KRVError* status) override;

    std::vector<std::string> errors;
    std::vector<std::string> statuses;
    bool answer = true;
};

// Reports a user abort from the given query on (0: at once).
class AbortAfter : public AbortPanel {
  public:
    explicit AbortAfter(int queries) : m_left(queries) {}
    bool inq_user_abort() override { return m_left-- <= 0; }

  private:
    int m_left;
};

bool same_colour(const KRVColour& a, const KRVColour& b);
