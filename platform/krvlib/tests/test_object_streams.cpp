// Object streams: what goes in comes back out, across versions.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/ClassDescriptor.h"
#include "platform/krvlib/GeneralIStream.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/tests/StreamFixtures.h"

namespace {

// A tree with everything the stream must carry: a subclass among the
// children, a shared node reached twice, a child pointing back at its
// owner, and non-ASCII text.
std::unique_ptr<TNode> make_tree() {
    auto root = std::make_unique<TNode>("racine — ルート");
    root->count = -7;
    // Needs more than 32 bits, so a stream that cut a long down to an int would lose it.
    root->big = 1L << 40;
    root->ratio = 0.25f;
    root->value = 3.141592653589793;
    root->where = TPoint(-1.5, 2.25, "pégbar");
    TNode* a = root->add_child(new TNode("a"));
    // Kept as a TSpecialNode pointer because extra is set through it before the node goes into the
    // tree.
    auto* special = new TSpecialNode("spécial");
    special->extra = 99;
    special->count = 5;
    root->add_child(special);
    TNode* leaf = a->add_child(new TNode("leaf"));
    leaf->partner = special;  // shared: the special node is reached twice
    special->partner = root.get();
    // Closes a ring: root to leaf, leaf to special, special to root. A writer that followed
    // partners without remembering what it had written would never finish.
    root->partner = leaf;
    return root;
}

// Writes a node under a descriptor of its own that bears TNode's name, as a
// second copy of a class (a plug-in's, say) would.
class TNodeUnderAnotherDescriptor : public KRVObject {
  public:
    // The node is borrowed, not owned, and has to outlive this wrapper.
    explicit TNodeUnderAnotherDescriptor(TNode* node) : node(node) {}
    const ClassDescriptor* inq_class_descriptor() const override {
        // One static object, so repeated calls return the same address, yet it differs from the
        // descriptor TNode itself returns. Only the name ties the two together.
        static ClassDescriptor cd("TNode", "KRVObject", nullptr, 3, nullptr);
        return &cd;
    }
    // The qualified call bypasses virtual dispatch, so just TNode's own fields are written even if
    // node is of a subclass. That matches the name in the descriptor.
    void storer(KRVOStream& os) override { node->TNode::storer(os); }
    TNode* node;
};

// The text is built from the whole byte range, so zero bytes do not end the search. Searching on
// from at + 1 counts overlapping matches as well.
std::size_t occurrences(const std::vector<std::uint8_t>& bytes, const std::string& word) {
    std::string text(bytes.begin(), bytes.end());
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        ++n;
    }
    return n;
}

std::vector<std::uint8_t> write_tree(TNode* root) {
    BinOStream os;
    os.insert_with_class_hdr(root);
    // EXPECT, not ASSERT, because the function returns a value and ASSERT works only in functions
    // returning void.
    EXPECT_EQ(os.inq_error_state(), 0);
    return os.inq_bytes();
}

}  // namespace

TEST(ObjectStream, TreeRoundTripsEqualWithSharedAndBackReferences) {
    auto root = make_tree();
    KRVIStream is(write_tree(root.get()));
    // The caller owns the root that is read; the unique_ptr frees it at the end of the test.
    std::unique_ptr<TNode> back(TNode::read_owned_from(is));
    ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    ASSERT_NE(back, nullptr);
    std::string why;
    EXPECT_TRUE(same_tree(root.get(), back.get(), &why)) << why;

    // The shared node is one object, and the subclass came back as itself.
    TNode* leaf = back->children[0]->children[0];
    // make_tree adds "a" first and the special node second, hence children[1]; the leaf is the
    // first child of "a".
    auto* special = dynamic_cast<TSpecialNode*>(back->children[1]);
    ASSERT_NE(special, nullptr);
    // Compares addresses: an equal copy of the special node would not do.
    EXPECT_EQ(leaf->partner, special);
    EXPECT_EQ(special->parent, back.get());
    EXPECT_EQ(special->extra, 99);
    EXPECT_EQ(is.inq_version(), krv_system_version);
    // Nothing may be left over, which shows that the reader used up exactly what the writer
    // produced.
    EXPECT_EQ(is.inq_remaining(), 0u);
}

TEST(ObjectStream, ManyObjectsKeepTheirReferencesAndEachClassIsDefinedOnce) {
    // Enough objects for the writer's tables to grow many times over, each
    // pointing back at an earlier one or at the root still being written.
    constexpr int n = 20000;
    auto root = std::make_unique<TNode>("root");
    std::vector<TNode*> nodes;
    for (int i = 0; i < n; ++i) {
        // Remainder 1 gives a subclass at indices 1, 4, 7 and so on, so the two classes alternate
        // throughout the stream and not in two blocks.
        TNode* node = i % 3 == 1 ? new TSpecialNode("s") : new TNode("n");
        node->count = i;
        node->partner = i % 10 == 0 ? root.get() : i > 0 ? nodes[(i * 7919) % i] : nullptr;
        nodes.push_back(root->add_child(node));
    }
    TNode loose("loose");
    // Node 10000 belongs to the tree, so when loose is written second its partner has already gone
    // out and can be a reference.
    loose.partner = nodes[n / 2];
    TNodeUnderAnotherDescriptor loose_writer(&loose);

    BinOStream os;
    os.insert_with_class_hdr(root.get());
    os.insert_with_class_hdr(&loose_writer);
    ASSERT_EQ(os.inq_error_state(), 0);
    std::vector<std::uint8_t> bytes = os.inq_bytes();
    // Later objects of a class refer to its first definition, and a second
    // descriptor of the same name shares it.
    EXPECT_EQ(occurrences(bytes, "TSpecialNode"), 1u);
    EXPECT_EQ(occurrences(bytes, "TNode"), 1u);

    KRVIStream is(bytes);
    std::unique_ptr<TNode> back(TNode::read_owned_from(is));
    // Read from the same stream after the tree, because its partner refers to an object of the
    // first read. The tree must stay alive as long as that partner is used.
    std::unique_ptr<TNode> loose_back(TNode::read_owned_from(is));
    ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    ASSERT_NE(back, nullptr);
    std::string why;
    EXPECT_TRUE(same_tree(root.get(), back.get(), &why)) << why;
    ASSERT_NE(loose_back, nullptr);
    // References hold across separate top-level objects, not just within one tree.
    EXPECT_EQ(loose_back->partner, back->children[n / 2]);
    EXPECT_EQ(is.inq_remaining(), 0u);
}

TEST(ObjectStream, SubclassIsReadThroughBaseDescriptorButNotTheOtherWay) {
    TSpecialNode special("s");
    special.extra = 3;
    BinOStream os;
    os.insert_with_class_hdr(&special);
    // Inserting the same object again writes a reference to the first copy.
    os.insert_with_class_hdr(&special);

    KRVIStream is(os.inq_bytes());
    // The descriptor passed is the least the caller accepts; the object built is still of the
    // class named in the stream.
    std::unique_ptr<KRVObject> obj(is.read_owned_object(TNode::inq_class_descriptor_s()));
    ASSERT_NE(dynamic_cast<TSpecialNode*>(obj.get()), nullptr);
    // The second copy is a reference; a reader expecting an unrelated class refuses it.
    EXPECT_EQ(is.read_object(TPoint::inq_class_descriptor_s()), nullptr);
    EXPECT_EQ(is.inq_error_state(), krv_stream_wrong_class);

    TNode plain("p");
    BinOStream os2;
    os2.insert_with_class_hdr(&plain);
    KRVIStream is2(os2.inq_bytes());
    // A plain TNode lacks what a TSpecialNode has, so the reader returns null and does not hand
    // out an object of the wrong type.
    EXPECT_EQ(is2.read_object(TSpecialNode::inq_class_descriptor_s()), nullptr);
    EXPECT_NE(is2.inq_error_message().find("Expected an object of class TSpecialNode"),
              std::string::npos);
}

TEST(ObjectStream, FieldAddedInLaterVersionIsReadOnlyFromNewerStreams) {
    TSpecialNode node("v");
    node.extra = 17;

    KRVIStream current(write_tree(&node));
    std::unique_ptr<TSpecialNode> now(TSpecialNode::read_owned_from(current));
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->extra, 17);

    // A stream from a program at the threshold does not carry the field.
    TOldSpecialWriter old_layout(&node);
    BinOStream os;
    // Exactly the threshold, which is the boundary case: the field is expected only from versions
    // above extra_since. Reading it here would take bytes that were never written for it.
    os.claim_sys_version_for_tests(TSpecialNode::extra_since);
    os.insert_with_class_hdr(&old_layout);
    KRVIStream older(os.inq_bytes());
    std::unique_ptr<TSpecialNode> then(TSpecialNode::read_owned_from(older));
    ASSERT_EQ(older.inq_error_state(), 0) << older.inq_error_message();
    ASSERT_NE(then, nullptr);
    EXPECT_EQ(older.inq_version(), TSpecialNode::extra_since);
    // -1 is what a reader gets for a field the stream does not carry; 17 here would mean that the
    // value had leaked in from somewhere.
    EXPECT_EQ(then->extra, -1);
    EXPECT_EQ(then->name, "v");
}

TEST(ObjectStream, FieldsANewerWriterAppendsAreSkipped) {
    // A newer program's TNode carries one more field at its end.
    struct NewerNodeWriter : KRVObject {
        TNode* node;
        explicit NewerNodeWriter(TNode* n) : node(n) {}
        const ClassDescriptor* inq_class_descriptor() const override {
            // Uses TNode's real descriptor, so to the reader this is an ordinary TNode that
            // happens to be longer.
            return TNode::inq_class_descriptor_s();
        }
        void storer(KRVOStream& os) override {
            node->storer(os);
            // Both values belong to the object, since they are written before storer returns. A
            // reader of today's TNode knows nothing of them.
            os << 555 << "future";
        }
    };
    TNode node("n");
    node.count = 8;
    NewerNodeWriter newer(&node);
    BinOStream os;
    // A higher writer version alone does not stop a read; the version required for restore, tested
    // next, does.
    os.claim_sys_version_for_tests(krv_system_version + 10);
    os.insert_with_class_hdr(&newer);
    // A marker after the object. A reader that stopped behind the last field it knows would find
    // 555 here, not 1234.
    os << 1234;

    KRVIStream is(os.inq_bytes());
    std::unique_ptr<TNode> back(TNode::read_owned_from(is));
    int after = 0;
    is >> after;
    ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->count, 8);
    EXPECT_EQ(after, 1234);
}

TEST(ObjectStream, StreamNeedingNewerProgramIsRefusedNamingBothVersions) {
    TNode node("n");
    BinOStream os;
    os.set_sys_vsn_required_for_restore(116);
    os.set_sys_vsn_required_for_restore(krv_system_version + 7);
    // The highest request wins, whatever the order of the calls, so one part of a program cannot
    // undo what another needs.
    os.set_sys_vsn_required_for_restore(120);  // lower asks do not lower it
    // The requirement is set before the object is inserted.
    os.insert_with_class_hdr(&node);
    EXPECT_EQ(os.inq_sys_vsn_required_for_restore(), krv_system_version + 7);

    KRVIStream is(os.inq_bytes());
    // A null descriptor accepts an object of any class, so the refusal here is due to the version
    // alone.
    EXPECT_EQ(is.read_object(nullptr), nullptr);
    EXPECT_EQ(is.inq_error_state(), krv_stream_too_new);
    const std::string& msg = is.inq_error_message();
    EXPECT_NE(msg.find(std::to_string(krv_system_version + 7)), std::string::npos) << msg;
    EXPECT_NE(msg.find(std::to_string(krv_system_version)), std::string::npos) << msg;
    EXPECT_TRUE(is.alert_user_if_error());

    // Asking for this program's own version reads fine.
    BinOStream ok;
    // A requirement at or below the reader's own version is no obstacle.
    ok.set_sys_vsn_required_for_restore(116);
    ok.insert_with_class_hdr(&node);
    KRVIStream is_ok(ok.inq_bytes());
    std::unique_ptr<KRVObject> back(is_ok.read_owned_object(nullptr));
    EXPECT_NE(back, nullptr);
    EXPECT_FALSE(is_ok.alert_user_if_error());
}

TEST(ObjectStream, PrimitivesKeepTheirExactValues) {
    BinOStream os;
    // The smallest int is written as a difference because 2147483648 does not fit an int; negating
    // that literal would give a long and pick another overload.
    os << 0 << -1 << 2147483647 << (-2147483647 - 1);
    os << -9223372036854775807L << 1.0f / 3.0f << -0.0 << 1e308;
    // A null pointer goes out as an empty text and comes back as "", so the two cannot be told
    // apart after reading.
    os << ""
       << "tab\there" << static_cast<const char*>(nullptr);
    KRVIStream is(os.inq_bytes());
    // Variables have to match the written values in order and type, since a value of another kind
    // is an error, as the next test shows.
    int a, b, c, d;
    long l;
    float f;
    double z, big;
    std::string s1, s2, s3;
    is >> a >> b >> c >> d >> l >> f >> z >> big >> s1 >> s2 >> s3;
    ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, -1);
    EXPECT_EQ(c, 2147483647);
    EXPECT_EQ(d, -2147483647 - 1);
    EXPECT_EQ(l, -9223372036854775807L);
    // Exact equality is right for the floating values: they must return bit for bit, with no
    // rounding through text.
    EXPECT_EQ(f, 1.0f / 3.0f);
    // -0.0 == 0.0 holds, so only the sign bit shows whether the minus survived.
    EXPECT_TRUE(std::signbit(z));
    EXPECT_EQ(big, 1e308);
    EXPECT_EQ(s1, "");
    EXPECT_EQ(s2, "tab\there");
    EXPECT_EQ(s3, "");
}

TEST(ObjectStream, ValueOfTheWrongKindIsAnError) {
    BinOStream os;
    os << 1.5;
    KRVIStream is(os.inq_bytes());
    // Starts at a value other than zero, to show that a failed read overwrites the variable and
    // does not leave the old value.
    int i = 9;
    is >> i;
    EXPECT_EQ(i, 0);
    EXPECT_EQ(is.inq_error_state(), krv_stream_corrupt);
    EXPECT_NE(is.inq_error_message().find("Expected an int"), std::string::npos);
    // Sticky: later reads give zeros and keep the first message.
    double d = 7;
    is >> d;
    EXPECT_EQ(d, 0.0);
    EXPECT_NE(is.inq_error_message().find("Expected an int"), std::string::npos);
}

TEST(ObjectStream, FilesRoundTripAndReportOpenFailures) {
    namespace fs = std::filesystem;
    // The process id keeps test programs running side by side out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("krv_stream_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string path = (dir / "tree.bin").string();
    auto root = make_tree();
    {
        BinOStream os(path.c_str(), 1, -1);
        os.insert_with_class_hdr(root.get());
        EXPECT_FALSE(os.alert_user_if_error());
        // The result of closing is checked as well, because a write can still fail at that point.
        // The block then ends the writer before the file is opened for reading.
        EXPECT_TRUE(os.close_stream());
    }
    GeneralIStream is(path.c_str());
    std::unique_ptr<TNode> back(TNode::read_owned_from(is));
    ASSERT_NE(back, nullptr) << is.inq_error_message();
    std::string why;
    EXPECT_TRUE(same_tree(root.get(), back.get(), &why)) << why;

    // The failure is known straight after construction, and a read from such a stream returns
    // null.
    GeneralIStream missing((dir / "absent").c_str());
    EXPECT_EQ(missing.inq_error_state(), krv_stream_open_failed);
    EXPECT_EQ(missing.read_object(nullptr), nullptr);

    // The directories above the file do not exist and the stream does not create them, so opening
    // fails.
    BinOStream nowhere((dir / "no" / "such" / "dir" / "f").c_str(), 1, -1);
    EXPECT_EQ(nowhere.inq_error_state(), krv_stream_open_failed);
    EXPECT_TRUE(nowhere.alert_user_if_error());
    fs::remove_all(dir);
}

namespace {

// Trees of the shapes that take a file stream through its writing while
// objects are still open: the lengths of objects begun in bytes already
// written go in afterwards.
struct TreeShape {
    const char* name;
    // A function and not a finished tree, so a large tree exists only while a test is using it,
    // and each test starts from a fresh one.
    std::function<std::unique_ptr<TNode>()> make;
};

std::vector<TreeShape> tree_shapes() {
    return {
        {"small", [] { return make_tree(); }},
        {"deep, every level's length written after its start",
         [] {
             auto root = std::make_unique<TNode>("root");
             TNode* at = root.get();
             // Each node is the child of the one before, so all 150 are still open when the
             // deepest is written. Their names alone come to 450000 bytes.
             for (int depth = 0; depth < 150; ++depth) {
                 // The letter changes with the depth, 'a' at 0, 'z' at 25 and 'a' again at 26, so
                 // text that ended up at a neighbouring level would show.
                 at = at->add_child(new TNode(std::string(3000, 'a' + depth % 26).c_str()));
                 at->count = depth;
                 at->partner = root.get();
             }
             return root;
         }},
        {"wide, with back-references",
         [] {
             auto root = std::make_unique<TNode>("root");
             std::vector<TNode*> nodes;
             // Here the number of objects is large and the nesting shallow: the root stays open
             // while 30000 children go by.
             for (int i = 0; i < 30000; ++i) {
                 TNode* node = root->add_child(i % 3 == 1 ? new TSpecialNode("s") : new TNode("n"));
                 node->count = i;
                 node->partner = i > 0 ? nodes[(i * 7919) % i] : root.get();
                 nodes.push_back(node);
             }
             return root;
         }},
        {"one text larger than what the stream holds",
         [] {
             auto root = make_tree();
             // The long text sits in a grandchild of the root, so the root and its first child are
             // both open when it arrives.
             root->children[0]->add_child(new TNode(std::string(300000, 'x').c_str()));
             return root;
         }},
    };
}

std::vector<std::uint8_t> bytes_of_file(const std::string& path) {
    // Binary mode keeps the bytes as they are on platforms that translate line ends.
    std::ifstream in(path, std::ios::binary);
    // The stream buffer iterators skip no white space, as formatted reading would. A file that
    // cannot be opened gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(ObjectStream, AFileHoldsTheSameBytesAsTheStreamKeptInMemory) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("krv_stream_same_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const TreeShape& shape : tree_shapes()) {
        SCOPED_TRACE(shape.name);
        auto root = shape.make();
        // A second object after the tree: a reference back into it, then a
        // new object pointing into it.
        TNode after("after");
        after.partner = root->children[0];

        // The in-memory stream is the reference; the same three inserts in the same order follow
        // below for the file, otherwise the bytes could not agree.
        BinOStream memory;
        memory.insert_with_class_hdr(root.get());
        memory.insert_with_class_hdr(root->children[0]);
        memory.insert_with_class_hdr(&after);
        ASSERT_EQ(memory.inq_error_state(), 0);

        std::string path = (dir / "tree.bin").string();
        {
            // The path is the same for each shape, so a longer file from an earlier round must be
            // cut short; the size comparison would reveal a remaining tail.
            BinOStream file(path.c_str(), 1, -1);
            file.insert_with_class_hdr(root.get());
            file.insert_with_class_hdr(root->children[0]);
            file.insert_with_class_hdr(&after);
            EXPECT_FALSE(file.alert_user_if_error());
            EXPECT_TRUE(file.close_stream());
        }
        std::vector<std::uint8_t> bytes = bytes_of_file(path);
        // Compared first because a failure prints both sizes, while the check of the contents just
        // says false.
        EXPECT_EQ(bytes.size(), memory.inq_bytes().size());
        EXPECT_TRUE(bytes == memory.inq_bytes());

        GeneralIStream is(path.c_str());
        std::unique_ptr<TNode> back(TNode::read_owned_from(is));
        // Equal bytes would not prove them readable, so the tree is also read back from the file.
        ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
        std::string why;
        EXPECT_TRUE(same_tree(root.get(), back.get(), &why)) << why;
    }
    fs::remove_all(dir);
}

TEST(ObjectStream, FullDiskIsReportedWhenTheStreamIsChecked) {
    // On Linux this device opens normally and fails writes with "no space left", which imitates a
    // full disk without filling one.
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    // Small trees fail when the stream is checked, large ones while they
    // are still being written; either way the check tells.
    for (const TreeShape& shape : tree_shapes()) {
        SCOPED_TRACE(shape.name);
        auto root = shape.make();
        // Opening succeeds, so the error expected below is a failed write and not a failed open.
        BinOStream os("/dev/full", 1, -1);
        os.insert_with_class_hdr(root.get());
        // Must come before the error state is read: a small tree may not have met the device until
        // this check.
        EXPECT_TRUE(os.alert_user_if_error());
        EXPECT_EQ(os.inq_error_state(), krv_stream_write_failed);
        // Closing still reports failure after the error has already been announced.
        EXPECT_FALSE(os.close_stream());
    }
}

TEST(ObjectStream, AReaderAfterALargerOneOnTheSameThreadSeesOnlyItsOwnStream) {
    // Readers reuse the memory of a larger one read before them: nothing it
    // held may show through, neither its objects nor its bytes.
    auto wide = [](int n) {
        auto root = std::make_unique<TNode>("root");
        for (int i = 0; i < n; ++i) {
            root->add_child(new TNode("n"))->count = i;
        }
        return root;
    };
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("krv_stream_after_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string large_path = (dir / "large.bin").string();
    const std::string small_path = (dir / "small.bin").string();
    // With their roots the trees hold 30001 and 5001 objects; the reference made by hand at the
    // end depends on this gap.
    auto large = wide(30000);
    auto small = wide(5000);
    for (const auto& [path, tree] :
         {std::pair{large_path, large.get()}, {small_path, small.get()}}) {
        BinOStream os(path.c_str(), 1, -1);
        os.insert_with_class_hdr(tree);
        ASSERT_TRUE(os.close_stream());
    }
    for (const char* order : {"large then small", "small then large then small"}) {
        SCOPED_TRACE(order);
        std::vector<std::string> paths = {large_path, small_path};
        // Only the second label begins with "small then"; it puts the small file in front, so
        // memory is first used small, then grown, then reused.
        if (std::string(order).find("small then") == 0) {
            paths.insert(paths.begin(), small_path);
        }
        for (const std::string& path : paths) {
            // Each reader is gone before the next one is made, which is what lets the next take
            // over its memory.
            GeneralIStream is(path.c_str());
            std::unique_ptr<TNode> back(TNode::read_owned_from(is));
            ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
            std::string why;
            EXPECT_TRUE(same_tree(path == large_path ? large.get() : small.get(), back.get(), &why))
                << why;
            EXPECT_EQ(is.inq_remaining(), 0u) << path;
        }
    }

    // A reference past the objects of this stream, though within those of
    // the larger stream read before it, points at nothing.
    {
        // Reads the large file once more, since the loop above ended with the small one. The
        // reader ends with the block, just before the small stream is read.
        GeneralIStream is(large_path.c_str());
        std::unique_ptr<TNode> back(TNode::read_owned_from(is));
        ASSERT_NE(back, nullptr);
    }
    BinOStream os;
    os.insert_with_class_hdr(small.get());
    std::vector<std::uint8_t> bytes = os.inq_bytes();
    bytes.push_back(0x12);
    // Writes 20000, which is 0x4E20, lowest byte first: 0x20, 0x4E, 0, 0. The number lies above
    // the 5001 objects of the small tree and below the 30001 of the large one.
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<std::uint8_t>(20000u >> shift));
    }
    KRVIStream is(bytes);
    // The added bytes follow a complete tree, so this first read must succeed and only the next
    // one fails.
    std::unique_ptr<TNode> back(TNode::read_owned_from(is));
    ASSERT_NE(back, nullptr);
    // Were objects of the earlier reader still reachable, this would return a pointer to a node
    // already freed.
    EXPECT_EQ(is.read_object(nullptr), nullptr);
    EXPECT_EQ(is.inq_error_state(), krv_stream_corrupt);
    EXPECT_NE(is.inq_error_message().find("points at no object"), std::string::npos);
    fs::remove_all(dir);
}
