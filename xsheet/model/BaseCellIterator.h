#pragma once
// BaseCellIterator: a walk over a run of linked cells, in either direction.
//
//   BaseCellIterator it(list);
//   while (BaseCell* c = ++it) { ... }
//
// operator++ answers the start cell on its first call, then each next cell,
// and null once the end cell has been passed. operator-- answers the end
// cell on its first call, then each previous cell, and null once the start
// cell has been passed. The cells must stay linked while the walk lasts.

class BaseCell;
class BaseCellList;

class BaseCellIterator {
  public:
    // Every cell of the list, first to last.
    explicit BaseCellIterator(const BaseCellList& list);
    // From start to the list's last cell.
    BaseCellIterator(BaseCell* start, const BaseCellList& list);
    // From start to end (end must follow start in their list).
    BaseCellIterator(BaseCell* start, BaseCell* end);

    BaseCell* operator++();
    BaseCell* operator++(int) { return ++*this; }
    BaseCell* operator--();
    BaseCell* operator--(int) { return --*this; }
    // The current cell: null before the first step and after the end.
    BaseCell* operator()() const { return m_current; }
    // Back to before the first step.
    void reset();

  private:
    BaseCell* m_current = nullptr;
    BaseCell* m_start = nullptr;
    BaseCell* m_end = nullptr;
    int m_steps = 0;
};
