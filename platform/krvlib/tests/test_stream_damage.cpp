// Damaged and hostile streams fail cleanly: an error state and a message,
// never a crash, a hang or an outsized allocation.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVStreamFormat.h"
#include "platform/krvlib/tests/StreamFixtures.h"

namespace {

std::vector<std::uint8_t> sample_stream() {
    std::unique_ptr<TNode> root = make_sample_tree();
    BinOStream os;
    os.insert_with_class_hdr(root.get());
    return os.inq_bytes();
}

// Reads one TNode tree and reports the stream's error state. Whatever the
// bytes, this must return (ASan/UBSan builds also catch memory faults).
int read_tree(const std::vector<std::uint8_t>& bytes, std::string* message = nullptr) {
    KRVIStream is(bytes);
    std::unique_ptr<KRVObject> obj(is.read_owned_object(TNode::inq_class_descriptor_s()));
    if (message) {
        *message = is.inq_error_message();
    }
    if (is.inq_error_state() != 0) {
        EXPECT_FALSE(is.inq_error_message().empty());
        EXPECT_TRUE(is.alert_user_if_error());
    }
    return is.inq_error_state();
}

void put_u32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

TEST(StreamDamage, EveryTruncationFails) {
    std::vector<std::uint8_t> full = sample_stream();
    ASSERT_EQ(read_tree(full), 0);
    for (std::size_t n = 0; n < full.size(); ++n) {
        std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<long>(n));
        EXPECT_NE(read_tree(cut), 0) << "truncated to " << n << " bytes";
    }
}

TEST(StreamDamage, FlippedBytesNeverCrash) {
    std::vector<std::uint8_t> full = sample_stream();
    for (std::size_t i = 0; i < full.size(); ++i) {
        for (std::uint8_t mask : {0x01, 0x80, 0xFF}) {
            std::vector<std::uint8_t> bad = full;
            bad[i] ^= mask;
            read_tree(bad);  // a flipped value byte may still read fine; it must not crash
        }
    }
}

TEST(StreamDamage, HostileFieldsAreRefusedWithAMessage) {
    namespace fmt = krv_stream_format;
    const std::vector<std::uint8_t> full = sample_stream();
    const std::size_t body = fmt::header_size;
    // Layout of the sample's first object: tag, new-class marker, name length, name...
    const std::size_t name_len_at = body + 5;
    const std::size_t name_at = body + 9;
    const std::size_t object_len_at = name_at + 5 /* "TNode" */ + 4;

    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        int error;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"bad magic", [](auto& b) { b[0] = 'X'; }, krv_stream_bad_header,
         "not a Celvan object file"},
        {"newer layout", [](auto& b) { b[8] = 9; }, krv_stream_too_new, "stream layout 9"},
        {"huge class-name length", [&](auto& b) { put_u32(b, name_len_at, 0xFFFFFFF0u); },
         krv_stream_truncated, "class name"},
        {"huge object length", [&](auto& b) { put_u32(b, object_len_at, 0x7FFFFFFFu); },
         krv_stream_truncated, "an object"},
        {"unknown class", [&](auto& b) { b[name_at] = 'Q'; }, krv_stream_unknown_class,
         "\"QNode\" of an object"},
        {"undefined class index", [&](auto& b) { put_u32(b, body + 1, 7); }, krv_stream_corrupt,
         "never defined"},
        {"not an object", [&](auto& b) { b[body] = fmt::tag_int; }, krv_stream_corrupt,
         "Expected an object"},
        {"reference to nothing",
         [&](auto& b) {
             b[body] = fmt::tag_reference;
             put_u32(b, body + 1, 3);
         },
         krv_stream_corrupt, "points at no object"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bad = full;
        c.damage(bad);
        std::string message;
        EXPECT_EQ(read_tree(bad, &message), c.error) << c.what;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    }
}

TEST(StreamDamage, HugeCountsAndStringsAreRefusedBeforeAllocating) {
    // A count or string length larger than the stream is refused at once,
    // whatever the number says.
    std::vector<std::uint8_t> bytes;
    {
        BinOStream os;
        os << 2000000000 << 1;
        bytes = os.inq_bytes();
    }
    KRVIStream counts(bytes);
    EXPECT_EQ(counts.read_count(4), 0);
    EXPECT_EQ(counts.inq_error_state(), krv_stream_corrupt);

    {
        BinOStream os;
        os << "abc";
        bytes = os.inq_bytes();
    }
    put_u32(bytes, krv_stream_format::header_size + 1, 0xFFFFFFFFu);
    KRVIStream text(bytes);
    std::string s;
    text >> s;
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(text.inq_error_state(), krv_stream_truncated);
}

TEST(StreamDamage, SelfOwningAndDoublyOwnedObjectsAreRefused) {
    // A child slot that refers back to its own parent must not make the
    // parent own itself (that would free it twice).
    namespace fmt = krv_stream_format;
    TNode root("r");
    root.add_child(new TNode("c"));
    BinOStream os;
    os.insert_with_class_hdr(&root);
    std::vector<std::uint8_t> bytes = os.inq_bytes();
    // The child is the second object with a class header; replace its
    // header with a reference to object 0 (the root) and cut the rest off.
    std::size_t second = 0;
    int seen = 0;
    for (std::size_t i = fmt::header_size; i + 4 < bytes.size(); ++i) {
        if (bytes[i] == fmt::tag_object && bytes[i + 1] == 0 && bytes[i + 2] == 0 &&
            bytes[i + 3] == 0 && bytes[i + 4] == 0 && ++seen == 1) {
            second = i;
            break;
        }
    }
    ASSERT_NE(second, 0u);
    bytes[second] = fmt::tag_reference;
    put_u32(bytes, second + 1, 0);
    std::string message;
    // Must not free the root twice (ASan and valgrind would see it).
    EXPECT_EQ(read_tree(bytes, &message), krv_stream_corrupt);
    EXPECT_NE(message.find("second owner"), std::string::npos) << message;
}

TEST(StreamDamage, DeepNestingIsRefused) {
    // A chain of 1000 nested nodes is deeper than any real file.
    TNode root("0");
    TNode* at = &root;
    for (int i = 1; i < 1000; ++i) {
        at = at->add_child(new TNode("n"));
    }
    BinOStream os;
    os.insert_with_class_hdr(&root);
    EXPECT_EQ(read_tree(os.inq_bytes()), krv_stream_too_deep);
}

TEST(StreamDamage, RandomBytesAfterAValidHeader) {
    std::mt19937 rng(1234);
    const std::vector<std::uint8_t> sample = sample_stream();
    const std::vector<std::uint8_t> header(sample.begin(),
                                           sample.begin() + krv_stream_format::header_size);
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::uint8_t> bytes = header;
        std::size_t n = rng() % 200;
        for (std::size_t i = 0; i < n; ++i) {
            // Bias towards the tag values so the reader gets past the first byte.
            bytes.push_back(static_cast<std::uint8_t>(rng() % 4 == 0 ? 0x10 + rng() % 3 : rng()));
        }
        read_tree(bytes);
    }
}
