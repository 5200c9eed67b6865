/*
 * Holds the out-of-line destructor of the abstract creator base class.
 */
#include "drawwindow/DWUINodeEditorCreator.h"

DWUINodeEditorCreator::~DWUINodeEditorCreator() = default;
