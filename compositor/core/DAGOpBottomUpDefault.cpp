/*
 * Fails the node it runs on; it has no node itself and needs only the walker.
 */
#include "compositor/core/DAGOpBottomUpDefault.h"

#include "compositor/core/DAGOpGenericError.h"

DAGOpBottomUpDefault::~DAGOpBottomUpDefault() = default;

void DAGOpBottomUpDefault::execute() {
    signal_exception(new DAGOpGenericError());
}
