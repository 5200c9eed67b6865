/*
 * Hands its track and container to DisplaySubColumn and adds no drawing of its own.
 */
#include "xsheet/ui/columns/DisplayRasterSeqSubColumn.h"

DisplayRasterSeqSubColumn::DisplayRasterSeqSubColumn(SubColumn* sub_column,
                                                     DisplayColumn* container)
    : DisplaySubColumn(sub_column, container) {}

DisplayRasterSeqSubColumn::~DisplayRasterSeqSubColumn() = default;
