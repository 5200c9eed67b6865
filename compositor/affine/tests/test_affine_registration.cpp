// The affine family's node types as its initialiser registers them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compositor/affine/CNodeAffineTransform.h"
#include "compositor/affine/CNodeCamera.h"
#include "compositor/affine/CNodeTransform.h"
#include "compositor/affine/CNodeZTranslate.h"
#include "compositor/affine/tests/AffineFixtures.h"
#include "compositor/core/CNodeDescriptor.h"
#include "platform/krvlib/ClassManager.h"

namespace {

// One expected registration. What is the same for all thirteen types, such as the category and the
// input count, is checked as a constant in the loop instead.
struct Row {
    const char* class_name;
    const char* base_name;
    int version;
    const char* user_name;
};

TEST(AffineRegistration, ThirteenTypesInThePositionCategory) {
    register_affine_types();
    // Each row is looked up by name, so a type missing from the registration fails here, while an
    // additional one would go unnoticed. Extend the table when the family grows.
    const Row rows[] = {
        {"CNodeTransform", "CNodeAffineTransform", -1, "Transform"},
        {"CNodeCamera", "CNodeAffineTransform", 95, "Camera"},
        {"CNodeTranslate", "CNodeAffineTransform", 95, "Move"},
        {"CNodeNSTranslate", "CNodeTranslate", -1, "N/S Move"},
        {"CNodeEWTranslate", "CNodeTranslate", -1, "E/W Move"},
        {"CNodeRotate", "CNodeAffineTransform", 95, "Rotate"},
        {"CNodeScale", "CNodeAffineTransform", 95, "Scale"},
        {"CNodeXScale", "CNodeAffineTransform", -1, "XScale"},
        {"CNodeYScale", "CNodeAffineTransform", -1, "YScale"},
        {"CNodeXYScale", "CNodeAffineTransform", -1, "XYScale"},
        {"CNodeHorFlip", "CNodeAffineTransform", -1, "E/W Flip"},
        {"CNodeVerFlip", "CNodeAffineTransform", -1, "N/S Flip"},
        {"CNodeShearTransform", "CNodeAffineTransform", -1, "Shear Transform"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.class_name);
        // The result is null both when the name is unknown and when its record is not a node
        // type's, so the assertion below covers the two cases.
        auto* desc =
            dynamic_cast<CNodeDescriptor*>(ClassManager::inq_main()->find_cd_for(r.class_name));
        ASSERT_NE(desc, nullptr);
        EXPECT_EQ(std::string(desc->inq_base_name()), r.base_name);
        EXPECT_EQ(desc->inq_version(), r.version);
        EXPECT_EQ(desc->inq_user_type_name().str(), r.user_name);
        EXPECT_EQ(desc->inq_catagory_type(), 10);
        EXPECT_FALSE(desc->inq_is_hidden());
        EXPECT_EQ(desc->inq_n_inputs(), 1);
        EXPECT_EQ(desc->inq_n_outputs(), 1);
        EXPECT_EQ(desc->inq_data_type(), 2);
        EXPECT_NE(desc->inq_factory(), nullptr);
    }
    // This class has a class record but is not registered by the family, hence no descriptor.
    EXPECT_EQ(CNodeZTranslate::inq_class_descriptor_s(), nullptr);
    // The abstract side of the family: the base is known to the class manager, but by a plain
    // class record without a reader, not as a node type.
    const ClassDescriptor* base = CNodeAffineTransform::inq_class_descriptor_s();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(ClassManager::inq_main()->find_cd_for("CNodeAffineTransform"), base);
    EXPECT_EQ(dynamic_cast<const CNodeDescriptor*>(base), nullptr);
    EXPECT_EQ(base->inq_reader(), nullptr);
}

// The class's static descriptor, the lookup by name and a camera object must all lead to the same
// earlier record; a second record for the name would split them.
TEST(AffineRegistration, ARecordRegisteredEarlierUnderTheNameIsKept) {
    const ClassDescriptor* earlier = earlier_camera_record();
    EXPECT_EQ(CNodeCamera::inq_class_descriptor_s(), earlier);
    EXPECT_EQ(ClassManager::inq_main()->find_cd_for("CNodeCamera"), earlier);
    CNodeCamera camera;
    EXPECT_EQ(camera.inq_class_descriptor(), earlier);
    // The earlier record took the family's functions.
    bool more = true;
    // Starts from true above, so the false expected afterwards proves that the factory wrote the
    // flag.
    std::unique_ptr<CNode> made(
        static_cast<const CNodeDescriptor*>(earlier)->inq_factory()(nullptr, &more));
    EXPECT_FALSE(more);
    EXPECT_NE(dynamic_cast<CNodeCamera*>(made.get()), nullptr);
}

TEST(AffineRegistration, FactoriesMakeNodesOfTheirClassAndTypeIdsAreStable) {
    register_affine_types();
    bool more = true;
    std::unique_ptr<CNode> t(CNodeTransform::new_node_s(nullptr, &more));
    EXPECT_FALSE(more);
    ASSERT_NE(dynamic_cast<CNodeTransform*>(t.get()), nullptr);
    EXPECT_EQ(t->inq_type(), CNodeTransform::inq_type_s());
    // Two calls must agree, as a type id handed out afresh on each call would break comparisons
    // between nodes.
    EXPECT_EQ(CNodeTransform::inq_type_s(), CNodeTransform::inq_type_s());
    EXPECT_NE(CNodeTransform::inq_type_s(), CNodeCamera::inq_type_s());
    EXPECT_EQ(std::string(t->class_name()), "CNodeTransform");
    // Cloned through the base pointer, so the copy's class shows that clone is dispatched to the
    // derived class.
    std::unique_ptr<KRVObject> copy(t->clone());
    EXPECT_NE(dynamic_cast<CNodeTransform*>(copy.get()), nullptr);
}

}  // namespace
