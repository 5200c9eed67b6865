#pragma once
// KeyCellTimingInspector_PBC: the portable part of the "Timing" tab of
// selected keys: their interpolation (blank, hold, inbetween), their sample
// rate and, with an ease editor, their shared ease curve.
//
// Every change is one undo step of the sheet: "interp changed" for an
// interpolation change, "change sample rate" for a rate, "interp change"
// for an ease-curve edit (a drag of the curve is one step, closed when the
// drag ends). Nothing is recorded when nothing changed, and nothing happens
// without a key selection list.

#include "xsheet/ui/KeyCellSubInspector.h"

class FairingEditor_PBC;
class KeyCellSelectionList;

class KeyCellTimingInspector_PBC : public KeyCellSubInspector {
  public:
    // The interpolation tags of the page's buttons.
    static constexpr int tag_inbetween = 1;
    static constexpr int tag_hold = 2;
    static constexpr int tag_blank = 3;

    // editor (not owned, may be null) shows the shared ease curve.
    explicit KeyCellTimingInspector_PBC(FairingEditor_PBC* editor = nullptr);
    ~KeyCellTimingInspector_PBC() override;

    KRVString inq_name() const override;
    void update_when_selection_changed() override;

    // The key selection list of the sheet that holds the inspected keys,
    // else of the current scene's sheet; null without one.
    virtual KeyCellSelectionList* inq_selection_list() const;
    // Asks for the page to be refilled.
    virtual void refresh();

    // Tag 1 inbetween, 2 hold, 3 blank; any other tag is reported
    // ("Unrecognised tag setting inbetween state.") and changes nothing.
    void set_interp_tag(int tag);
    // Rates below 1 do nothing.
    void set_sample_rate(int rate);
    // The ease editor's edit callback: the edited curve goes to every
    // inbetween key.
    void curve_edited();
    // The ease editor's drag ended: closes the step of the drag's edits.
    void curve_drag_ended();

    FairingEditor_PBC* inq_ease_editor() const { return m_editor; }

  protected:
    void set_ease_editor(FairingEditor_PBC* editor) { m_editor = editor; }

  private:
    void close_step(const char* label);

    FairingEditor_PBC* m_editor;
    bool m_curve_step_open = false;
};
