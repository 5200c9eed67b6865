#pragma once
// Node types for the image node tests: the output node registered as the
// image family registers it, a source that draws a solid rectangle, and an
// effect node whose operation records what the effect base class gives it.

#include <string>
#include <vector>

#include "compositor/core/CDataImage.h"
#include "compositor/core/CNode.h"
#include "compositor/core/GraphExec.h"
#include "compositor/imagenodes/CNodeEffectOp.h"
#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/KRVColour.h"

class CNodeGraph;
class CNodeRostrum;

// Registers the output node's type (hidden "Output", category 1, one input
// and one output of image data) and the test types, once.
void register_image_node_types();

CNodeRostrum* add_output_node(CNodeGraph& graph);

// A source of a solid rectangle (view pixels at the identity transform).
class ISource : public CNode {
  public:
    ISource();
    const ClassDescriptor* inq_class_descriptor() const override;
    const char* class_name() const override { return "ISource"; }
    int inq_type() const override;
    CNodeOp* new_nodeop(int output_channel) override;
    KRVString inq_name() const override { return m_name; }

    KRVString m_name{"source"};
    IntRect m_rect;
    KRVColour m_colour{1.0, 0.0, 0.0, 1.0};
};

// What the test effect saw, per input: the padded pixmap's size and the
// rectangle to process.
struct EffectRecord {
    std::vector<int> widths, heights;
    std::vector<IntRect> process;
    std::vector<KRVColour> corner_pixels;       // top-left pixel of each padded input
    std::vector<KRVColour> first_input_pixels;  // at the input's offset
};

// An effect node of two inputs; its operation sets a pixel border, a node
// border and a node transform in set_effect_request, and in generate_effect
// records what it got and copies the processed part of input 0 out.
class IEffect : public CNode {
  public:
    IEffect();
    const ClassDescriptor* inq_class_descriptor() const override;
    const char* class_name() const override { return "IEffect"; }
    int inq_type() const override;
    CNodeOp* new_nodeop(int output_channel) override;
    KRVString inq_name() const override { return KRVString("effect"); }

    IntVector2 m_pixel_border;
    Vector2 m_node_border;
    Matrix44 m_transform;
    EffectRecord m_record;
};

ISource* add_image_source(CNodeGraph& graph, const IntRect& rect, const KRVColour& colour);
IEffect* add_effect(CNodeGraph& graph);
void link(CNodeGraph& graph, CNode* from, CNode* to, int input_channel = 0);

IntRect rect(int x1, int y1, int x2, int y2);
IntBBox box(int x1, int y1, int x2, int y2);
CDataImage* evaluate(GraphExec& exec, const IntBBox& box, int frame = 1);
