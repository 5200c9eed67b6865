#pragma once
// DrawingPrintDialog: the modal print options dialog (resource 210): the
// title, the range ("Visible Area" or "Drawing"), the mode ("Final" or
// "Current"), the size ("Best Fit" or "As Scanned"), and whether markup and
// the palette are printed.
//
// "As Scanned" is offered only for the range and palette choice that fit
// on the page: whenever the range or "Show Palette" changes, and when the
// dialog opens, a choice that does not fit selects "Best Fit" and disables
// both size buttons. It runs through the user-interface services'
// modal-dialog call (KRVFormDialog), so tests script it by control id.

#include <memory>

#include "platform/krvlib/KRVString.h"

class KRVForm;
class QDialog;

class DrawingPrintDialog {
  public:
    enum Control {
        id_visible_area = 1001,
        id_drawing = 1002,
        id_final = 1003,
        id_current = 1004,
        id_best_fit = 1005,
        id_as_scanned = 1006,
        id_show_markup = 1007,
        id_show_palette = 1008,
        id_title = 1009,
    };

    // What the dialog shows and, after OK, what the user chose. The
    // indices are 0 for the first button of each group.
    struct Values {
        KRVString title;
        bool show_markup = true;
        bool show_palette = true;
        int range_index = 0;
        int mode_index = 1;
        int size_index = 0;
        bool scanned_visible_with_palette = true;
        bool scanned_visible = true;
        bool scanned_drawing_with_palette = true;
        bool scanned_drawing = true;
    };

    explicit DrawingPrintDialog(const Values& values);
    ~DrawingPrintDialog();
    DrawingPrintDialog(const DrawingPrintDialog&) = delete;
    DrawingPrintDialog& operator=(const DrawingPrintDialog&) = delete;

    // Shows the dialog modally; true, with values holding the choices, when
    // it ended with OK; values are untouched on Cancel.
    static bool run(Values& values);

    // Fills the controls from the values, then the size controls.
    void fill();
    // Reads the controls back into values.
    void read(Values& values) const;
    // Selects "Best Fit" and disables the size buttons when the range and
    // palette choice shown do not allow "As Scanned"; enables them when
    // they do.
    void update_size_controls();

    KRVForm* inq_form() const { return m_form; }

  private:
    Values m_values;
    std::unique_ptr<QDialog> m_dialog;
    KRVForm* m_form = nullptr;
};
