#pragma once
// XSheetDialogBar: the bar under the exposure sheet: the check box "Insert
// Mode Editing" (3142) and the light-box list (3141: "All frames", "Break
// down", "Keys only"), which follows the bar's right edge. Initially the
// box is off and the first entry chosen.

#include "platform/panelkit/QPRFlexDialogBar_qt.h"

class XSheetWindow_PBC;

class XSheetDialogBar : public QPRFlexDialogBar {
  public:
    enum Control { insert_mode_id = 3142, lightbox_id = 3141 };

    explicit XSheetDialogBar(XSheetWindow_PBC* window, QWidget* parent = nullptr);
    ~XSheetDialogBar() override;

    XSheetWindow_PBC* inq_xsheet_window() const { return m_window; }

  private:
    XSheetWindow_PBC* m_window;
};
