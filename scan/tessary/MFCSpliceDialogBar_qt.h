#pragma once
// MFCSpliceDialogBar: the "Display Modes" bar of the splice window (dialog
// 351 of the interface description): Spliced, SeeThru and Borders, and the
// visible field chart's On, Style and Size. It shows the window's values
// and hands the user's changes to the window.

#include "platform/panelkit/QPRFlexDialogBar_qt.h"

class SpliceWindow_PBC;

class MFCSpliceDialogBar : public QPRFlexDialogBar {
  public:
    enum Control {
        id_spliced = 1023,
        id_see_thru = 1024,
        id_borders = 1011,
        id_chart_on = 1025,
        id_style = 1014,
        id_size = 1013,
    };

    MFCSpliceDialogBar(SpliceWindow_PBC* window, QWidget* parent = nullptr);
    ~MFCSpliceDialogBar() override;

    // Fills the controls from the window's values.
    void show_values();
    // Reads the "Size" field and hands it to the window (as leaving the
    // field does).
    void commit_size();
    // The window is going: nothing more is handed to it (a field being
    // typed into loses the focus as the frame goes, and would commit).
    void forget_window() { m_splice = nullptr; }

  private:
    SpliceWindow_PBC* m_splice;
    bool m_showing = false;
};
