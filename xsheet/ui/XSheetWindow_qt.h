#pragma once
// XSheetWindow: the exposure-sheet window on screen, an MDI child of the
// main frame titled "XSheet" (the open scene adds the scene's name and the
// edited mark). Its canvas comes with the display tree; until then the
// frame shows an empty sheet area.

#include "xsheet/ui/XSheetWindow_PBC.h"

class XSheetWindow : public XSheetWindow_PBC {
  public:
    explicit XSheetWindow(UIKRVScene* ui_scene);
    ~XSheetWindow() override;
};
