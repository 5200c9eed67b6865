/*
 * Supplies the out-of-line destructor of the abstract drop interface.
 */
#include "platform/panelkit/KRVDropHandler.h"

KRVDropHandler::~KRVDropHandler() = default;
