#pragma once
// Lut: a grey transfer applied to a drawing's greyscale as it is made: entry
// v is what sample v becomes. The identity unless set.
#include <array>
#include <cstdint>

class Lut {
  public:
    Lut() {
        for (int i = 0; i < 256; ++i) {
            m_table[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
        }
    }
    uint8_t operator[](int v) const { return m_table[static_cast<size_t>(v & 0xFF)]; }
    void set(int v, uint8_t out) { m_table[static_cast<size_t>(v & 0xFF)] = out; }

  private:
    std::array<uint8_t, 256> m_table;
};
