#pragma once
// SetViewDialog: the "Set View" dialog (305): east-west (3090), north-south
// (3092) and size (3094) fields, the unit list (3081, "Fields" ...
// "Radians") and the "Set View" button (OK). It refuses an OK while a
// field does not hold a number (the form tells the user and the dialog
// stays open with its values), and while its panel is closing. Changing
// the unit has the panel rewrite the three fields in the new unit.

#include <QDialog>

#include "platform/krvlib/KRVString.h"

class KRVForm;
class SetViewPanel;

class SetViewDialog : public QDialog {
  public:
    static constexpr int dialog_id = 305;
    static constexpr int id_east_west = 3090;
    static constexpr int id_north_south = 3092;
    static constexpr int id_size = 3094;
    static constexpr int id_units = 3081;

    explicit SetViewDialog(SetViewPanel* panel, QWidget* parent = nullptr);
    ~SetViewDialog() override;

    KRVForm* inq_form() const { return m_form; }
    // Fills the controls.
    void set_values(const KRVString& east_west, const KRVString& north_south, const KRVString& size,
                    int unit_index);
    KRVString inq_east_west() const;
    KRVString inq_north_south() const;
    // The size field read as a number (0 when it holds none).
    double inq_size_value() const;
    // Ends the dialog as cancelled; an OK is refused from now on.
    void close_for_panel();

    void accept() override;

  private:
    void unit_changed();

    SetViewPanel* m_panel;
    KRVForm* m_form;
    bool m_closing = false;
    bool m_filling = false;
};
