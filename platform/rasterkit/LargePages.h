#pragma once
// LargePages: asks the system to back large blocks of pixels with its large
// pages (2 MB on x86-64 Linux) rather than 4 KB ones.
//
// Fresh memory costs a page fault on its first touch, each 4 KB: tens of
// microseconds a fault on a busy virtual machine, which for the eight
// layers of a 2K frame (100 MB, 25,000 faults) took a third of a whole
// render's time. With large pages one fault brings in 2 MB. Only a hint:
// where the system keeps no large pages, or lends them only on request
// and refuses, memory behaves as before.
#include <cstddef>

namespace LargePages {

// Blocks from this size on are worth the hint.
inline constexpr std::size_t k_worth_from = std::size_t{4} << 20;

// Gives the hint for the whole large pages inside [cells, cells + bytes):
// call before the block is first written. Nothing for smaller blocks.
void advise(void* cells, std::size_t bytes);

// Makes the pages of [cells, cells + bytes) present and writable now,
// leaving what they hold as it is: their first writes then take no fault.
// Worth it where the faults would otherwise come one by one on a thread
// that others wait for, and this call can run while that thread waits
// anyway. false where the system cannot (an older kernel): the writes
// then fault as before.
bool populate(void* cells, std::size_t bytes);

}  // namespace LargePages
