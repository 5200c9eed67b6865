/*
 * Builds a block of bytes by appending to the end of one vector. The add methods share that
 * vector, so the order of calls is the order of the bytes.
 */
#include "platform/krvlib/WritableUCharArray.h"

WritableUCharArray::WritableUCharArray(int initial_capacity) {
    if (initial_capacity > 0) {
        m_bytes.reserve(static_cast<std::size_t>(initial_capacity));
    }
}

unsigned char WritableUCharArray::inq(int index) const {
    return index >= 0 && index < count() ? m_bytes[static_cast<std::size_t>(index)] : 0;
}

void WritableUCharArray::add_bytes(const void* p, std::size_t n) {
    if (p == nullptr || n == 0) {
        return;
    }
    const auto* b = static_cast<const unsigned char*>(p);
    m_bytes.insert(m_bytes.end(), b, b + n);
}

void WritableUCharArray::add_int_le(std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
        // The lowest byte goes first: 0x01020304 is appended as 04 03 02 01, and -2 as FE FF FF
        // FF.
        m_bytes.push_back(static_cast<unsigned char>(u >> (8 * i)));
    }
}

void WritableUCharArray::add_c_string(const KRVString& s) {
    add_bytes(s.c_str(), s.length());
    m_bytes.push_back(0);
}
