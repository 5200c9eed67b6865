#pragma once
// KeyCellIterator: a walk over the keys of a track, in either direction,
// with the stepping rules of BaseCellIterator. Not copyable.

#include <memory>

class BaseCellIterator;
class KeyCell;
class SubColumn;

class KeyCellIterator {
  public:
    // Every key of sub.
    explicit KeyCellIterator(const SubColumn* sub);
    // From start to the last key of its track (nothing when start has no
    // track).
    explicit KeyCellIterator(KeyCell* start);
    // From start to end.
    KeyCellIterator(KeyCell* start, KeyCell* end);
    KeyCellIterator(const KeyCellIterator&) = delete;
    KeyCellIterator& operator=(const KeyCellIterator&) = delete;
    ~KeyCellIterator();

    KeyCell* operator++();
    KeyCell* operator++(int) { return ++*this; }
    KeyCell* operator--();
    KeyCell* operator--(int) { return --*this; }
    KeyCell* operator()() const;
    void reset();

  private:
    std::unique_ptr<BaseCellIterator> m_iterator;
};
