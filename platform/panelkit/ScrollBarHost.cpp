/*
 * Holds the out-of-line definition of the interface's virtual destructor.
 */
#include "platform/panelkit/ScrollBarHost.h"

ScrollBarHost::~ScrollBarHost() = default;
