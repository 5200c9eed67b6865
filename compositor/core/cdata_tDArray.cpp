/*
 * Keeps ints in a vector whose length is the capacity, with m_size counting the entries in use.
 * Insertion grows the array through set_size, while removal only lowers m_size and keeps the
 * storage. Searching, sorting and comparing stop at m_size, because slots beyond it may still hold
 * old values.
 */
#include "compositor/core/cdata_tDArray.h"

#include <algorithm>

#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(cdata_tDArray, "KRVObject", 75)

namespace {
// Bytes one stored entry takes at least (its tag and four bytes).
constexpr std::size_t stored_entry_bytes = 5;
}  // namespace

cdata_tDArray::cdata_tDArray(int n)
    : m_data(static_cast<std::size_t>(std::max(n, 1)), 0), m_size(std::max(n, 0)) {}

cdata_tDArray::cdata_tDArray(const cdata_tDArray& other)
    : KRVObject(other), m_data(other.m_data), m_size(other.m_size) {}

cdata_tDArray& cdata_tDArray::operator=(const cdata_tDArray& other) {
    if (this != &other) {
        m_data = other.m_data;
        m_size = other.m_size;
    }
    return *this;
}

cdata_tDArray::cdata_tDArray(KRVIStream& is) : KRVObject(is), m_data(1, 0) {
    read_members(is);
}

cdata_tDArray::~cdata_tDArray() = default;

void cdata_tDArray::storer(KRVOStream& os) {
    KRVObject::storer(os);
    store_members(os);
}

void cdata_tDArray::store_members(KRVOStream& os) const {
    os << inq_capacity() << m_size;
    for (int i = 0; i < m_size; ++i) {
        os << m_data[static_cast<std::size_t>(i)];
    }
}

void cdata_tDArray::read_members(KRVIStream& is) {
    int capacity = 0;
    is >> capacity;
    int n = is.read_count(stored_entry_bytes);
    // The stored capacity is only a hint; a damaged one must not make us
    // allocate more than the entries justify.
    int least = std::max(n, 1);
    // With n = 3, a stored capacity of 1000 becomes 64 and one of 2 becomes 3; with n = 100 the
    // upper limit is 200.
    capacity = std::clamp(capacity, least, std::max(2 * n, 64));
    m_data.assign(static_cast<std::size_t>(capacity), 0);
    m_size = 0;
    for (int i = 0; i < n && is.inq_error_state() == 0; ++i) {
        is >> m_data[static_cast<std::size_t>(i)];
        // The size follows the reads, so a stream error part-way leaves a shorter array that still
        // counts the entry being read at the time.
        m_size = i + 1;
    }
}

void cdata_tDArray::dump_on(KRVOStream& os) const {
    os << "cdata_tDArray size = " << m_size << "   allocated = " << inq_capacity() << "\n";
    os << "{\n";
    for (int i = 0; i < m_size; ++i) {
        os << "Member (" << i << ") " << m_data[static_cast<std::size_t>(i)] << " "
           << "\n";
    }
    os << "}\n";
}

KRVObject* cdata_tDArray::clone() const {
    return new cdata_tDArray(*this);
}

int* cdata_tDArray::inq_data_ptr(int i) {
    return i >= 0 && i < m_size ? &m_data[static_cast<std::size_t>(i)] : nullptr;
}

const int* cdata_tDArray::inq_data_ptr(int i) const {
    return i >= 0 && i < m_size ? &m_data[static_cast<std::size_t>(i)] : nullptr;
}

void cdata_tDArray::set_size(int n) {
    n = std::max(n, 0);
    if (n > inq_capacity()) {
        // From capacity 4, a request for 5 gives 8 slots and one for 20 gives 20, so repeated
        // appends rarely reallocate. Slots reused within the capacity are not cleared.
        m_data.resize(static_cast<std::size_t>(std::max(2 * inq_capacity(), n)), 0);
    }
    m_size = n;
}

void cdata_tDArray::set_size_at_least(int n) {
    if (n > m_size) {
        set_size(n);
    }
}

void cdata_tDArray::insert_at(int i, const int& v) {
    if (i < 0) {
        return;
    }
    int value = v;  // v may be an entry that the move below overwrites
    if (i < m_size) {
        set_size(m_size + 1);
        // The iterators are taken after set_size, which may reallocate, and m_size already counts
        // the new slot. Copying backward protects overlapping entries: inserting at 1 in {5, 6, 7}
        // moves 7 to place 3 and 6 to place 2.
        std::copy_backward(m_data.begin() + i, m_data.begin() + m_size - 1,
                           m_data.begin() + m_size);
    } else {
        set_size(i + 1);
    }
    m_data[static_cast<std::size_t>(i)] = value;
}

void cdata_tDArray::remove_at(int i) {
    if (i < 0 || i >= m_size) {
        return;
    }
    std::copy(m_data.begin() + i + 1, m_data.begin() + m_size, m_data.begin() + i);
    --m_size;
}

void cdata_tDArray::sort() {
    if (m_size >= 2) {
        std::sort(m_data.begin(), m_data.begin() + m_size);
    }
}

bool cdata_tDArray::is_equal_to(const cdata_tDArray& other) const {
    // The size test comes first so that the comparison stays within other's entries; capacities
    // play no part.
    return m_size == other.m_size &&
           std::equal(m_data.begin(), m_data.begin() + m_size, other.m_data.begin());
}

bool cdata_tDArray::contains(int v) const {
    return std::find(m_data.begin(), m_data.begin() + m_size, v) != m_data.begin() + m_size;
}
