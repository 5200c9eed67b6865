/*
 * Defines the palette canvas's destructor, which has no work of its own.
 */
#include "pigmora/app/PrintPalCanvas.h"

PrintPalCanvas::~PrintPalCanvas() = default;
