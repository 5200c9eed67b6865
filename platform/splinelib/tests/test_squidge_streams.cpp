// Motion paths come back from a stream with their shape, beads and labels;
// damaged or hostile bytes give an error state or a consistent path, never a
// crash or a hang.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/splinelib/Bead.h"
#include "platform/splinelib/Fairing.h"
#include "platform/splinelib/Knot.h"
#include "platform/splinelib/SetSquidge.h"
#include "platform/splinelib/SquidgeSet.h"
#include "platform/splinelib/SquidgeTable.h"
#include "platform/splinelib/tests/CurveFixtures.h"

namespace {

// A path of a closed circle with two beads and an open curve with one.
std::unique_ptr<SquidgeSet> sample_set() {
    auto set = std::make_unique<SquidgeSet>();
    auto* circle = new SetSquidge();
    make_circle(circle, 4.0);
    // The beads go on against curve order, knot 3 before knot 1, so the round trip also covers
    // beads whose order of adding differs from their order along the curve.
    circle->add_bead(new Bead(), CurvePosition(circle->inq_knot(3), 0.75));
    circle->add_bead(new Bead(), CurvePosition(circle->inq_knot(1), 0.2));
    set->add(circle);
    auto* open = new SetSquidge();
    open->add_knot(new Knot(Vector2(-1, -1), Vector2(-1, -1), Vector2(0, -3)));
    open->add_knot(new Knot(Vector2(5, 2), Vector2(4, 0), Vector2(6, 4)));
    open->add_knot(new Knot(Vector2(9, 9)));
    open->add_bead(new Bead(), CurvePosition(open->inq_knot(1), 0.5));
    set->add(open);
    set->new_label();  // a label used and given up: never handed out again
    return set;
}

// Writes the object under its class header and then the int 99. That trailing number lets a test
// check that the reader stopped exactly where the object ends: reading too little or too much
// would spoil it. A write error is reported through EXPECT, so the bytes are still returned.
std::vector<std::uint8_t> write_squidge_streams(KRVObject* obj) {
    BinOStream os;
    os.insert_with_class_hdr(obj);
    os << 99;
    EXPECT_EQ(os.inq_error_state(), 0);
    return os.inq_bytes();
}

// Compares two curves by value, labels included. The counts are asserted because the loops index
// both curves with a's count; a mismatch leaves this helper at once, but the calling test carries
// on.
void expect_same_curve(const Squidge& a, const Squidge& b) {
    EXPECT_EQ(a.inq_closed(), b.inq_closed());
    ASSERT_EQ(a.inq_number_of_knots(), b.inq_number_of_knots());
    for (int k = 0; k < a.inq_number_of_knots(); ++k) {
        const Knot* x = a.inq_knot(k);
        const Knot* y = b.inq_knot(k);
        EXPECT_EQ(x->inq_label(), y->inq_label());
        EXPECT_EQ(x->inq_position(), y->inq_position());
        EXPECT_EQ(x->inq_first_handle(), y->inq_first_handle());
        EXPECT_EQ(x->inq_second_handle(), y->inq_second_handle());
    }
    ASSERT_EQ(a.inq_number_of_beads(), b.inq_number_of_beads());
    for (int i = 0; i < a.inq_number_of_beads(); ++i) {
        EXPECT_EQ(a.inq_bead(i)->inq_label(), b.inq_bead(i)->inq_label());
        // Each curve has its own knot objects, so the beads' knots are matched by index; comparing
        // the pointers would fail even for a perfect copy.
        EXPECT_EQ(a.inq_bead(i)->inq_knot()->inq_index(), b.inq_bead(i)->inq_knot()->inq_index());
        // The parameters are compared exactly, not within a tolerance: a stream must give back the
        // same double it was given.
        EXPECT_EQ(a.inq_bead(i)->inq_param(), b.inq_bead(i)->inq_param());
    }
}

// Writes any layout under a registered class's header.
class RawWriter : public KRVObject {
  public:
    // The descriptor is kept as a pointer and not copied, so it has to outlive the writer.
    RawWriter(const ClassDescriptor* cd, std::function<void(KRVOStream&)> body)
        : m_cd(cd), m_body(std::move(body)) {}
    // Answering with the borrowed descriptor puts that class's header before whatever the body
    // writes, so the class's own reader is led into a layout the test has chosen.
    const ClassDescriptor* inq_class_descriptor() const override { return m_cd; }
    void storer(KRVOStream& os) override { m_body(os); }

  private:
    const ClassDescriptor* m_cd;
    std::function<void(KRVOStream&)> m_body;
};

// The same point is written three times, for the position and both handles, so the handles have no
// length and the segments between such knots are straight.
void write_knot(KRVOStream& os, unsigned long label, double x, double y) {
    os << label << x << y << x << y << x << y;
}

}  // namespace

TEST(SquidgeStreams, APathRoundTripsWithShapeBeadsAndLabels) {
    std::unique_ptr<SquidgeSet> set = sample_set();
    std::vector<std::uint8_t> bytes = write_squidge_streams(set.get());
    KRVIStream is(bytes);
    std::unique_ptr<SquidgeSet> back(SquidgeSet::read_owned_from(is));
    ASSERT_NE(back, nullptr) << is.inq_error_message();
    int marker = 0;
    is >> marker;
    // The marker is read from the same stream straight after the path, so 99 here means the path's
    // reader consumed its own bytes and no more.
    EXPECT_EQ(marker, 99);
    EXPECT_EQ(is.inq_error_state(), 0) << is.inq_error_message();

    ASSERT_EQ(back->inq_number_of_squidges(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back->inq_squidge(i)->inq_label(), set->inq_squidge(i)->inq_label());
        EXPECT_EQ(back->inq_squidge(i)->inq_set(), back.get());
        expect_same_curve(*back->inq_squidge(i), *set->inq_squidge(i));
        EXPECT_DOUBLE_EQ(back->inq_squidge(i)->calc_length(), set->inq_squidge(i)->calc_length());
    }
    // A read set is a set of its own, and keeps its label counter.
    EXPECT_NE(back->get_set_label(), set->get_set_label());
    // The label given up in sample_set matters here: a counter rebuilt from the labels still in
    // use could hand that one out again, and the two sets would then disagree.
    EXPECT_EQ(back->new_label(), set->new_label());

    // The path's keys find their beads again through a fresh table.
    SquidgeTable table;
    back->add_to_table(&table);
    const Bead* bead = set->inq_squidge(0)->inq_bead(1);
    // The bead label comes from the original path and the set label from the table holding the
    // copy, so a match shows that bead labels can still serve as keys after reading.
    BaseBeadKnot* found = table.lookup_bead_knot(bead->inq_label(), table.inq_set_label());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->calc_position(), bead->calc_position());
}

TEST(SquidgeStreams, ABareCurveRoundTrips) {
    Squidge curve;
    make_polygon(&curve, 5, 2.0);
    curve.add_bead(new Bead(12), CurvePosition(curve.inq_knot(4), 0.9));
    std::vector<std::uint8_t> bytes = write_squidge_streams(&curve);
    KRVIStream is(bytes);
    std::unique_ptr<Squidge> back(Squidge::read_owned_from(is));
    ASSERT_NE(back, nullptr) << is.inq_error_message();
    expect_same_curve(*back, curve);
    std::unique_ptr<KRVObject> copy(curve.clone());
    // A clone is held to the same standard as a copy read from a stream: equal labels as well as
    // equal shape.
    expect_same_curve(*dynamic_cast<Squidge*>(copy.get()), curve);
}

TEST(SquidgeStreams, EveryTruncationFailsCleanly) {
    std::unique_ptr<SquidgeSet> set = sample_set();
    std::vector<std::uint8_t> full = write_squidge_streams(set.get());
    // The longest cut still loses six bytes: with 100 bytes, n stops at 94. Reading the path
    // doesn't touch the marker at the end, so a cut that only damaged the marker would not have to
    // fail.
    for (std::size_t n = 0; n + 5 < full.size(); ++n) {
        std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<long>(n));
        KRVIStream is(cut);
        std::unique_ptr<SquidgeSet> back(SquidgeSet::read_owned_from(is));
        // Only the error state is required; the reader may return null or a partly read path, and
        // the unique_ptr takes care of either.
        EXPECT_NE(is.inq_error_state(), 0) << "cut to " << n;
    }
}

TEST(SquidgeStreams, RandomDamageLeavesAConsistentPathOrAnError) {
    std::unique_ptr<SquidgeSet> set = sample_set();
    std::vector<std::uint8_t> full = write_squidge_streams(set.get());
    // The fixed seed gives the same damage on every run, so a failing round can be repeated.
    std::mt19937 rng(99);
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> bytes = full;
        // One to four bytes are overwritten. A position can be drawn twice and a new byte can
        // equal the old one, so some rounds may do less damage than that, or none.
        int flips = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < flips; ++i) {
            bytes[rng() % bytes.size()] = static_cast<std::uint8_t>(rng());
        }
        KRVIStream is(bytes);
        std::unique_ptr<SquidgeSet> back(SquidgeSet::read_owned_from(is));
        if (!back) {
            continue;
        }
        // Whatever came back can be measured, walked and tabled.
        SquidgeTable table;
        back->add_to_table(&table);
        for (int i = 0; i < back->inq_number_of_squidges(); ++i) {
            SetSquidge* s = back->inq_squidge(i);
            s->calc_length();
            for (int b = 0; b < s->inq_number_of_beads(); ++b) {
                Bead* bead = s->inq_bead(b);
                // A bead must sit on a knot of the very curve that lists it. Both checks come
                // before the walk along the curve, which starts from the bead's position.
                ASSERT_NE(bead->inq_knot(), nullptr);
                ASSERT_EQ(bead->inq_knot()->inq_squidge(), s);
                s->find_position_along(bead->inq_curve_position(), 1, 1.5);
            }
        }
        // Removal runs while path and table are both alive, so it too is tried on whatever the
        // damaged bytes produced.
        back->remove_from_table(&table);
    }
}

TEST(SquidgeStreams, BeadsOffTheCurveAreBroughtBackOntoIt) {
    // Two knots, beads naming knot 7 at parameter 3 and knot -2.
    RawWriter writer(Squidge::inq_class_descriptor_s(), [](KRVOStream& os) {
        // The layout is the closed flag (0 for open), the knot count, the knots, the bead count,
        // then a label, knot index and parameter for each bead.
        os << 0 << 2;
        write_knot(os, 1, 0, 0);
        write_knot(os, 2, 4, 0);
        os << 2;
        // With two knots the valid indices are 0 and 1. Index 7 comes back as the last knot, where
        // an open curve has no segment to follow, so parameter 3 becomes 0. Index -2 becomes the
        // first knot and 0.25, already in range, is kept.
        os << 10ul << 7 << 3.0;
        os << 11ul << -2 << 0.25;
    });
    BinOStream os;
    os.insert_with_class_hdr(&writer);
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<Squidge> curve(Squidge::read_owned_from(is));
    ASSERT_NE(curve, nullptr) << is.inq_error_message();
    EXPECT_EQ(is.inq_error_state(), 0);
    ASSERT_EQ(curve->inq_number_of_beads(), 2);
    // Passing null asks for the first bead along the curve. Label 11 was written second but lies
    // on the first knot, so it has to come before label 10.
    Bead* first = curve->get_bead_after(nullptr);
    Bead* second = curve->get_bead_after(first);
    EXPECT_EQ(first->inq_label(), 11u);
    EXPECT_EQ(first->inq_knot(), curve->inq_first_knot());
    EXPECT_EQ(first->inq_param(), 0.25);
    EXPECT_EQ(second->inq_label(), 10u);
    EXPECT_EQ(second->inq_knot(), curve->inq_last_knot());  // the open curve's end
    EXPECT_EQ(second->inq_param(), 0.0);

    // A curve without knots cannot hold beads.
    RawWriter empty(Squidge::inq_class_descriptor_s(), [](KRVOStream& o) {
        // A closed curve with no knots that still announces one bead: the bead is dropped, and the
        // curve itself is returned.
        o << 1 << 0 << 1;
        o << 5ul << 0 << 0.5;
    });
    BinOStream os2;
    os2.insert_with_class_hdr(&empty);
    KRVIStream is2(os2.inq_bytes());
    std::unique_ptr<Squidge> bare(Squidge::read_owned_from(is2));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->inq_number_of_beads(), 0);
}

TEST(SquidgeStreams, AnotherClassInASegmentSlotIsAnError) {
    // The lambda below holds this object by reference and uses it only when the writer is stored,
    // so it must stay alive until then.
    Fairing intruder(3);
    RawWriter writer(SquidgeSet::inq_class_descriptor_s(), [&](KRVOStream& os) {
        // The 1 announces one segment, and a Fairing with its own valid header follows in that
        // place.
        os << 5ul << 1;
        os.insert_with_class_hdr(&intruder);
    });
    BinOStream os;
    os.insert_with_class_hdr(&writer);
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<SquidgeSet> set(SquidgeSet::read_owned_from(is));
    EXPECT_NE(is.inq_error_state(), 0);
    // The message has to name the class that was found, so a bad stream can be diagnosed from the
    // text alone.
    EXPECT_NE(is.inq_error_message().find("Fairing"), std::string::npos) << is.inq_error_message();
}
