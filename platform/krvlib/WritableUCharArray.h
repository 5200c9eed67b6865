#pragma once
// WritableUCharArray: a growable block of bytes built up by appending
// (clipboard data and other byte formats).
//
// Multi-byte numbers are appended little-endian whatever the machine.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/krvlib/KRVString.h"

class WritableUCharArray {
  public:
    // initial_capacity: the number of bytes expected; the block grows beyond it.
    explicit WritableUCharArray(int initial_capacity = 0);

    int count() const { return static_cast<int>(m_bytes.size()); }
    bool is_empty() const { return m_bytes.empty(); }
    const unsigned char* data() const { return m_bytes.data(); }
    // The byte at index; 0 when index is out of range.
    unsigned char inq(int index) const;

    void add_byte(unsigned char b) { m_bytes.push_back(b); }
    void add_bytes(const void* p, std::size_t n);
    // Four bytes, little-endian, two's complement.
    void add_int_le(std::int32_t v);
    // The text's bytes followed by one zero byte.
    void add_c_string(const KRVString& s);
    void clear() { m_bytes.clear(); }

  private:
    std::vector<unsigned char> m_bytes;
};
