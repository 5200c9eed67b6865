/*
 * Provides the out-of-line destructor of the abstract reporter interface.
 */
#include "compositor/core/GraphExecReporter.h"

GraphExecReporter::~GraphExecReporter() = default;
