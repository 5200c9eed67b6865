/*
 * Sets up the affine node family once per process and gives the tests short ways to key tracks and
 * map points. Asking for the earlier camera record goes through registration first, since that is
 * what fills the shared pointer. The key helpers assert inside void functions, so a failed check
 * leaves the helper and marks the test failed, but the calling test carries on.
 */
#include "compositor/affine/tests/AffineFixtures.h"

#include <gtest/gtest.h>

#include "compositor/affine/CNodeAffineDLLInitialiser.h"
#include "compositor/affine/CNodeCamera.h"
#include "compositor/core/CDataImage.h"
#include "compositor/core/CNodeCatagory.h"
#include "platform/krvlib/DLLInitialiser.h"
#include "platform/krvlib/Vector.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/SubColumn.h"

namespace {

CNodeDescriptor* earlier_camera = nullptr;

}  // namespace

const ClassDescriptor* earlier_camera_record() {
    register_affine_types();
    return earlier_camera;
}

void register_affine_types() {
    // The initialiser of this static runs on the first call; later calls skip it.
    static const bool done = [] {
        CNodeCatagory::init();
        CDataImage::inq_desc_s();
        DLLInitialiser earlier;
        earlier_camera =
            new CNodeDescriptor("CNodeCamera", "CNodeAffineTransform", &CNodeCamera::reader, 95,
                                nullptr, "Camera", 10, false, 1, 1, 2, &CNodeCamera::new_node_s);
        // Linked before the family initialiser is constructed, so the family finds the name
        // "CNodeCamera" already taken.
        earlier.add(earlier_camera);
        earlier.static_link_setup();
        // Static, so that it outlives this lambda.
        static CNodeAffineDLLInitialiser family;
        return true;
    }();
    (void)done;
}

AffineScene::AffineScene() {
    sheet.set_length(24);
}

void set_key(SubColumn* sub, int frame, std::initializer_list<double> values) {
    ASSERT_NE(sub, nullptr);
    KeyCell* key = sub->make_key(frame);
    ASSERT_NE(key, nullptr);
    auto* data = dynamic_cast<BaseNumericCellData*>(key->inq_data());
    ASSERT_NE(data, nullptr);
    data->set_value(Vector(std::vector<double>(values)));
}

void set_move(SubColumn* move, int frame, double x, double y) {
    auto* column = dynamic_cast<MoveColumn*>(move);
    ASSERT_NE(column, nullptr);
    set_key(column->find_sub_column(1), frame, {x});
    set_key(column->find_sub_column(2), frame, {y});
}

Vector2 apply(const Matrix44& m, Vector2 p) {
    return m * p;
}
