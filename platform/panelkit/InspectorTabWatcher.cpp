/*
 * Gives tab_selected an empty default, so a watcher overrides it when needed.
 */
#include "platform/panelkit/InspectorTabWatcher.h"

InspectorTabWatcher::~InspectorTabWatcher() = default;

void InspectorTabWatcher::tab_selected(int) {}
