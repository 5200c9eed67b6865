#pragma once
// Timestamp: a point on the process-wide change clock, for asking "what
// changed since I last looked?".
//
// The clock is a counter, not wall time: advance() hands out a tick later than
// every tick handed out before it, from any thread. A default Timestamp is 0,
// earlier than every change, so a reader that starts from 0 sees everything.

#include <compare>
#include <cstdint>

class Timestamp {
  public:
    constexpr Timestamp() = default;
    // A stored tick; 0 means "before every change".
    constexpr Timestamp(std::uint64_t tick) : m_tick(tick) {}  // NOLINT: 0 reads as a time

    // The latest tick handed out so far (0 before the first change).
    static Timestamp inq_present();
    // A new tick, later than every earlier one; marks a change.
    static Timestamp advance();

    constexpr std::uint64_t inq_value() const { return m_tick; }
    constexpr auto operator<=>(const Timestamp&) const = default;

  private:
    std::uint64_t m_tick = 0;
};
