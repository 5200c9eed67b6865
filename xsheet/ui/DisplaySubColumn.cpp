#include "xsheet/ui/DisplaySubColumn.h"

DisplaySubColumn::~DisplaySubColumn() = default;

void DisplaySubColumn::time_col_auto() {}

void DisplaySubColumn::time_col_by_number(int) {}

void DisplaySubColumn::time_col_reverse() {}

void DisplaySubColumn::randomize_drawings(bool) {}

void DisplaySubColumn::time_selecion_auto() {}

void DisplaySubColumn::time_selecion_by_number(int) {}

void DisplaySubColumn::time_selection_reverse() {}
