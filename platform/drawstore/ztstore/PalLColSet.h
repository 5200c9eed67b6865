#pragma once
// PalLColSet: a set of colour indices of one palette template (a colour
// selection, the colours a palette maps).
#include <bitset>
#include <vector>

class PalTemplate;

class PalLColSet {
  public:
    explicit PalLColSet(const PalTemplate* t = nullptr) : m_template(t) {}

    const PalTemplate* inq_template() const { return m_template; }
    void set_template(const PalTemplate* t) { m_template = t; }

    // Indices outside 0-255 are ignored.
    void add(int index);
    void remove(int index);
    bool includes(int index) const;
    void clear() { m_bits.reset(); }
    int size() const { return static_cast<int>(m_bits.count()); }
    bool empty() const { return m_bits.none(); }
    // The indices in increasing order.
    std::vector<int> inq_indices() const;

    bool operator==(const PalLColSet& o) const {
        return m_template == o.m_template && m_bits == o.m_bits;
    }

  private:
    const PalTemplate* m_template;
    std::bitset<256> m_bits;
};
