#pragma once
// DecodeProgress: how far the decoding in this process has come, counted by
// the decoders as they go (a row, a run of rows, a tile) and read by the
// reader's watch, which tells the program that its request makes progress
// (ImageReaderMessage::progress). A decoder that stalls stops the count;
// one that decodes for long keeps it going. Thread-safe; costs one relaxed
// atomic addition a step. Header only: the direct readers and the reader
// share the one count.

#include <atomic>
#include <cstdint>

class DecodeProgress {
  public:
    // One more step done.
    static void tick() { s_steps.fetch_add(1, std::memory_order_relaxed); }
    // The steps done so far in this process.
    static std::uint64_t inq_steps() { return s_steps.load(std::memory_order_relaxed); }

  private:
    static inline std::atomic<std::uint64_t> s_steps{0};
};
