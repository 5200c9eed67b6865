/*
 * Defines the drawing canvas's destructor, which has no work of its own.
 */
#include "pigmora/app/PrintDrawCanvas.h"

PrintDrawCanvas::~PrintDrawCanvas() = default;
