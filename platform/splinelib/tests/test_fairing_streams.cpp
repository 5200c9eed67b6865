// Ease curves come back from a stream as written; damaged or hostile bytes
// give an error state or a usable curve, never a crash or a hang.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/splinelib/Fairing.h"
#include "platform/splinelib/tests/CurveFixtures.h"

namespace {

// The int 77 goes in right after the curve, so a reader that takes too many or too few bytes for
// the curve picks up something other than 77 next.
std::vector<std::uint8_t> write(Fairing* curve) {
    BinOStream os;
    os.insert_with_class_hdr(curve);
    os << 77;
    EXPECT_EQ(os.inq_error_state(), 0);
    return os.inq_bytes();
}

// Writes any layout under the Fairing class header.
class RawFairingWriter : public KRVObject {
  public:
    explicit RawFairingWriter(std::function<void(KRVOStream&)> body) : m_body(std::move(body)) {}
    // Answering with Fairing's descriptor makes the header written by insert_with_class_hdr name a
    // Fairing, so read_owned_from meets the bytes that m_body chose where it expects a curve's
    // own.
    const ClassDescriptor* inq_class_descriptor() const override {
        return Fairing::inq_class_descriptor_s();
    }
    void storer(KRVOStream& os) override { m_body(os); }

  private:
    std::function<void(KRVOStream&)> m_body;
};

// The error pointer must not be null: it is written whether or not a curve comes back. The caller
// owns the returned curve.
std::unique_ptr<Fairing> read_raw(std::function<void(KRVOStream&)> body, int* error) {
    RawFairingWriter writer(std::move(body));
    BinOStream os;
    os.insert_with_class_hdr(&writer);
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<Fairing> curve(Fairing::read_owned_from(is));
    *error = is.inq_error_state();
    return curve;
}

}  // namespace

TEST(FairingStreams, CurvesRoundTripWithSpanRateAndShape) {
    std::vector<std::unique_ptr<Fairing>> curves;
    curves.push_back(std::make_unique<Fairing>(9));
    curves.push_back(std::make_unique<Fairing>(0));
    auto ease = std::make_unique<Fairing>(14);
    make_ease_in_out(ease.get());
    ease->set_sample_rate(2);
    curves.push_back(std::move(ease));
    auto three = std::make_unique<Fairing>(30);
    make_three_point(three.get());
    curves.push_back(std::move(three));
    auto empty = std::make_unique<Fairing>(3);
    empty->create_empty_cps(0);
    curves.push_back(std::move(empty));

    for (auto& curve : curves) {
        std::vector<std::uint8_t> bytes = write(curve.get());
        KRVIStream is(bytes);
        std::unique_ptr<Fairing> back(Fairing::read_owned_from(is));
        ASSERT_NE(back, nullptr) << is.inq_error_message();
        // Starting at 0 means a read that leaves the marker untouched cannot pass for 77.
        int marker = 0;
        is >> marker;
        EXPECT_EQ(marker, 77);
        EXPECT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
        EXPECT_TRUE(back->is_same_as(curve.get()));
        EXPECT_EQ(back->inq_number_between(), curve->inq_number_between());
        EXPECT_EQ(back->inq_sample_rate(), curve->inq_sample_rate());
        // Both ends count: a curve with 9 drawings between is compared at 0 to 10. Heights must
        // match exactly, with no tolerance, because the stream is expected to keep the doubles as
        // they were.
        for (int d = 0; d <= curve->inq_number_between() + 1; ++d) {
            EXPECT_EQ(back->get_height(d), curve->get_height(d));
        }
    }
}

TEST(FairingStreams, EveryTruncationFailsCleanly) {
    Fairing curve(12);
    make_three_point(&curve);
    std::vector<std::uint8_t> full = write(&curve);
    // Adding 5 to n avoids subtracting from an unsigned size. The longest cut is full.size() - 6
    // bytes, one byte short of the whole curve.
    for (std::size_t n = 0; n + 5 < full.size(); ++n) {  // the last 5 bytes are the marker
        std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<long>(n));
        KRVIStream is(cut);
        std::unique_ptr<Fairing> back(Fairing::read_owned_from(is));
        EXPECT_NE(is.inq_error_state(), 0) << "cut to " << n;
        EXPECT_FALSE(is.inq_error_message().empty());
    }
}

TEST(FairingStreams, RandomDamageNeverCrashesOrHangs) {
    Fairing curve(12);
    make_overshoot(&curve);
    std::vector<std::uint8_t> full = write(&curve);
    // The fixed seed gives the same damage on each run, so a failing round can be repeated.
    std::mt19937 rng(1234);
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> bytes = full;
        // One to four bytes are overwritten. Two hits may fall on the same byte, and a new value
        // may equal the old one, so a round can also leave the bytes as they were.
        int flips = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < flips; ++i) {
            bytes[rng() % bytes.size()] = static_cast<std::uint8_t>(rng());
        }
        KRVIStream is(bytes);
        std::unique_ptr<Fairing> back(Fairing::read_owned_from(is));
        // Both outcomes are allowed, a null or a curve, so nothing is asserted; a returned curve
        // just has to stand being used.
        if (back) {
            // 0 to 13 covers the undamaged curve of 12. Damage can change the span, so heights may
            // also be asked for outside the curve's range.
            for (int d = 0; d <= 13; ++d) {
                back->get_height(d);
            }
            // The caller owns what split returns, and deleting a null does nothing.
            delete back->split(back->inq_number_between() / 2 + 1);
        }
    }
}

TEST(FairingStreams, OutOfRangeSpanAndRateAreHeldToTheirLimits) {
    // Starting at -1 proves that read_raw stored the 0 checked below.
    int error = -1;
    auto curve = read_raw(
        [](KRVOStream& os) {
            // The three ints are span, sample rate and number of control points: -5 comes back as
            // 0, -2 as 1, and 2 stays. The twelve doubles after them give six to each control
            // point.
            os << -5 << -2 << 2;
            for (double v : {0.0, 0.0, 0.0, 0.0, 0.3, 0.3, 1.0, 1.0, 0.7, 0.7, 1.0, 1.0}) {
                os << v;
            }
        },
        &error);
    EXPECT_EQ(error, 0);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->inq_number_between(), 0);
    EXPECT_EQ(curve->inq_sample_rate(), 1);
    EXPECT_EQ(curve->inq_number_of_cps(), 2);
}

TEST(FairingStreams, ACountLargerThanTheStreamIsRefused) {
    int error = 0;
    // A billion control points are announced and no doubles follow, so the count has to be refused
    // rather than believed.
    auto curve = read_raw([](KRVOStream& os) { os << 4 << 1 << 1000000000; }, &error);
    EXPECT_NE(error, 0);
}
