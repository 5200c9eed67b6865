#include "platform/splinelib/Fairing.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/krvlib/KRVOStream.h"
#include "platform/splinelib/CubicBezier.h"

KRV_DEFINE_PERSISTENT(Fairing, "KRVObject", -1)

namespace {

std::atomic<bool> g_half_frame{false};

// Heights at the split point closer than this to 0 or 1 cannot be used to
// stretch a part back over the unit square.
constexpr double kFlatHeight = 1e-9;
constexpr double kShapeTolerance = 1e-12;

// The segment from point j to point j + 1 as it is evaluated: a function of x.
CubicBezier segment(const std::vector<FairingCP>& cps, std::size_t j) {
    const FairingCP& a = cps[j];
    const FairingCP& b = cps[j + 1];
    return CubicBezier(a.inq_position(), a.inq_second_handle(), b.inq_first_handle(),
                       b.inq_position())
        .x_monotone();
}

FairingCP plain_point(const Vector2& p) {
    return FairingCP(p, p, p);
}

// Maps x from [x0, x0 + w] to [0, 1] and y by (y - y0) / h, for a point and
// both its handles.
void remap(std::vector<FairingCP>& cps, double x0, double w, double y0, double h) {
    auto map = [&](const Vector2& p) { return Vector2((p.x - x0) / w, (p.y - y0) / h); };
    for (FairingCP& cp : cps) {
        cp.set_position(map(cp.inq_position()));
        cp.set_first_handle(map(cp.inq_first_handle()));
        cp.set_second_handle(map(cp.inq_second_handle()));
    }
}

}  // namespace

Fairing::Fairing(int n_between) : m_n_between(std::max(0, n_between)) {
    const double third = 1.0 / 3.0;
    m_cps.emplace_back(Vector2(0, 0), Vector2(0, 0), Vector2(third, third));
    m_cps.emplace_back(Vector2(1, 1), Vector2(1 - third, 1 - third), Vector2(1, 1));
}

Fairing::Fairing(KRVIStream& is) : KRVObject(is) {
    is >> m_n_between >> m_sample_rate;
    m_n_between = std::max(0, m_n_between);
    m_sample_rate = std::max(1, m_sample_rate);
    // Six doubles of nine bytes each per point.
    int n = is.read_count(54);
    for (int i = 0; i < n && is.inq_error_state() == 0; ++i) {
        double v[6] = {};
        for (double& d : v) {
            is >> d;
        }
        m_cps.emplace_back(Vector2(v[0], v[1]), Vector2(v[2], v[3]), Vector2(v[4], v[5]));
    }
}

Fairing::~Fairing() = default;

void Fairing::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << m_n_between << m_sample_rate << static_cast<int>(m_cps.size());
    for (const FairingCP& cp : m_cps) {
        for (const Vector2* p :
             {&cp.inq_position(), &cp.inq_first_handle(), &cp.inq_second_handle()}) {
            os << p->x << p->y;
        }
    }
}

bool Fairing::is_same_as(const KRVObject* other) const {
    const auto* f = dynamic_cast<const Fairing*>(other);
    return f != nullptr && f->m_n_between == m_n_between && f->m_sample_rate == m_sample_rate &&
           is_same_shape(f);
}

KRVObject* Fairing::clone() const {
    return new Fairing(*this);
}

double Fairing::get_height(int offset) const {
    double x = offset + (inq_half_frame() ? 0.5 : 0.0);
    if (m_sample_rate > 1) {
        x = std::floor(x / m_sample_rate) * m_sample_rate;
    }
    return get_height_double(x / (m_n_between + 1));
}

double Fairing::get_height_double(double t) const {
    if (m_cps.empty()) {
        return std::clamp(t, 0.0, 1.0);
    }
    const Vector2& first = m_cps.front().inq_position();
    const Vector2& last = m_cps.back().inq_position();
    if (m_cps.size() == 1 || t < first.x) {
        return first.y;
    }
    if (t >= last.x) {
        return last.y;
    }
    for (std::size_t j = 0; j + 1 < m_cps.size(); ++j) {
        double x0 = m_cps[j].inq_position().x;
        double x1 = m_cps[j + 1].inq_position().x;
        if (x0 <= t && t < x1) {
            CubicBezier seg = segment(m_cps, j);
            return seg.point(seg.param_for_x(t)).y;
        }
    }
    // Only points out of time order get here (or a NaN time): take the
    // last point at or before t, so the answer is still one of the heights.
    double y = first.y;
    for (const FairingCP& cp : m_cps) {
        if (cp.inq_position().x <= t) {
            y = cp.inq_position().y;
        }
    }
    return y;
}

void Fairing::set_number_between(int n) {
    m_n_between = std::max(0, n);
}

void Fairing::set_sample_rate(int r) {
    m_sample_rate = std::max(1, r);
}

Fairing* Fairing::split(int offset) {
    if (offset < 1 || offset > m_n_between) {
        return nullptr;
    }
    const double ts = static_cast<double>(offset) / (m_n_between + 1);
    const double ys = get_height_double(ts);

    std::vector<FairingCP> before;
    std::vector<FairingCP> after;
    if (m_cps.size() < 2) {
        before = m_cps;
        after = m_cps;
    } else if (ts <= m_cps.front().inq_position().x) {
        // The split lies on the flat run before the first point.
        before = {plain_point(Vector2(0, ys)), plain_point(Vector2(ts, ys))};
        if (ts < m_cps.front().inq_position().x) {
            after.push_back(plain_point(Vector2(ts, ys)));
        }
        after.insert(after.end(), m_cps.begin(), m_cps.end());
    } else if (ts >= m_cps.back().inq_position().x) {
        before = m_cps;
        if (ts > m_cps.back().inq_position().x) {
            before.push_back(plain_point(Vector2(ts, ys)));
        }
        after = {plain_point(Vector2(ts, ys)), plain_point(Vector2(1, ys))};
    } else {
        std::size_t j = m_cps.size();
        for (std::size_t i = 0; i + 1 < m_cps.size(); ++i) {
            double x0 = m_cps[i].inq_position().x;
            double x1 = m_cps[i + 1].inq_position().x;
            if (x0 <= ts && ts < x1) {
                j = i;
                break;
            }
        }
        if (j == m_cps.size()) {
            // Points out of time order: no segment holds the split, so both
            // parts keep the whole shape.
            before = m_cps;
            after = m_cps;
        } else {
            CubicBezier seg = segment(m_cps, j);
            double u = seg.param_for_x(ts);
            before.assign(m_cps.begin(), m_cps.begin() + static_cast<long>(j) + 1);
            if (u <= 0) {
                // The split falls on point j itself.
                after.assign(m_cps.begin() + static_cast<long>(j), m_cps.end());
                before.back().set_second_handle(before.back().inq_position());
                after.front().set_first_handle(after.front().inq_position());
            } else {
                CubicBezier left;
                CubicBezier right;
                seg.split(u, &left, &right);
                before.back().set_second_handle(left.p1);
                before.push_back(FairingCP(left.p3, left.p2, left.p3));
                after.push_back(FairingCP(right.p0, right.p0, right.p1));
                after.insert(after.end(), m_cps.begin() + static_cast<long>(j) + 1, m_cps.end());
                after[1].set_first_handle(right.p2);
            }
        }
    }

    // Stretch each part back over the unit square. A key's value is
    // (1 - h) * this key + h * next key, so dividing the heights by the split
    // height (before) or mapping [ys, 1] to [0, 1] (after) keeps every
    // frame's value once the new key holds the value at the split.
    if (std::fabs(ys) > kFlatHeight) {
        remap(before, 0, ts, 0, ys);
    } else {
        remap(before, 0, ts, 0, 1);
    }
    if (std::fabs(1 - ys) > kFlatHeight) {
        remap(after, ts, 1 - ts, ys, 1 - ys);
    } else {
        remap(after, ts, 1 - ts, ys, 1);
    }

    auto* rest = new Fairing(m_n_between - offset);
    rest->m_cps = std::move(after);
    rest->m_sample_rate = m_sample_rate;
    m_cps = std::move(before);
    m_n_between = offset - 1;
    return rest;
}

bool Fairing::is_same_shape(const Fairing* other) const {
    if (other == nullptr || other->m_cps.size() != m_cps.size()) {
        return false;
    }
    for (std::size_t i = 0; i < m_cps.size(); ++i) {
        if (!m_cps[i].is_same_shape(other->m_cps[i], kShapeTolerance)) {
            return false;
        }
    }
    return true;
}

void Fairing::copy_into(Fairing* other) const {
    if (other == nullptr || other == this) {
        return;
    }
    other->m_cps = m_cps;
    other->m_sample_rate = m_sample_rate;
    other->m_multiple = m_multiple;
    other->m_marked = m_marked;
}

void Fairing::copy_shape_into(Fairing* other) const {
    if (other == nullptr || other == this) {
        return;
    }
    other->m_cps.clear();
    for (const FairingCP& cp : m_cps) {
        other->m_cps.emplace_back(cp.inq_position(), cp.inq_first_handle(), cp.inq_second_handle());
    }
}

void Fairing::create_empty_cps(int n) {
    m_cps.assign(static_cast<std::size_t>(std::max(0, n)), FairingCP());
}

FairingCP* Fairing::inq_control_point(int i) {
    if (i < 0 || i >= inq_number_of_cps()) {
        return nullptr;
    }
    return &m_cps[static_cast<std::size_t>(i)];
}

const FairingCP* Fairing::inq_control_point(int i) const {
    if (i < 0 || i >= inq_number_of_cps()) {
        return nullptr;
    }
    return &m_cps[static_cast<std::size_t>(i)];
}

void Fairing::set_half_frame(bool on) {
    g_half_frame.store(on);
}

bool Fairing::inq_half_frame() {
    return g_half_frame.load();
}
