#pragma once
// Timestamp: a point in the order of events within one run of a program, for
// "has anything changed since I last looked?" questions (undo recorders,
// display caches). Every call of now() answers a later stamp than any before
// it, from any thread. A default-made stamp (0) is earlier than every stamp
// now() gives. Stamps mean nothing across runs and are never stored.

#include <cstdint>

class Timestamp {
  public:
    Timestamp() = default;
    explicit Timestamp(std::uint64_t value) : m_value(value) {}

    // A new stamp, later than every stamp made before.
    static Timestamp now();
    void set_to_now() { *this = now(); }

    std::uint64_t inq_value() const { return m_value; }

    bool operator==(const Timestamp& o) const { return m_value == o.m_value; }
    bool operator!=(const Timestamp& o) const { return m_value != o.m_value; }
    bool operator<(const Timestamp& o) const { return m_value < o.m_value; }
    bool operator>(const Timestamp& o) const { return m_value > o.m_value; }
    bool operator<=(const Timestamp& o) const { return m_value <= o.m_value; }
    bool operator>=(const Timestamp& o) const { return m_value >= o.m_value; }

  private:
    std::uint64_t m_value = 0;
};
