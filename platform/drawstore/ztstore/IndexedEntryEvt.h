#pragma once
// IndexedEntryEvt: the undo step of one numbered entry of a palette part (a
// template's colour, a palette's mapping) from what it held before an edit to
// what it holds after; an empty value stands for "no entry". Doing and
// undoing write through the part's own no-undo calls, named by Entry:
//   static void set(Part*, int index, const Value&);
//   static void remove(Part*, int index);
// and mark the part as needing saving.

#include <optional>
#include <utility>

#include "platform/krvlib/ChangeEvt.h"

template <class Part, class Value, class Entry>
class IndexedEntryEvt : public ChangeEvt {
  public:
    IndexedEntryEvt(Part* part, int index, std::optional<Value> before, std::optional<Value> after)
        : ChangeEvt(nullptr, true),
          m_part(part),
          m_index(index),
          m_before(std::move(before)),
          m_after(std::move(after)) {}

  protected:
    void do_opp_action() override { apply(m_before); }
    void do_action() override { apply(m_after); }

  private:
    void apply(const std::optional<Value>& value) {
        if (value) {
            Entry::set(m_part, m_index, *value);
        } else {
            Entry::remove(m_part, m_index);
        }
        m_part->set_dirty(true);
    }

    Part* m_part;
    int m_index;
    std::optional<Value> m_before;
    std::optional<Value> m_after;
};
