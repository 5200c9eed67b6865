/*
 * Defines the watcher's virtual destructor, which detaches it from no graph.
 */
#include "compositor/core/CNodeGraphSelectionWatcher.h"

CNodeGraphSelectionWatcher::~CNodeGraphSelectionWatcher() = default;
