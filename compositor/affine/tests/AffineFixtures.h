#pragma once
// Node graphs for the affine family tests: the family registered once (with
// a "CNodeCamera" record registered before it, as another library might),
// nodes made through their node types, and keys set on their tracks.

#include <initializer_list>

#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/CNodeGraph.h"
#include "platform/krvlib/Matrix44.h"
#include "platform/krvlib/Vector2.h"
#include "xsheet/model/XSheet.h"

class SubColumn;

// The record registered under "CNodeCamera" before the family initialiser.
const ClassDescriptor* earlier_camera_record();
void register_affine_types();

// A sheet of 24 frames and a graph on it.
struct AffineScene {
    AffineScene();
    XSheet sheet{nullptr};
    CNodeGraph graph{&sheet};

    // A node of a type this family does not register, added to the graph
    // without channels.
    template <class N>
    N* add_unregistered(N* node) {
        node->add_to_graph(&graph);
        return node;
    }
    template <class N>
    N* add() {
        register_affine_types();
        auto* desc = static_cast<const CNodeDescriptor*>(N::inq_class_descriptor_s());
        auto* node = static_cast<N*>(desc->new_node(&graph, nullptr));
        node->add_to_graph(&graph);
        return node;
    }
};

// Keys sub at frame with the given element values.
void set_key(SubColumn* sub, int frame, std::initializer_list<double> values);
// Keys the E/W and N/S tracks of a position column at frame.
void set_move(SubColumn* move, int frame, double x, double y);
// m applied to the plane point p.
Vector2 apply(const Matrix44& m, Vector2 p);
