#pragma once
// SwapColumnEvt: replaces some sub-columns of a column by others (a move
// column's change of mode). Doing removes the first set and adds the
// second; undoing the reverse. The event owns whichever set is out.

#include <vector>

#include "platform/krvlib/ChangeEvt.h"

class Column;
class SubColumn;

class SwapColumnEvt : public ChangeEvt {
  public:
    SwapColumnEvt(int count_first, int count_second, Column* column, int undo_mode, int do_mode,
                  bool starts_undone);
    ~SwapColumnEvt() override;
    // Fills the arrays (an index may stay null; out-of-range is ignored).
    void add_subcolumn_to_first(int index, SubColumn* sub_column);
    void add_subcolumn_to_second(int index, SubColumn* sub_column);

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    void exchange(const std::vector<SubColumn*>& remove, const std::vector<SubColumn*>& add,
                  int mode);

    std::vector<SubColumn*> m_first;
    std::vector<SubColumn*> m_second;
    int m_do_mode;
    int m_undo_mode;
    Column* m_column;
};
