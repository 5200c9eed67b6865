/*
 * Defines the virtual destructor out of line, giving the vtable one home.
 */
#include "platform/panelkit/KRVEvent.h"

KRVEvent::~KRVEvent() = default;
