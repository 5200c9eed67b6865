// The image node family's registration, its generic image operations, and
// affine nodes evaluated on images.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "compositor/affine/CNodeAffineTransformOp.h"
#include "compositor/affine/CNodeCamera.h"
#include "compositor/affine/CNodeCameraRotate.h"
#include "compositor/affine/CNodeCameraSize.h"
#include "compositor/affine/CNodeCameraTranslate.h"
#include "compositor/affine/CNodeScale.h"
#include "compositor/affine/CNodeTransform.h"
#include "compositor/core/CNodeGenericOpDescriptor.h"
#include "compositor/core/CNodeRepository.h"
#include "compositor/imagenodes/CNodeImageAffineOp.h"
#include "compositor/imagenodes/CNodeImageDLLInitialiser.h"
#include "compositor/imagenodes/CNodeRasterImageLoadDelegate.h"
#include "compositor/imagenodes/CNodeRostrum.h"
#include "compositor/imagenodes/CNodeScreen.h"
#include "compositor/imagenodes/CNodeScreenBase.h"
#include "compositor/imagenodes/tests/FamilyFixtures.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/ClassManager.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVLinkedList.h"

namespace {

// Checks the descriptors that registration leaves in the node repository, the generic image
// operations attached to the affine node types, and the matrices and pixels produced when affine
// nodes are evaluated over a colour card. The registration tests call register_node_families first
// and then look types up by user name or class name. The evaluation tests build a small graph with
// the FamilyScene helpers, run it through GraphExec and read the matrix that the downstream
// operation stored in the card's output data. The last test compares each generic operation's
// stream bytes with stored hex, then reads the object back and writes it again.
const CNodeDescriptor* type_named(const char* user_name) {
    for (KRVObject* obj : CNodeRepository::inq_repository()->inq_descriptors()) {
        // The repository lists plain KRVObject pointers, so this unchecked cast relies on every
        // entry being a node descriptor.
        auto* desc = static_cast<const CNodeDescriptor*>(obj);
        if (desc->inq_user_type_name() == user_name) {
            return desc;
        }
    }
    // An unknown name gives null, so the tests that loop over names assert on the result before
    // using it.
    return nullptr;
}

Vector2 apply_point(const Matrix44& m, Vector2 p) {
    return m * p;
}

// Does nothing when called: the test that uses it only compares its address. Returning null is how
// a delegate reports that no files were chosen.
class NoFiles : public CNodeRasterImageLoadDelegate {
  public:
    KRVStringSet* inq_image_files(const KRVStringSet&, int) override { return nullptr; }
    void images_beyond_scene_end(XSheet*, int, int) override {}
};

TEST(ImageFamily, TheNodePanelOffersTheCardButNotTheHiddenTypes) {
    register_node_families();
    struct Row {
        const char* user_name;
        int category;
        bool hidden;
        int inputs;
    };
    // The two source types take no input and are offered, while the four hidden types take exactly
    // one.
    for (const Row& r : {Row{"BG/OL", 30, false, 0}, Row{"Color Card", 30, false, 0},
                         Row{"Output", 1, true, 1}, Row{"Camera Move", 10, true, 1},
                         Row{"Camera Rotate", 10, true, 1}, Row{"Camera Size", 10, true, 1}}) {
        // The same assertions run for each row, so the trace is what tells which row failed.
        SCOPED_TRACE(r.user_name);
        const CNodeDescriptor* desc = type_named(r.user_name);
        // A failed ASSERT leaves the whole test, not just this row, so later rows go unchecked
        // after a missing type.
        ASSERT_NE(desc, nullptr);
        EXPECT_EQ(desc->inq_catagory_type(), r.category);
        EXPECT_EQ(desc->inq_is_hidden(), r.hidden);
        EXPECT_EQ(desc->inq_n_inputs(), r.inputs);
        EXPECT_EQ(desc->inq_n_outputs(), 1);
        EXPECT_EQ(desc->inq_data_type(), 100);
    }
    // The shared screen base has a class record but is not a node type: the record is no
    // CNodeDescriptor and has no reader, so it gives a stream no way to create such an object.
    const ClassDescriptor* base = CNodeScreenBase::inq_class_descriptor_s();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(dynamic_cast<const CNodeDescriptor*>(base), nullptr);
    EXPECT_EQ(base->inq_reader(), nullptr);
    EXPECT_EQ(std::string(base->inq_base_name()), "DWNode");
}

TEST(ImageFamily, EachAffineTypeGetsOneGenericImageOperation) {
    register_node_families();
    // Thirteen user names, as many as the rows of the stream test further down, so a new affine
    // type with an image operation belongs in both tables.
    const char* with_generic[] = {"Transform", "Camera",   "Move",           "N/S Move", "E/W Move",
                                  "Rotate",    "Scale",    "XScale",         "YScale",   "XYScale",
                                  "E/W Flip",  "N/S Flip", "Shear Transform"};
    for (const char* name : with_generic) {
        SCOPED_TRACE(name);
        const CNodeDescriptor* desc = type_named(name);
        ASSERT_NE(desc, nullptr);
        // The list may be null for a type without generic operations, so it is checked before it
        // is counted.
        ASSERT_NE(desc->inq_generic_descriptors(), nullptr);
        // Several tests call register_node_families, possibly in one process. A count of 2 here
        // would mean that a repeated call had attached the operation again.
        ASSERT_EQ(desc->inq_generic_descriptors()->count(), 1);
        auto* generic =
            static_cast<CNodeGenericOpDescriptor*>(desc->inq_generic_descriptors()->inq_first());
        EXPECT_EQ(generic->inq_data_type(), 100);
        // The operation is tied to its node type by class name, such as CNodeTransform, not by the
        // user name used for the lookup above.
        EXPECT_EQ(generic->inq_node_type().str(), desc->inq_class_name());
    }
    for (const char* name : {"Camera Move", "Camera Rotate", "Camera Size"}) {
        const CNodeDescriptor* desc = type_named(name);
        ASSERT_NE(desc, nullptr);
        // A missing list and an empty one both mean no generic operation. The null test has to
        // stay first, since it keeps count() from being called through a null pointer.
        EXPECT_TRUE(desc->inq_generic_descriptors() == nullptr ||
                    desc->inq_generic_descriptors()->count() == 0)
            << name;
    }
    // The static accessor hands out a const ClassDescriptor, while the operation is made through a
    // non-const CNodeGenericOpDescriptor, hence the two casts. The dynamic one also proves that
    // the record is of the generic kind.
    auto* transform_generic = dynamic_cast<CNodeGenericOpDescriptor*>(
        const_cast<ClassDescriptor*>(CNodeImageTransformOp::inq_class_descriptor_s()));
    ASSERT_NE(transform_generic, nullptr);
    // Declared before the operation so that it is destroyed after it, because the operation keeps
    // a pointer to this node.
    CNodeTransform node;
    std::unique_ptr<CNodeOp> op(transform_generic->inq_nodeop(&node));
    // The image record builds the same operation class that the affine nodes share, so no separate
    // class does the transform for images.
    ASSERT_NE(dynamic_cast<CNodeAffineTransformOp*>(op.get()), nullptr);
    EXPECT_EQ(op->inq_node(), &node);
}

TEST(ImageFamily, ConstructingTheInitialiserClearsTheDelegateAndKeepsRecords) {
    register_node_families();
    // The record addresses are taken before the second initialiser exists, so the comparisons at
    // the end can tell a kept record from a newly made one.
    const ClassDescriptor* screen = CNodeScreen::inq_class_descriptor_s();
    const ClassDescriptor* rostrum = CNodeRostrum::inq_class_descriptor_s();
    const ClassDescriptor* camera_move = CNodeCameraTranslate::inq_class_descriptor_s();
    // Static because set_delegate keeps the bare address, which then stays valid even if a failure
    // ends the test early.
    static NoFiles delegate;
    CNodeImageDLLInitialiser::set_delegate(&delegate);
    EXPECT_EQ(CNodeImageDLLInitialiser::inq_ui_delegate(), &delegate);
    {
        // Construction alone has to reset the delegate. The inner scope ends the object's life
        // before the records are compared, so the checks after it cover its destructor as well.
        CNodeImageDLLInitialiser again;
        EXPECT_EQ(CNodeImageDLLInitialiser::inq_ui_delegate(), nullptr);
    }
    EXPECT_EQ(CNodeScreen::inq_class_descriptor_s(), screen);
    EXPECT_EQ(CNodeRostrum::inq_class_descriptor_s(), rostrum);
    EXPECT_EQ(CNodeCameraTranslate::inq_class_descriptor_s(), camera_move);
    // Lookup by name must lead to the same record as the static accessor, otherwise streams and
    // code would disagree about the class.
    EXPECT_EQ(ClassManager::inq_main()->find_cd_for("CNodeScreen"), screen);
    // The generic operations stay attached once.
    ASSERT_EQ(type_named("Transform")->inq_generic_descriptors()->count(), 1);
}

// Joins gtest's fixture with FamilyScene, which supplies the graph helpers such as add and root
// used in the tests below.
class AffineOnImages : public ::testing::Test, public FamilyScene {};

TEST_F(AffineOnImages, TheInputIsAskedThroughTheNodeMatrix) {
    auto* card = add<CNodeScreen>();
    auto* scale = add<CNodeScale>();
    set_values(scale->inq_scale_subcolumn(), 1, {2.0});
    connect(card, scale);
    connect(scale, root);
    GraphExec exec(100, root, 0);
    // One operation each for card, scale and output node. They are ordered from source to root,
    // which the indices 0 for the card and 1 for the scale depend on.
    ASSERT_EQ(exec.inq_ops().size(), 3u);
    // The operations' data is inspected only after this, since the card's matrix is the result of
    // evaluating the request from the root down.
    render(exec, IntBBox(IntVector2(0, 0), IntVector2(8, 8)), 1);
    CNodeOp* card_op = exec.inq_ops()[0];
    auto* scale_op = dynamic_cast<CNodeAffineTransformOp*>(exec.inq_ops()[1]);
    ASSERT_NE(scale_op, nullptr);
    EXPECT_TRUE(scale_op->inq_composite_through());
    EXPECT_TRUE(scale_op->inq_interactive());
    const auto* card_data = static_cast<CDataRender*>(card_op->inq_output_data());
    // The root passes the identity on unchanged, and the scale operation multiplies its own matrix
    // onto the right of it. With a scale of 2, the card's point (1, 1) therefore lands at (2, 2)
    // in the view.
    EXPECT_EQ(card_data->inq_node_to_view_transform(), Matrix44() * scale_op->inq_node_matrix());
    EXPECT_EQ(apply_point(card_data->inq_node_to_view_transform(), Vector2(1.0, 1.0)),
              Vector2(2.0, 2.0));
}

TEST_F(AffineOnImages, AQuiescentNodeStillTransformsTheRequestADisabledOneDoesNot) {
    auto* card = add<CNodeScreen>();
    auto* scale = add<CNodeScale>();
    set_values(scale->inq_scale_subcolumn(), 1, {3.0});
    connect(card, scale);
    connect(scale, root);
    GraphExec exec(100, root, 0);
    render(exec, IntBBox(IntVector2(0, 0), IntVector2(8, 8)), 1);
    CNodeOp* scale_op = exec.inq_ops()[1];
    auto* card_data = static_cast<CDataRender*>(exec.inq_ops()[0]->inq_output_data());
    // The matrix straight from the node serves as the reference, independent of what the operation
    // stored during render.
    const Matrix44 scaled = scale->inq_node_transform(1);

    // Wipes the matrix left by render, so that a match after the next call can only come from that
    // call.
    card_data->set_node_to_view_transform(Matrix44());
    // Passing true makes the operation quiescent, yet it must still hand the scaled request on to
    // its input.
    scale_op->do_setup_data(true);
    EXPECT_EQ(scale_op->inq_state(), nodeop_quiescent);
    EXPECT_EQ(card_data->inq_node_to_view_transform(), scaled);

    const unsigned label = scale_op->inq_label();
    // Nodes are disabled by label through a pointer and a count, which is why the label needs a
    // variable of its own.
    exec.set_disabled_nodes(&label, 1);
    // The card still holds the scale of 3 from the quiescent step. Finding the identity afterwards
    // shows that a disabled operation writes the untransformed request over it rather than leaving
    // the old matrix in place.
    scale_op->do_setup_data(false);
    EXPECT_EQ(scale_op->inq_state(), nodeop_disabled);
    EXPECT_TRUE(card_data->inq_node_to_view_transform().is_identity());
    exec.clear_disabled_nodes();
}

TEST_F(AffineOnImages, OutputCameraAndCardRenderAFullFrame) {
    auto* card = add<CNodeScreen>();
    auto* camera = add<CNodeCamera>();
    // Pure green, so the pixel check below needs to look at one channel only.
    set_values(card->inq_subcolumn(), 1, {0.0, 1.0, 0.0});
    set_values(camera->inq_width_subcolumn(), 1, {360.0});
    connect(card, camera);
    connect(camera, root);
    GraphExec exec(100, root, 0);
    // The box is centred on the origin and spans -16 to 16 by -9 to 9, which gives the 32 by 18
    // pixels expected below. Pixmap coordinates start at 0 whatever the box's origin.
    CDataImage* out = render(exec, IntBBox(IntVector2(-16, -9), IntVector2(16, 9)), 1);
    EXPECT_TRUE(out->inq_image_is_opaque());
    // The caller owns the extracted pixmap, and it can be null when there is no image.
    std::unique_ptr<KRVPixmap> pixmap(out->extract_pixmap());
    ASSERT_NE(pixmap, nullptr);
    EXPECT_EQ(pixmap->inq_width(), 32);
    EXPECT_EQ(pixmap->inq_height(), 18);
    // This is the last pixel in both directions, so the card has to fill the frame right up to its
    // far corner.
    EXPECT_DOUBLE_EQ(pixmap->get_pixel(31, 17).inq_green(), 1.0);
    const auto* card_data = static_cast<CDataRender*>(exec.inq_ops()[0]->inq_output_data());
    // The output node adds nothing of its own: the matrix that reaches the card is the camera's
    // alone.
    EXPECT_EQ(card_data->inq_node_to_view_transform(), camera->inq_node_transform(1));
}

}  // namespace

// --- Generic image operations in streams ---

namespace {

// Writes two lower-case digits per byte, high half first, so 0x4f becomes "4f". The stored strings
// use the same form and can be compared directly.
std::string hex_of(const std::vector<std::uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (std::uint8_t b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// Writes the object together with its class header, which is what lets a reader that knows only
// the base class create the right derived one.
std::vector<std::uint8_t> bytes_of(KRVObject* obj) {
    BinOStream os;
    os.insert_with_class_hdr(obj);
    os.close_stream();
    return os.inq_bytes();
}

// Gives each operation class a factory with the same signature, so that its address fits the plain
// function pointer in the table.
template <class Op>
std::unique_ptr<CNodeGenericOp> make_op(const char* node_type) {
    // The 100 is the data type that must come back after reading.
    return std::make_unique<Op>(KRVString(node_type), 100);
}

}  // namespace

// Scenes written by earlier releases hold these records: each class keeps
// its registered name and version and its exact stream bytes, and reads back
// as itself.
TEST(ImageFamily, GenericImageOperationsStreamByteForByteAsBefore) {
    register_node_families();
    struct Row {
        const char* class_name;
        const char* node_type;
        std::unique_ptr<CNodeGenericOp> (*make)(const char*);
        // Adjacent literals are joined into one string, so the breaks between the pieces carry no
        // meaning and need not fall between fields.
        const char* bytes;
    };
    const Row rows[] = {
        {"CNodeImageShearTransformOp", "CNodeShearTransform", &make_op<CNodeImageShearTransformOp>,
         "43454c564f424a5301000000960000000000000011ffffffff1a000000434e6f6465496d61676553686561725"
         "472616e73666f726d4f70ffffffff1d0000000513000000434e6f646553686561725472616e73666f726d0164"
         "000000"},
        {"CNodeImageTransformOp", "CNodeTransform", &make_op<CNodeImageTransformOp>,
         "43454c564f424a5301000000960000000000000011ffffffff15000000434e6f6465496d6167655472616e736"
         "66f726d4f70ffffffff18000000050e000000434e6f64655472616e73666f726d0164000000"},
        {"CNodeImageCameraOp", "CNodeCamera", &make_op<CNodeImageCameraOp>,
         "43454c564f424a5301000000960000000000000011ffffffff12000000434e6f6465496d61676543616d65726"
         "14f70ffffffff15000000050b000000434e6f646543616d6572610164000000"},
        {"CNodeImageTranslateOp", "CNodeTranslate", &make_op<CNodeImageTranslateOp>,
         "43454c564f424a5301000000960000000000000011ffffffff15000000434e6f6465496d6167655472616e736"
         "c6174654f70ffffffff18000000050e000000434e6f64655472616e736c6174650164000000"},
        {"CNodeImageNSTranslateOp", "CNodeNSTranslate", &make_op<CNodeImageNSTranslateOp>,
         "43454c564f424a5301000000960000000000000011ffffffff17000000434e6f6465496d6167654e535472616"
         "e736c6174654f70ffffffff1a0000000510000000434e6f64654e535472616e736c6174650164000000"},
        {"CNodeImageEWTranslateOp", "CNodeEWTranslate", &make_op<CNodeImageEWTranslateOp>,
         "43454c564f424a5301000000960000000000000011ffffffff17000000434e6f6465496d61676545575472616"
         "e736c6174654f70ffffffff1a0000000510000000434e6f646545575472616e736c6174650164000000"},
        {"CNodeImageRotateOp", "CNodeRotate", &make_op<CNodeImageRotateOp>,
         "43454c564f424a5301000000960000000000000011ffffffff12000000434e6f6465496d616765526f7461746"
         "54f70ffffffff15000000050b000000434e6f6465526f746174650164000000"},
        {"CNodeImageScaleOp", "CNodeScale", &make_op<CNodeImageScaleOp>,
         "43454c564f424a5301000000960000000000000011ffffffff11000000434e6f6465496d6167655363616c654"
         "f70ffffffff14000000050a000000434e6f64655363616c650164000000"},
        {"CNodeImageXScaleOp", "CNodeXScale", &make_op<CNodeImageXScaleOp>,
         "43454c564f424a5301000000960000000000000011ffffffff12000000434e6f6465496d616765585363616c6"
         "54f70ffffffff15000000050b000000434e6f6465585363616c650164000000"},
        {"CNodeImageYScaleOp", "CNodeYScale", &make_op<CNodeImageYScaleOp>,
         "43454c564f424a5301000000960000000000000011ffffffff12000000434e6f6465496d616765595363616c6"
         "54f70ffffffff15000000050b000000434e6f6465595363616c650164000000"},
        {"CNodeImageXYScaleOp", "CNodeXYScale", &make_op<CNodeImageXYScaleOp>,
         "43454c564f424a5301000000960000000000000011ffffffff13000000434e6f6465496d61676558595363616"
         "c654f70ffffffff16000000050c000000434e6f646558595363616c650164000000"},
        {"CNodeImageHorFlipOp", "CNodeHorFlip", &make_op<CNodeImageHorFlipOp>,
         "43454c564f424a5301000000960000000000000011ffffffff13000000434e6f6465496d616765486f72466c6"
         "9704f70ffffffff16000000050c000000434e6f6465486f72466c69700164000000"},
        {"CNodeImageVerFlipOp", "CNodeVerFlip", &make_op<CNodeImageVerFlipOp>,
         "43454c564f424a5301000000960000000000000011ffffffff13000000434e6f6465496d616765566572466c6"
         "9704f70ffffffff16000000050c000000434e6f6465566572466c69700164000000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.class_name);
        std::unique_ptr<CNodeGenericOp> op = row.make(row.node_type);
        // The lookup by name and the object's own descriptor must be the same record, not merely
        // equal ones.
        const ClassDescriptor* record = ClassManager::inq_main()->find_cd_for(row.class_name);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(op->inq_class_descriptor(), record);
        EXPECT_STREQ(op->class_name(), row.class_name);
        EXPECT_EQ(record->inq_version(), -1);
        EXPECT_STREQ(record->inq_base_name(), "CNodeGenericOp");
        auto* generic = dynamic_cast<const CNodeGenericOpDescriptor*>(record);
        ASSERT_NE(generic, nullptr);
        EXPECT_EQ(generic->inq_node_type().str(), row.node_type);

        // Kept for two uses: as input for the reader and as the reference for the second write.
        const std::vector<std::uint8_t> written = bytes_of(op.get());
        EXPECT_EQ(hex_of(written), row.bytes);

        KRVIStream is(written);
        // Reading goes through the base class, so getting the derived class back depends on the
        // class header. The caller owns the result.
        std::unique_ptr<CNodeGenericOp> read(CNodeGenericOp::read_owned_from(is));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(is.inq_error_state(), 0);
        EXPECT_STREQ(read->class_name(), row.class_name);
        EXPECT_EQ(read->inq_class_descriptor(), record);
        EXPECT_EQ(read->inq_node_type().str(), row.node_type);
        EXPECT_EQ(read->inq_data_type(), 100);
        // Writing the object that was read must reproduce the bytes, which would expose a value
        // lost or altered in reading even if no accessor shows it.
        EXPECT_EQ(bytes_of(read.get()), written);
    }
}
