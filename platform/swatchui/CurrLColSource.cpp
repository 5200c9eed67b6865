/*
 * Gives the interface's virtual destructor its one out-of-line definition.
 */
#include "platform/swatchui/CurrLColSource.h"

CurrLColSource::~CurrLColSource() = default;
