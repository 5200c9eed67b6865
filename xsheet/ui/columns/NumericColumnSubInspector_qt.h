#pragma once
// NumericColumnSubInspector: the "Column" tab of numeric tracks on screen:
// page 316 with what is shown ("Show Absolute", "Show Increment", "Display
// Type"), the unit, the decimal places and the "Parameter Graph" button.
// Mixed values show as no button on and no entry chosen. Decimal places
// typed below 0 give 0, above 25 give 25.

#include <memory>

#include "xsheet/ui/columns/NumericColumnSubInspector_PBC.h"

class KRVForm;

class NumericColumnSubInspector : public NumericColumnSubInspector_PBC {
  public:
    static constexpr int id_keys_and_inbetweens = 3200;
    static constexpr int id_keys_only = 3201;
    static constexpr int id_no_increment = 3202;
    static constexpr int id_parameter_graph = 3203;
    static constexpr int id_from_previous_key = 3205;
    static constexpr int id_from_previous_frame = 3207;
    static constexpr int id_unit = 3209;
    static constexpr int id_display_type = 3212;
    static constexpr int id_decimal_places = 3214;
    static constexpr int id_absolute_group = 3235;
    static constexpr int id_increment_group = 3236;
    static constexpr int id_unit_group = 3237;
    static constexpr int id_display_group = 3238;
    static constexpr int id_decimal_group = 3239;

    // The process's inspector, the one every numeric track display answers;
    // made on first use and never deleted.
    static NumericColumnSubInspector* inq_inspector();

    NumericColumnSubInspector() = default;
    ~NumericColumnSubInspector() override;

    QWidget* inq_property_page() override;
    KRVForm* inq_form();
    // Refills the page from the inspected tracks; the unit list holds the
    // units inq_unit_allowed accepts, each with its unit number.
    void show_all() override;

  private:
    // The page's choices as a display type (any digit unset counts as its
    // first choice).
    void apply_display_choice();

    std::unique_ptr<KRVForm> m_page;
};
