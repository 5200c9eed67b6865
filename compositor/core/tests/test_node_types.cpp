// Node descriptors, generic operation descriptors, data descriptors and
// the node repository.

#include <gtest/gtest.h>

#include <regex>

#include "compositor/core/CDataConvertorDescriptor.h"
#include "compositor/core/CDataDescriptor.h"
#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/CNodeGenericOp.h"
#include "compositor/core/CNodeGenericOpDescriptor.h"
#include "compositor/core/CNodeRepository.h"
#include "compositor/core/tests/GraphFixtures.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"

namespace {

// The text of a report_error line after our own source and line.
std::string reported_descriptor_text(const std::string& line) {
    std::smatch m;
    // The message part uses a class that also matches line breaks, because the reports end in one
    // and a plain dot would not match it.
    static const std::regex pattern("^.*, line [0-9]+: ([\\s\\S]*)$");
    // A line of another form comes back whole in angle brackets, so a failing check shows what was
    // really printed.
    return std::regex_match(line, m, pattern) ? m[1].str() : "<" + line + ">";
}

}  // namespace

TEST(NodeDescriptors, ChannelDataTypes) {
    CNodeDescriptor single("TSingleType", "CNode", nullptr, 1, nullptr, "Single", 30, false, 2, 1,
                           100, nullptr);
    // With a single data type the index is not looked at: even -1 and 7, which are no channels of
    // this node, give 100.
    for (int i : {-1, 0, 1, 2, 7}) {
        EXPECT_EQ(single.inq_input_type(i), 100) << i;
        EXPECT_EQ(single.inq_output_type(i), 100) << i;
    }
    static const int inputs[] = {100, 200};
    static const int outputs[] = {300};
    // This constructor takes one type for each channel. The arrays have no end mark; the counts 2
    // and 1 say how long they are. An index past the count gives 0, as does the data type of the
    // whole node.
    CNodeDescriptor per_channel("TPerChannel", "CNode", nullptr, 1, nullptr, "Per Channel", 30,
                                false, 2, 1, inputs, outputs, nullptr);
    EXPECT_EQ(per_channel.inq_data_type(), 0);
    EXPECT_EQ(per_channel.inq_input_type(0), 100);
    EXPECT_EQ(per_channel.inq_input_type(1), 200);
    EXPECT_EQ(per_channel.inq_input_type(2), 0);
    EXPECT_EQ(per_channel.inq_output_type(0), 300);
    EXPECT_EQ(per_channel.inq_output_type(1), 0);
}

TEST(NodeDescriptors, RegisteredTypesReachTheRepository) {
    register_test_types();
    const KRVLinkedList& descriptors = CNodeRepository::inq_repository()->inq_descriptors();
    // find_index_of gives a negative number for an object that is not in the list, so 0 or more
    // means the descriptor is there.
    EXPECT_GE(descriptors.find_index_of(test_desc(Kind::Image)), 0);
    EXPECT_GE(descriptors.find_index_of(test_desc(Kind::Macro)), 0);
    // Registered again under the same name, a descriptor is not listed twice.
    int before = descriptors.count();
    test_desc(Kind::Image)->did_load();
    EXPECT_EQ(descriptors.count(), before);
}

TEST(NodeDescriptors, NewNodeMakesAnInitialisedNode) {
    register_test_types();
    // The flag starts as true, so finding it false shows that new_node wrote to it.
    bool more = true;
    std::unique_ptr<CNode> node(test_desc(Kind::TwoIn)->new_node(nullptr, &more));
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(more);
    EXPECT_EQ(node->inq_n_input_channels(), 2);
    EXPECT_EQ(node->inq_n_output_channels(), 1);
    EXPECT_EQ(node->inq_type_name(), "Two In");
    EXPECT_EQ(node->inq_desc(), test_desc(Kind::TwoIn));
}

TEST(NodeDescriptors, MissingFactoryIsReportedAndMakesNoNode) {
    // No factory is given and no node class is registered under this name, so new_node has nowhere
    // to get one from.
    CNodeDescriptor orphan("TNoSuchNodeClass", "CNode", nullptr, 1, nullptr, "Orphan", 0, false, 0,
                           1, 100, nullptr);
    ::testing::internal::CaptureStderr();
    // Null is passed for the flag as well, which new_node must accept when the caller has no use
    // for the answer.
    CNode* node = orphan.new_node(nullptr, nullptr);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(reported_descriptor_text(err),
              "Can not make new node (null function): TNoSuchNodeClass.\n");
}

TEST(NodeDescriptors, ReadDescriptorGetsItsFactoryFromTheLiveOne) {
    register_test_types();
    BinOStream os;
    os.insert_with_class_hdr(test_desc(Kind::Mixed));
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<CNodeDescriptor> read(CNodeDescriptor::read_owned_from(is));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    EXPECT_STREQ(read->inq_class_name(), "TMixed");
    EXPECT_EQ(read->inq_user_type_name(), "Mixed");
    EXPECT_EQ(read->inq_n_inputs(), 2);
    EXPECT_EQ(read->inq_input_type(1), 200);
    EXPECT_EQ(read->inq_output_type(0), 100);
    // A function pointer has no meaning in a stream, so the read descriptor starts without a
    // factory. The list of generic operations is not read back either.
    EXPECT_EQ(read->inq_factory(), nullptr);
    EXPECT_EQ(read->inq_generic_descriptors(), nullptr);
    // The first new_node finds the missing factory through the registered descriptor of the same
    // class and keeps it, as the last check shows. The type must therefore be registered before a
    // read descriptor is used.
    std::unique_ptr<CNode> node(read->new_node(nullptr, nullptr));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(read->inq_factory(), test_desc(Kind::Mixed)->inq_factory());
}

TEST(NodeDescriptors, HiddenFlagIsReadFromVersion106) {
    // The descriptor is hidden, so the false read from version 105 can only come from the reader's
    // default.
    CNodeDescriptor hidden("THiddenType", "CNode", nullptr, 1, nullptr, "Hidden", 0, true, 0, 0,
                           100, nullptr);
    for (int version : {105, 106}) {
        BinOStream os;
        // The version is claimed before anything is written, so that the header and the data
        // behind it agree.
        os.claim_sys_version_for_tests(version);
        if (version < 106) {
            // The older layout has no hidden flag.
            class Old : public KRVObject {
              public:
                explicit Old(CNodeDescriptor* d) : d(d) {}
                const ClassDescriptor* inq_class_descriptor() const override {
                    // The header must name the real descriptor class, or the reader would not
                    // build a CNodeDescriptor from this data.
                    return CNodeDescriptor::inq_class_descriptor_s();
                }
                void storer(KRVOStream& os) override {
                    // The qualified call writes only the base part. A virtual call would run the
                    // descriptor's own storer and write the current layout, hidden flag included.
                    d->ClassDescriptor::storer(os);
                    KRVString name = d->inq_user_type_name();
                    os.insert_without_class_hdr(&name);
                    // These fields have no names or marks in the stream, so their order has to be
                    // the one the reader uses for version 105.
                    os << d->inq_catagory_type() << d->inq_n_inputs() << d->inq_n_outputs()
                       << d->inq_data_type();
                }
                CNodeDescriptor* d;
            } old(&hidden);
            os.insert_with_class_hdr(&old);
        } else {
            os.insert_with_class_hdr(&hidden);
        }
        KRVIStream is(os.inq_bytes());
        std::unique_ptr<CNodeDescriptor> read(CNodeDescriptor::read_owned_from(is));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(is.inq_error_state(), 0);
        EXPECT_EQ(read->inq_is_hidden(), version >= 106) << version;
    }
}

TEST(GenericOps, PendingUntilTheNodeTypeArrivesThenAttachedOnce) {
    CNodeRepository* repository = CNodeRepository::inq_repository();
    // Constructing the descriptor is enough to enter it in the repository. No node type named
    // TLateTransform exists yet, so it has to wait in the pending list.
    CNodeGenericOpDescriptor generic("TLateGenericOp", "CNodeGenericOp", nullptr, -1, nullptr,
                                     "TLateTransform", 300, nullptr);
    EXPECT_GE(repository->inq_pending_generics().find_index_of(&generic), 0);

    CNodeDescriptor first("TLateTransform", "CNode", nullptr, 1, nullptr, "Late", 10, false, 1, 1,
                          2, nullptr);
    repository->add_descriptor(&first);
    // Adding the node type moves the generic operation from the pending list to the type's own
    // list.
    EXPECT_LT(repository->inq_pending_generics().find_index_of(&generic), 0);
    ASSERT_NE(first.inq_generic_descriptors(), nullptr);
    EXPECT_EQ(first.inq_generic_descriptors()->inq_first(), &generic);

    CNodeDescriptor second("TLateTransform", "CNode", nullptr, 1, nullptr, "Late", 10, false, 1, 1,
                           2, nullptr);
    repository->add_descriptor(&second);
    // The first type took the generic operation off the pending list, so a second type of the same
    // name finds nothing waiting and has no list at all.
    EXPECT_EQ(second.inq_generic_descriptors(), nullptr);

    // A generic operation for a type already present is attached at once.
    CNodeGenericOpDescriptor early("TEarlyGenericOp", "CNodeGenericOp", nullptr, -1, nullptr,
                                   "TLateTransform", 100, nullptr);
    // The new operation goes to both descriptors named TLateTransform. The first now has the late
    // and the early one; the second has only the early one.
    EXPECT_EQ(first.inq_generic_descriptors()->count(), 2);
    EXPECT_EQ(second.inq_generic_descriptors()->count(), 1);
}

TEST(GenericOps, DestroyedDescriptorsLeaveTheRepository) {
    CNodeRepository* repository = CNodeRepository::inq_repository();
    // The objects are made with new so that the test decides when each one dies. The repository is
    // shared by all tests and must not keep pointers to dead descriptors.
    auto* node_type = new CNodeDescriptor("TShortLived", "CNode", nullptr, 1, nullptr, "Short", 10,
                                          false, 1, 1, 2, nullptr);
    repository->add_descriptor(node_type);
    auto* generic = new CNodeGenericOpDescriptor("TShortLivedOp", "CNodeGenericOp", nullptr, -1,
                                                 nullptr, "TShortLived", 100, nullptr);
    EXPECT_EQ(node_type->inq_generic_descriptors()->count(), 1);
    // The operation goes first, while the node type is still alive to show that its list dropped
    // from 1 to 0.
    delete generic;
    EXPECT_EQ(node_type->inq_generic_descriptors()->count(), 0);
    delete node_type;
    EXPECT_LT(repository->inq_descriptors().find_index_of(node_type), 0);
}

TEST(GenericOps, StreamFormAndFactoryLoss) {
    // The node type has no descriptor, so this operation and its read copy both stay pending. The
    // factory makes nothing; it only has to be non-null to show that it gets cleared.
    CNodeGenericOpDescriptor generic("TStoredGenericOp", "CNodeGenericOp", nullptr, -1, nullptr,
                                     "TNoNodeOfThisType", 100,
                                     [](CNode*) -> CNodeOp* { return nullptr; });
    ASSERT_NE(generic.inq_op_factory(), nullptr);
    BinOStream os;
    // Writing changes the object itself: after this the original can not make operations either,
    // not just the copy that is read.
    os.insert_with_class_hdr(&generic);
    EXPECT_EQ(generic.inq_op_factory(), nullptr);  // storing clears it
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<CNodeGenericOpDescriptor> read(CNodeGenericOpDescriptor::read_owned_from(is));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->inq_node_type(), "TNoNodeOfThisType");
    EXPECT_EQ(read->inq_data_type(), 100);
    // A read descriptor waits in the repository like a new one.
    EXPECT_GE(CNodeRepository::inq_repository()->inq_pending_generics().find_index_of(read.get()),
              0);
    ::testing::internal::CaptureStderr();
    // Without a factory the call reports on stderr and returns null, just as new_node does for a
    // node type.
    EXPECT_EQ(read->inq_nodeop(nullptr), nullptr);
    EXPECT_EQ(reported_descriptor_text(::testing::internal::GetCapturedStderr()),
              "Can not make new node (null function): TStoredGenericOp.\n");
}

TEST(GenericOps, GenericOpBaseStreamForm) {
    class TOp : public CNodeGenericOp {
      public:
        TOp() : CNodeGenericOp("CNodeTransform", 100) {}
        // Passes the stream on to the base class constructor, which reads the two stored fields.
        explicit TOp(KRVIStream& is) : CNodeGenericOp(is) {}
    } op;
    BinOStream os;
    // storer is called directly, so no class header is written. That suits the constructor above,
    // which reads only the body and needs no registered class.
    op.storer(os);
    KRVIStream is(os.inq_bytes());
    TOp read(is);
    EXPECT_EQ(read.inq_node_type(), "CNodeTransform");
    EXPECT_EQ(read.inq_data_type(), 100);
}

TEST(DataDescriptors, LookupsByIdAndClassName) {
    register_test_types();
    ASSERT_NE(CDataDescriptor::find_desc_for(100), nullptr);
    EXPECT_STREQ(CDataDescriptor::find_desc_for(100)->inq_user_type_name(), "BG/OL");
    EXPECT_EQ(CDataDescriptor::find_desc_for("TMatteData")->inq_type(), 200);
    // Class names are compared with regard to case.
    EXPECT_EQ(CDataDescriptor::find_desc_for("tmattedata"), nullptr);
    EXPECT_EQ(CDataDescriptor::find_desc_for(1), nullptr);
    // An unknown type gives null here too, so callers must check the result before using it.
    EXPECT_EQ(CDataDescriptor::new_data(1), nullptr);
    EXPECT_FALSE(CDataDescriptor::find_desc_for(200)->inq_can_union_data());
    EXPECT_FALSE(CDataDescriptor::find_desc_for(100)->inq_can_convert_to(200));
    // A type without conversions has a null list, not an empty one, so code that walks the list
    // must test for null first.
    EXPECT_EQ(CDataDescriptor::find_desc_for(100)->inq_convertable_types(), nullptr);
}

TEST(DataDescriptors, ConvertorTeachesTheFirstDescriptorOfItsFromType) {
    class TConvertor : public CDataConvertorDescriptor {
      public:
        using CDataConvertorDescriptor::CDataConvertorDescriptor;
        CDataConvertor* new_convertor(CNodeOp*) const override { return nullptr; }
    };
    // The list of target types ends with a 0, which is not itself a type.
    static const int initial[] = {900, 0};
    CDataDescriptor from("TFromData", "From", 800, nullptr, true, initial, true);
    // Both descriptors are for type 800. Only the one made first learns new targets, so the order
    // of these two lines matters.
    CDataDescriptor later("TFromDataToo", "From too", 800, nullptr, true, nullptr, true);
    {
        // The block ends the convertor's life before the last check, which shows that its
        // destruction takes it out of the repository.
        TConvertor convertor(800, 901);
        EXPECT_TRUE(from.inq_can_convert_to(900));
        EXPECT_TRUE(from.inq_can_convert_to(901));
        EXPECT_FALSE(later.inq_can_convert_to(901));
        // The new target is put before the closing 0, giving 900, 901, 0. The constant array above
        // has room for two entries only, so this list must be separate storage.
        const int* list = from.inq_convertable_types();
        EXPECT_EQ(list[0], 900);
        EXPECT_EQ(list[1], 901);
        EXPECT_EQ(list[2], 0);
        EXPECT_EQ(CNodeRepository::inq_repository()->inq_convertor(800, 901), &convertor);
        // A listed target does not promise a convertor: 900 came with the descriptor's own list,
        // and the repository has nothing for it. Callers must check for null.
        EXPECT_EQ(CNodeRepository::inq_repository()->inq_convertor(800, 900), nullptr);
    }
    EXPECT_EQ(CNodeRepository::inq_repository()->inq_convertor(800, 901), nullptr);
}
