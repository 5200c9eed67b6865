#pragma once
// XSheetHeader: the form above the exposure sheet showing the scene's
// production data: Frame (3143), Production (3144), Sequence (3148), Scene
// (3150), Footage (3152) and Animator (3154) in a row of group boxes, Scene
// Synopsis (3145) and Special Instructions (3146) below them side by side.
// Frame, Production and Footage are editable. The values are kept in the
// members below and exchanged with the controls by refresh_controls and
// read_controls.

#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/KRVForm_qt.h"

class XSheetWindow_PBC;

class XSheetHeader : public KRVForm {
  public:
    enum Control {
        frame_id = 3143,
        production_id = 3144,
        synopsis_id = 3145,
        instructions_id = 3146,
        sequence_id = 3148,
        scene_id = 3150,
        footage_id = 3152,
        animator_id = 3154,
    };

    explicit XSheetHeader(QWidget* parent = nullptr);
    ~XSheetHeader() override;

    void set_window(XSheetWindow_PBC* window) { m_window = window; }
    XSheetWindow_PBC* inq_window() const { return m_window; }

    // Members into the controls.
    void refresh_controls();
    // Controls into the members; false (members of the unreadable number
    // unchanged) when Frame or Footage does not hold a number, after the
    // user was told.
    bool read_controls();

    int frame = 0;
    KRVString production;
    KRVString sequence;
    KRVString scene_name;
    double footage = 0.0;
    KRVString animator;
    KRVString synopsis;
    KRVString instructions;

  private:
    XSheetWindow_PBC* m_window = nullptr;
};
