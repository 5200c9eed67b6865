/*
 * Supplies empty attach and detach hooks, which subclasses may override.
 */
#include "platform/panelkit/ToolkitUI.h"

ToolkitUI::~ToolkitUI() = default;

void ToolkitUI::toolkit_attached(Toolkit_PBC*) {}

void ToolkitUI::toolkit_detached(Toolkit_PBC*) {}
