#pragma once
// ColumnSelectionList: the sub-columns selected in an exposure-sheet window.

#include "xsheet/ui/BaseXSheetSelectionList.h"

class ColumnSelectionList : public BaseXSheetSelectionList {
  public:
    explicit ColumnSelectionList(DisplayXSheet* display);
    ~ColumnSelectionList() override;
};
