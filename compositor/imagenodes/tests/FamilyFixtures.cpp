/*
 * Sets up the real node families and a small scene for tests, and runs evaluations on it. Building
 * a FamilyScene registers the families before it makes the root, since nodes are created through
 * their registered descriptors. Tests then add and connect nodes, key their tracks with
 * set_values, and pass a GraphExec to render.
 */
#include "compositor/imagenodes/tests/FamilyFixtures.h"

#include <gtest/gtest.h>

#include "compositor/affine/CNodeAffineDLLInitialiser.h"
#include "compositor/core/CNodeCatagory.h"
#include "compositor/imagenodes/CNodeImageDLLInitialiser.h"
#include "compositor/imagenodes/CNodeRostrum.h"
#include "platform/krvlib/Vector.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/SubColumn.h"

void register_node_families() {
    static const bool done = [] {
        CNodeCatagory::init();
        // Static, so the initialisers live on after this function returns.
        static CNodeAffineDLLInitialiser affine;
        static CNodeImageDLLInitialiser image;
        return true;
    }();
    (void)done;
}

FamilyScene::FamilyScene() {
    register_node_families();
    sheet.set_length(24);
    root = add<CNodeRostrum>();
    graph.set_root_node(root);
}

void FamilyScene::connect(CNode* from, CNode* to, int input_channel) {
    graph.make_connection(from->inq_outputs()->inq_channel(0), 1 << 20,
                          to->inq_inputs()->inq_channel(input_channel), 1 << 20, true);
}

void set_values(SubColumn* sub, int frame, std::initializer_list<double> values) {
    // A failed ASSERT leaves only this function; the calling test carries on with the key missing
    // or unset.
    ASSERT_NE(sub, nullptr);
    KeyCell* key = sub->make_key(frame);
    ASSERT_NE(key, nullptr);
    auto* data = dynamic_cast<BaseNumericCellData*>(key->inq_data());
    ASSERT_NE(data, nullptr);
    data->set_value(Vector(std::vector<double>(values)));
}

CDataImage* render(GraphExec& exec, const IntBBox& box, int frame, bool is_16_bps, bool is_colour) {
    // The request has to be on the root's data before setup_data, which passes it up to the
    // inputs.
    static_cast<CDataRender*>(exec.inq_root_data())
        ->set_request_data(frame, is_colour, is_16_bps, 0, Matrix44(), box);
    exec.setup_data();
    exec.generate_data(nullptr);
    return static_cast<CDataImage*>(exec.inq_root_data());
}
