#include "xsheet/ui/DisplayXSheet.h"

DisplayXSheet::~DisplayXSheet() = default;

void DisplayXSheet::set_current_row(int, bool) {}

void DisplayXSheet::set_needs_update() {}

void DisplayXSheet::check_column_order() {}

void DisplayXSheet::hide_empty_sub_columns(bool) {}

void DisplayXSheet::show_empty_sub_columns() {}

void DisplayXSheet::remove_contents() {}

void DisplayXSheet::ring_unring_selected_cells() {}

void DisplayXSheet::set_selected_cells_blank() {}

void DisplayXSheet::set_selected_cells_hold() {}

void DisplayXSheet::set_selected_cells_inbetween() {}
