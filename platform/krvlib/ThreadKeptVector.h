#pragma once
// ThreadKeptVector<T>: lends each thread the largest vector of T that its
// readers and writers handed back, so that the next one works in memory that
// is already in place.
//
// Fresh memory costs a page fault per 4 KB on first touch (tens of
// microseconds on a busy virtual machine), and the allocator hands large
// blocks back to the system once they are freed: a stream of a hundred
// thousand objects, made and dropped on every save or load, paid for its
// megabytes of buffers again each time. Only vectors from min_bytes to
// max_bytes of capacity are kept, one per thread and type, until the thread
// ends.

#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

template <typename T>
class ThreadKeptVector {
  public:
    static constexpr std::size_t min_bytes = std::size_t{64} << 10;
    static constexpr std::size_t max_bytes = std::size_t{64} << 20;

    // The kept vector, empty (its capacity kept), or a new empty one.
    static std::vector<T> take() {
        std::vector<T> v;
        if (std::vector<T>* kept = kept_vector()) {
            v.swap(*kept);
        }
        v.clear();
        return v;
    }

    // When the thread keeps a vector of more capacity than v's, moves v's
    // elements into it and lends it to v. For vectors that grow: taking the
    // kept one only as v outgrows min_bytes leaves it to the stream that
    // needs it, not to one that merely opened first.
    static void lend_if_larger(std::vector<T>& v) {
        std::vector<T>* kept = kept_vector();
        if (kept != nullptr && kept->capacity() > v.capacity()) {
            kept->assign(std::make_move_iterator(v.begin()), std::make_move_iterator(v.end()));
            kept->swap(v);
            std::vector<T>().swap(*kept);
        }
    }

    // Keeps v's memory when it is larger than what the thread keeps and
    // within the bounds; otherwise v is simply freed.
    static void give_back(std::vector<T>&& v) {
        const std::size_t bytes = v.capacity() * sizeof(T);
        std::vector<T>* kept = kept_vector();
        if (kept != nullptr && bytes >= min_bytes && bytes <= max_bytes &&
            v.capacity() > kept->capacity()) {
            kept->swap(v);
        }
        std::vector<T>().swap(v);
    }

  private:
    // Null once the thread is ending: a vector handed back by an object
    // destroyed after the thread's own (a static one) is not kept.
    static std::vector<T>* kept_vector() {
        struct Kept {
            std::vector<T> v;
            bool* gone;
            ~Kept() { *gone = true; }
        };
        thread_local bool gone = false;
        thread_local Kept kept{{}, &gone};
        return gone ? nullptr : &kept.v;
    }
};
