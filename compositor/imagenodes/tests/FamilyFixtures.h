#pragma once
// The node families as start-up makes them (categories, then the affine
// and image families), once per test program, and a small scene to put
// their nodes in.

#include "compositor/core/CDataImage.h"
#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/GraphExec.h"
#include "xsheet/model/XSheet.h"

class CNodeRostrum;
class SubColumn;

void register_node_families();

// A sheet of 24 frames, a graph on it, and its output node as the root.
struct FamilyScene {
    FamilyScene();
    XSheet sheet{nullptr};
    CNodeGraph graph{&sheet};
    CNodeRostrum* root = nullptr;

    // A node made through its node type and added to the graph.
    template <class N>
    N* add() {
        auto* desc = static_cast<const CNodeDescriptor*>(N::inq_class_descriptor_s());
        auto* node = static_cast<N*>(desc->new_node(&graph, nullptr));
        node->add_to_graph(&graph);
        return node;
    }
    // Connects from's output to to's input channel.
    void connect(CNode* from, CNode* to, int input_channel = 0);
};

// Keys sub at frame with the given element values.
void set_values(SubColumn* sub, int frame, std::initializer_list<double> values);
// Evaluates exec for a colour request of box at frame (16 bits when asked).
CDataImage* render(GraphExec& exec, const IntBBox& box, int frame, bool is_16_bps = false,
                   bool is_colour = true);
