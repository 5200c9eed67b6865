/*
 * Holds a curve as an ordered list of knots with beads placed along it, and measures and walks it
 * by arc length. A place is a knot plus a parameter on the segment that starts there; normalise
 * checks and clamps it before use. Distance queries turn places into lengths from the first knot
 * with abscissa, do plain arithmetic on those, and position_at turns a length back into a place.
 * The curve owns its knots and beads, keeps each knot's index equal to its list position, and
 * keeps beads sorted along the curve.
 */
#include "platform/splinelib/Squidge.h"

#include <algorithm>
#include <cmath>

#include "platform/krvlib/KRVOStream.h"
#include "platform/splinelib/Bead.h"
#include "platform/splinelib/CubicBezier.h"
#include "platform/splinelib/Knot.h"

KRV_DEFINE_PERSISTENT(Squidge, "KRVObject", -1)

namespace {

// Smallest stream sizes: a knot is a label and six doubles; a bead entry a
// label, an int and a double.
constexpr std::size_t kKnotBytes = 9 + 6 * 9;
constexpr std::size_t kBeadBytes = 9 + 5 + 9;

// Orders by knot index, then parameter: (1, 0.2) comes before (1, 0.7), which comes before (2, 0).
// Both beads must already be on a knot.
bool before(const Bead* a, const Bead* b) {
    int ia = a->inq_knot()->inq_index();
    int ib = b->inq_knot()->inq_index();
    return ia < ib || (ia == ib && a->inq_param() < b->inq_param());
}

}  // namespace

Squidge::Squidge() = default;

// Reads the closed flag and the knots before the beads, because normalise needs both to decide
// whether a bead's knot starts a segment.
Squidge::Squidge(KRVIStream& is) : KRVObject(is) {
    is >> m_closed;
    int n = is.read_count(kKnotBytes);
    for (int i = 0; i < n && is.inq_error_state() == 0; ++i) {
        auto knot = std::make_unique<Knot>(is);
        // Links are set directly rather than through add_knot: its hook would not reach a derived
        // class while the base part is still being built.
        knot->m_squidge = this;
        knot->m_index = static_cast<int>(m_knots.size());
        m_knots.push_back(std::move(knot));
    }
    int beads = is.read_count(kBeadBytes);
    for (int i = 0; i < beads && is.inq_error_state() == 0; ++i) {
        auto bead = std::make_unique<Bead>(is);
        int index = 0;
        double param = 0;
        is >> index >> param;
        // The bead's fields are already read at this point, so dropping it leaves the stream at
        // the next entry.
        if (m_knots.empty()) {
            continue;
        }
        // An index out of range goes to the nearest end: with three knots, 7 becomes 2 and -1
        // becomes 0.
        CurvePosition where(inq_knot(std::clamp(index, 0, inq_number_of_knots() - 1)), param);
        normalise(where);
        bead->m_squidge = this;
        bead->m_knot = where.inq_knot();
        bead->m_param = where.inq_param();
        Bead* b = bead.get();
        m_beads.push_back(std::move(bead));
        sort_bead(b);
    }
}

// Makes new knots and beads with the same labels. The beads are copied in list order, so they need
// no sorting.
Squidge::Squidge(const Squidge& other) : KRVObject(other), m_closed(other.m_closed) {
    for (const auto& k : other.m_knots) {
        auto knot = std::make_unique<Knot>(k->inq_position(), k->inq_first_handle(),
                                           k->inq_second_handle());
        knot->set_label(k->inq_label());
        knot->m_squidge = this;
        knot->m_index = static_cast<int>(m_knots.size());
        m_knots.push_back(std::move(knot));
    }
    for (const auto& b : other.m_beads) {
        auto bead = std::make_unique<Bead>(b->inq_label());
        bead->m_squidge = this;
        // The copied knots have the same indices as the originals, so the index leads from the old
        // knot to its copy.
        bead->m_knot = m_knots[static_cast<std::size_t>(b->inq_knot()->inq_index())].get();
        bead->m_param = b->inq_param();
        m_beads.push_back(std::move(bead));
    }
}

Squidge::~Squidge() = default;

void Squidge::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << (m_closed ? 1 : 0) << inq_number_of_knots();
    for (const auto& knot : m_knots) {
        os.insert_without_class_hdr(knot.get());
    }
    os << inq_number_of_beads();
    for (const auto& bead : m_beads) {
        os.insert_without_class_hdr(bead.get());
        // The knot is written as an index, since the reader builds new knot objects.
        os << bead->inq_knot()->inq_index() << bead->inq_param();
    }
}

KRVObject* Squidge::clone() const {
    return new Squidge(*this);
}

void Squidge::set_closed(bool closed) {
    if (closed == m_closed) {
        return;
    }
    m_closed = closed;
    if (!closed) {
        // The last knot no longer starts a segment: beads on the closing
        // segment come to the curve's end.
        Knot* last = inq_last_knot();
        // Needs no new sort: these beads are already last in the list, and equal parameters keep
        // their order.
        for (const auto& bead : m_beads) {
            if (bead->m_knot == last) {
                bead->m_param = 0;
            }
        }
    }
}

Knot* Squidge::inq_knot(int i) const {
    if (i < 0 || i >= inq_number_of_knots()) {
        return nullptr;
    }
    return m_knots[static_cast<std::size_t>(i)].get();
}

// On success the curve owns the knot; on false it stays with the caller. A knot added to an open
// curve gives the former last knot a segment, and beads on that knot stay at parameter 0.
bool Squidge::add_knot(Knot* knot) {
    if (knot == nullptr || knot->m_squidge != nullptr) {
        return false;
    }
    knot->m_squidge = this;
    knot->m_index = inq_number_of_knots();
    m_knots.emplace_back(knot);
    element_added(knot);
    return true;
}

int Squidge::inq_number_of_segments() const {
    int n = inq_number_of_knots();
    if (n == 0) {
        return 0;
    }
    return m_closed ? n : n - 1;
}

Bead* Squidge::inq_bead(int i) const {
    if (i < 0 || i >= inq_number_of_beads()) {
        return nullptr;
    }
    return m_beads[static_cast<std::size_t>(i)].get();
}

// Takes ownership only when it returns true. A null bead, a bead already on a curve or a place on
// another curve is refused before anything changes.
bool Squidge::add_bead(Bead* bead, const CurvePosition& where) {
    CurvePosition place = where;
    if (bead == nullptr || bead->m_squidge != nullptr || !normalise(place)) {
        return false;
    }
    bead->m_squidge = this;
    bead->m_knot = place.inq_knot();
    bead->m_param = place.inq_param();
    m_beads.emplace_back(bead);
    sort_bead(bead);
    // The hooks run last, when the bead is linked and sorted. element_added goes first, so a set
    // can label the bead before its watchers hear of it.
    element_added(bead);
    bead_added(bead);
    return true;
}

bool Squidge::remove_bead(Bead* bead) {
    if (bead == nullptr || bead->m_squidge != this) {
        return false;
    }
    // Told before any change, so watchers still see the bead in place.
    bead_being_removed(bead);
    // The watchers may have changed the bead list; look the bead up again.
    auto it = std::find_if(m_beads.begin(), m_beads.end(),
                           [bead](const std::unique_ptr<Bead>& b) { return b.get() == bead; });
    if (it == m_beads.end()) {
        return false;
    }
    // Gives the bead up without deleting it, as erase would do; from here on the caller owns it.
    it->release();
    m_beads.erase(it);
    bead->m_squidge = nullptr;
    bead->m_knot = nullptr;
    bead->m_param = 0;
    return true;
}

// Changes the place and the rank in the list, but runs neither bead hook, since the bead stays on
// the same curve.
bool Squidge::move_bead_to(Bead* bead, const CurvePosition& where) {
    CurvePosition place = where;
    if (bead == nullptr || bead->m_squidge != this || !normalise(place)) {
        return false;
    }
    bead->m_knot = place.inq_knot();
    bead->m_param = place.inq_param();
    sort_bead(bead);
    return true;
}

// Null asks for the first bead, so a caller can start a walk with null. On an open curve the walk
// ends with null; on a closed one it wraps round, and a lone bead is followed by itself.
Bead* Squidge::get_bead_after(const Bead* bead) const {
    if (m_beads.empty()) {
        return nullptr;
    }
    if (bead == nullptr) {
        return m_beads.front().get();
    }
    for (std::size_t i = 0; i < m_beads.size(); ++i) {
        if (m_beads[i].get() == bead) {
            if (i + 1 < m_beads.size()) {
                return m_beads[i + 1].get();
            }
            return m_closed ? m_beads.front().get() : nullptr;
        }
    }
    return nullptr;
}

// A place that is not on this curve gives a default Vector2.
Vector2 Squidge::calc_position(const CurvePosition& where) const {
    CurvePosition place = where;
    if (!normalise(place)) {
        return {};
    }
    return place.inq_knot()->calc_at_param(place.inq_param());
}

double Squidge::calc_length() const {
    double total = 0;
    for (double len : segment_lengths()) {
        total += len;
    }
    return total;
}

// On an open curve the result is signed: from 2 to 7 it is 5 forward and -5 backward. On a closed
// curve it is the way round in the given direction and not negative. Places that are not on this
// curve give 0.
double Squidge::distance_along_curve(const CurvePosition& from, const CurvePosition& to,
                                     int direction) const {
    CurvePosition a = from;
    CurvePosition b = to;
    if (!normalise(a) || !normalise(b)) {
        return 0;
    }
    std::vector<double> lengths = segment_lengths();
    double d = abscissa(b, lengths) - abscissa(a, lengths);
    if (!m_closed) {
        return direction < 0 ? -d : d;
    }
    double total = 0;
    for (double len : lengths) {
        total += len;
    }
    if (d == 0) {
        return 0;
    }
    // Closed curve of length 10, from 8 to 2: d is -6, so forward is -6 + 10 = 4 and backward is
    // 6.
    double forward = d > 0 ? d : d + total;
    double backward = d < 0 ? -d : total - d;
    return direction < 0 ? backward : forward;
}

double Squidge::distance_along_curve(const BaseBeadKnot* from, const BaseBeadKnot* to,
                                     int direction) const {
    if (from == nullptr || to == nullptr) {
        return 0;
    }
    return distance_along_curve(from->inq_curve_position(), to->inq_curve_position(), direction);
}

int Squidge::direction_to_go(const CurvePosition& from, const CurvePosition& to) const {
    CurvePosition a = from;
    CurvePosition b = to;
    if (!normalise(a) || !normalise(b)) {
        return 1;
    }
    if (!m_closed) {
        std::vector<double> lengths = segment_lengths();
        return abscissa(b, lengths) >= abscissa(a, lengths) ? 1 : -1;
    }
    // Takes the shorter way round; a tie, such as 5 against 5 on a length of 10, goes forward.
    return distance_along_curve(a, b, 1) <= distance_along_curve(a, b, -1) ? 1 : -1;
}

int Squidge::direction_to_go(const BaseBeadKnot* from, const BaseBeadKnot* to) const {
    if (from == nullptr || to == nullptr) {
        return 1;
    }
    return direction_to_go(from->inq_curve_position(), to->inq_curve_position());
}

CurvePosition Squidge::find_position_along(const CurvePosition& from, int direction,
                                           double distance) const {
    CurvePosition start = from;
    // Returns the caller's place untouched when there is no usable move, so its parameter is not
    // clamped either.
    if (distance == 0 || std::isnan(distance) || !normalise(start)) {
        return from;
    }
    std::vector<double> lengths = segment_lengths();
    double total = 0;
    for (double len : lengths) {
        total += len;
    }
    // Written as a negation so that a NaN total is caught too. A zero total must not reach fmod,
    // which would give NaN.
    if (!(total > 0) || !std::isfinite(total)) {
        return from;
    }
    double target = abscissa(start, lengths) + (direction < 0 ? -distance : distance);
    if (m_closed) {
        // With a total of 10, going 5 forward from 8 gives 13 and wraps to 3; going 5 backward
        // from 2 gives -3 and wraps to 7.
        target = std::fmod(target, total);
        if (target < 0) {
            target += total;
        }
        // Adding total to a tiny negative value can round to total itself, and an infinite
        // distance makes fmod give NaN; both land on the start.
        if (!(target < total)) {
            target = 0;
        }
    } else {
        target = std::clamp(target, 0.0, total);
    }
    return position_at(target, lengths);
}

void Squidge::changed() {}

void Squidge::element_added(BaseBeadKnot* /*element*/) {}

void Squidge::bead_added(Bead* /*bead*/) {}

void Squidge::bead_being_removed(Bead* /*bead*/) {}

// Requires a knot of this very curve and leaves the place alone when it fails. A NaN parameter
// becomes 0, and others are clamped to 0..1.
bool Squidge::normalise(CurvePosition& where) const {
    Knot* knot = where.inq_knot();
    if (knot == nullptr || knot->m_squidge != this) {
        return false;
    }
    double t = where.inq_param();
    t = std::isnan(t) ? 0 : std::clamp(t, 0.0, 1.0);
    // The last knot of an open curve starts no segment, so its one valid parameter is 0.
    if (knot->inq_segment_end() == nullptr) {
        t = 0;
    }
    where.set_param(t);
    return true;
}

// i must be below inq_number_of_segments(), since both end knots are used without a null check.
CubicBezier Squidge::segment(int i) const {
    const Knot* a = inq_knot(i);
    const Knot* b = a->inq_segment_end();
    return CubicBezier(a->inq_position(), a->inq_second_handle(), b->inq_first_handle(),
                       b->inq_position());
}

std::vector<double> Squidge::segment_lengths() const {
    std::vector<double> lengths;
    int n = inq_number_of_segments();
    lengths.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        lengths.push_back(segment(i).length());
    }
    return lengths;
}

// Length from the first knot to the place, which must be normalised. With lengths 4 and 6, a place
// on knot 1 gives 4 plus the part of the second segment up to its parameter.
double Squidge::abscissa(const CurvePosition& where, const std::vector<double>& lengths) const {
    int k = where.inq_knot()->inq_index();
    double s = 0;
    for (int i = 0; i < k && i < static_cast<int>(lengths.size()); ++i) {
        s += lengths[static_cast<std::size_t>(i)];
    }
    // The last knot of an open curve has no entry in lengths, so it gets just the sum of them all.
    if (k < static_cast<int>(lengths.size()) && where.inq_param() > 0) {
        s += segment(k).length_between(0, where.inq_param());
    }
    return s;
}

// The reverse of abscissa: with lengths 4 and 6, s = 7 falls 3 into the second segment.
CurvePosition Squidge::position_at(double s, const std::vector<double>& lengths) const {
    double start = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        double len = lengths[i];
        // Strictly less, so a length right on a joint goes to the start of the next segment, and
        // segments of zero length are skipped.
        if (s < start + len) {
            int k = static_cast<int>(i);
            return CurvePosition(inq_knot(k), segment(k).param_at_length(s - start));
        }
        start += len;
    }
    // Reached when s is at or past the total: the end of an open curve, or the start of a closed
    // one.
    return CurvePosition(m_closed ? inq_first_knot() : inq_last_knot(), 0);
}

// Puts one bead back in order after its place changed. The bead must be in the list, as the search
// result is used unchecked.
void Squidge::sort_bead(Bead* bead) {
    auto it = std::find_if(m_beads.begin(), m_beads.end(),
                           [bead](const std::unique_ptr<Bead>& b) { return b.get() == bead; });
    std::unique_ptr<Bead> held = std::move(*it);
    m_beads.erase(it);
    // The bead is out of the list during the search, so the rest is sorted as upper_bound
    // requires. It goes behind beads at the same place.
    auto at = std::upper_bound(
        m_beads.begin(), m_beads.end(), held.get(),
        [](const Bead* a, const std::unique_ptr<Bead>& b) { return before(a, b.get()); });
    m_beads.insert(at, std::move(held));
}
