#pragma once
// DisplayFrameNumberSubColumn: the display of a frame-number track. It can
// never be hidden and keeps one display cell per frame of the scene: a
// shorter scene deletes the displays of the frames cut off before the model
// drops their keys; a longer one gets displays for the new keys and the
// width is refitted. Its column inspector is the shared frame-format
// inspector.

#include "xsheet/ui/DisplaySubColumn.h"

class DisplayFrameNumberSubColumn : public DisplaySubColumn {
  public:
    DisplayFrameNumberSubColumn(SubColumn* sub_column, DisplayColumn* container);
    ~DisplayFrameNumberSubColumn() override;

    // The process-wide FrameNumberFormatInspector, made on first use.
    ColumnSubInspector* inq_column_sub_inspector() override;
    void about_to_change_length(int new_length) override;
    void have_changed_length() override;
    bool inq_can_hide() const override { return false; }
};
