#pragma once
// SpliceWindow: the splice window on screen: the portable window
// (SpliceWindow_PBC) in an MDI frame (SpliceMDIWindow) that shows the
// canvas view, the tool bar of the splice toolkit and the display-mode bar
// (MFCSpliceDialogBar), titled "Splice Window".

#include "scan/tessary/SpliceWindow_PBC.h"

class GraphicCanvas;
class MFCSpliceDialogBar;
class SpliceMDIWindow;

class SpliceWindow : public SpliceWindow_PBC {
  public:
    SpliceWindow();
    // Lets go of the toolkit, then the canvas with its graphics; the frame
    // goes with the window.
    ~SpliceWindow() override;

    GraphicCanvas* inq_qt_canvas() const { return m_qt_canvas; }
    SpliceMDIWindow* inq_mdi_frame() const;
    MFCSpliceDialogBar* inq_bar() const;

  protected:
    SpliceToolkit_PBC* make_toolkit() override;
    void show_bar_values() override;
    bool ask_compression(int& compression, float& quality) override;
    void show_status(const KRVString& message) override;

  private:
    GraphicCanvas* m_qt_canvas = nullptr;
};
