// Geometry and colour values come back from a stream exactly as written,
// both as objects with a class header and embedded in another object.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/IntBBox.h"
#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/IntVector2.h"
#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/Matrix33.h"
#include "platform/krvlib/Matrix44.h"
#include "platform/krvlib/ScaleVector2.h"
#include "platform/krvlib/Vector.h"
#include "platform/krvlib/Vector2.h"
#include "platform/krvlib/Vector3.h"
#include "platform/krvlib/Vector4.h"
#include "platform/krvlib/Zoom2.h"

namespace {

// Writes value with its class header, then embedded, then an int marker, and
// checks that each form reads back equal and that the embedded reader takes
// exactly what the storer wrote.
template <typename T>
void expect_round_trip(T value) {
    SCOPED_TRACE(value.class_name());
    BinOStream os;
    os.insert_with_class_hdr(&value);
    os.insert_without_class_hdr(&value);
    os << 4321;
    ASSERT_EQ(os.inq_error_state(), 0);

    KRVIStream is(os.inq_bytes());
    std::unique_ptr<T> with_header(T::read_owned_from(is));
    ASSERT_NE(with_header, nullptr) << is.inq_error_message();
    EXPECT_TRUE(*with_header == value);
    EXPECT_TRUE(with_header->is_same_as(&value));
    T embedded(is);
    EXPECT_TRUE(embedded == value);
    int marker = 0;
    is >> marker;
    EXPECT_EQ(marker, 4321);
    EXPECT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    EXPECT_EQ(is.inq_remaining(), 0u);

    std::unique_ptr<KRVObject> copy(value.clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->is_same_as(&value));
}

Matrix44 sample_matrix44() {
    Matrix44 m;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            m.elem(r, c) = r * 4 + c + 0.125 * (r - c);
        }
    }
    return m;
}

}  // namespace

TEST(GeometryStreams, EveryValueTypeRoundTripsWithAndWithoutClassHeader) {
    expect_round_trip(Vector2(-1.5, 1e-300));
    expect_round_trip(Vector3(0.1, -0.2, 3e10));
    expect_round_trip(Vector4(1, 2, 3, -4.75));
    expect_round_trip(Vector{});
    expect_round_trip(Vector{0.5, -7, std::numeric_limits<double>::max(), 42});
    expect_round_trip(IntVector2(-2147483647 - 1, 2147483647));
    Matrix33 rot;
    rot.set_rotation(0.3, Vector2(10, -4));
    expect_round_trip(rot);
    expect_round_trip(sample_matrix44());
    expect_round_trip(KRVRectangle(Vector2(-3, 4), Vector2(5.5, -6)));
    expect_round_trip(BoundingBox());
    expect_round_trip(BoundingBox(Vector2(2, 2), Vector2(2, 2)));
    expect_round_trip(BoundingBox(Vector2(-1, 8), Vector2(3, -9.5)));
    expect_round_trip(IntRect(10, -2, -5, 7));
    expect_round_trip(IntBBox());
    expect_round_trip(IntBBox(IntVector2(-3, 0), IntVector2(3, 0)));
    expect_round_trip(KRVColour());
    expect_round_trip(KRVColour(0.25, 0.5, 0.75, 0.125));
    expect_round_trip(ScaleVector2(0.5, 3));
    expect_round_trip(Zoom2(ScaleVector2(2.5), Vector2(-100, 40.5)));
}

TEST(GeometryStreams, EmptyBoxesStayEmptyAndDistinctFromZeroSizedOnes) {
    // A box holding the single point (0, 0) is not empty, and must not read
    // back as the empty box that also stores zeros.
    BoundingBox point_box;
    point_box.add(Vector2(0, 0));
    IntBBox zero_box(IntVector2(0, 0), IntVector2(0, 0));
    BinOStream os;
    os.insert_without_class_hdr(&point_box);
    os.insert_without_class_hdr(&zero_box);
    KRVIStream is(os.inq_bytes());
    BoundingBox b(is);
    IntBBox ib(is);
    EXPECT_FALSE(b.is_empty());
    EXPECT_FALSE(ib.is_empty());
    EXPECT_NE(b, BoundingBox());
    EXPECT_NE(ib, IntBBox());
}

TEST(GeometryStreams, DamagedVectorIsRefusedWithoutHugeAllocation) {
    // A count far beyond what the stream holds.
    BinOStream os;
    os << 2000000000 << 1.0 << 2.0;
    KRVIStream is(os.inq_bytes());
    Vector v(is);
    EXPECT_NE(is.inq_error_state(), 0);
    EXPECT_EQ(v.inq_n_elements(), 0);

    // A stream cut short in the middle of a matrix gives a defined matrix.
    Matrix44 m = sample_matrix44();
    BinOStream os2;
    os2.insert_without_class_hdr(&m);
    std::vector<std::uint8_t> bytes = os2.inq_bytes();
    bytes.resize(bytes.size() - 20);
    KRVIStream cut(bytes);
    Matrix44 back(cut);
    EXPECT_NE(cut.inq_error_state(), 0);
    EXPECT_TRUE(back.is_identity());
}
