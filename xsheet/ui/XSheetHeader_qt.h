#pragma once
// XSheetHeader: the form above the exposure sheet showing the scene's
// production data: Frame (3143), Production (3144), Sequence (3148), Scene
// (3150), Footage (3152) and Animator (3154) in group boxes, Scene Synopsis
// (3145) and Special Instructions (3146) below them. Frame, Production and
// Footage are editable. The values are kept in the members below and
// exchanged with the controls by refresh_controls and read_controls.
//
// Every box shows its title whole, Frame and Footage any frame count of
// the longest scene and the name fields eight characters at least: the six
// boxes
// stand in one row where the width takes them, else in two rows of three
// or three of two (one column at the narrowest), and the two text boxes
// side by side or one above the other. The height the form needs changes
// with its rows: the height-changed handler is told.

#include <functional>
#include <vector>

#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/KRVForm_qt.h"

class QGridLayout;
class QGroupBox;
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
    // Puts the boxes in as many columns as width shows whole (the form
    // does so itself as it is resized); true when a row count changed.
    bool fit_to_width(int width);
    // Called (from the event loop, after the resize) when the rows of boxes
    // changed as the form was resized, so the form's height hint changed.
    void set_height_changed_handler(std::function<void()> handler);

    int frame = 0;
    KRVString production;
    KRVString sequence;
    KRVString scene_name;
    double footage = 0.0;
    KRVString animator;
    KRVString synopsis;
    KRVString instructions;

    // As wide as the widest box (the one-column arrangement).
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Box {
        QGroupBox* widget;
        int stretch;
    };
    XSheetWindow_PBC* m_window = nullptr;
    std::vector<Box> m_boxes;
    std::vector<Box> m_notes;
    QGridLayout* m_box_grid = nullptr;
    QGridLayout* m_note_grid = nullptr;
    int m_box_columns = 0;
    int m_note_columns = 0;
    std::function<void()> m_height_changed;
};
