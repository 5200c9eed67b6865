/*
 * Builds, stores, compares and prints a variable-length row of doubles. The storer writes the base
 * part, the count and then the elements, and the stream constructor reads them in that same order,
 * so the two must change together.
 */
#include "platform/krvlib/Vector.h"

#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(Vector, "KRVObject", -1)

namespace {
// A stored double takes a tag byte and eight bytes.
constexpr std::size_t stored_double_bytes = 9;
}  // namespace

// A negative n becomes 0 before the cast to an unsigned size, which would otherwise make it huge.
Vector::Vector(int n, double value) : m_elements(n > 0 ? static_cast<std::size_t>(n) : 0, value) {}

Vector::Vector(KRVIStream& is) : KRVObject(is) {
    int n = is.read_count(stored_double_bytes);
    m_elements.reserve(static_cast<std::size_t>(n));
    // The loop ends once the stream reports an error, so fewer than n elements may result; the
    // element being read at that moment is still appended.
    for (int i = 0; i < n && is.inq_error_state() == 0; ++i) {
        double v = 0;
        is >> v;
        m_elements.push_back(v);
    }
}

Vector::~Vector() = default;

void Vector::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << static_cast<int>(m_elements.size());
    for (double v : m_elements) {
        os << v;
    }
}

bool Vector::is_same_as(const KRVObject* other) const {
    // The cast gives null for a null pointer or another class, and both compare as different.
    const auto* v = dynamic_cast<const Vector*>(other);
    return v != nullptr && *v == *this;
}

void Vector::dump_on(KRVOStream& os) const {
    os << "(";
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        if (i > 0) {
            os << ", ";
        }
        os << m_elements[i];
    }
    os << ")";
}

KRVObject* Vector::clone() const {
    return new Vector(*this);
}

void Vector::set_n_elements(int n) {
    m_elements.resize(n > 0 ? static_cast<std::size_t>(n) : 0, 0.0);
}

double Vector::inq_element(int i) const {
    if (i < 0 || i >= inq_n_elements()) {
        return 0;
    }
    return m_elements[static_cast<std::size_t>(i)];
}

void Vector::set_element(int i, double v) {
    if (i < 0 || i >= inq_n_elements()) {
        return;
    }
    m_elements[static_cast<std::size_t>(i)] = v;
}
