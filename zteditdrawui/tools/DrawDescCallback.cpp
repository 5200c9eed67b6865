/*
 * Defines the interface's virtual destructor once, outside the header that implementations
 * include.
 */
#include "zteditdrawui/tools/DrawDescCallback.h"

DrawDescCallback::~DrawDescCallback() = default;
