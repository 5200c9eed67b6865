#pragma once
// DWNodeColumnWatcher: watches a node's column and its sub-columns for a
// node glyph and passes every changed frame range to the glyph
// (DWNodeGlyph::range_changed). It lives as long as the glyph.

#include "xsheet/model/ColumnWatcher.h"

class Column;
class DWNodeGlyph;

class DWNodeColumnWatcher : public ColumnWatcher {
  public:
    DWNodeColumnWatcher(Column* column, DWNodeGlyph* glyph);
    ~DWNodeColumnWatcher() override;

    void range_changed_notifier(int first, int last) override;

  private:
    Column* m_column;
    DWNodeGlyph* m_glyph;
};
