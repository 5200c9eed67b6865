/*
 * Destroying a connection leaves its channels alone and their lists unchanged.
 */
#include "compositor/core/DAGOpConnection.h"

DAGOpConnection::~DAGOpConnection() = default;
