#pragma once
// NodeColumnSubInspector_PBC: the portable part of the "Node" tab of
// columns that belong to graph nodes: switches their nodes on and off.
// Switching is not undoable; it marks the columns as needing saving.

#include "xsheet/ui/ColumnSubInspector.h"

class NodeColumnSubInspector_PBC : public ColumnSubInspector {
  public:
    NodeColumnSubInspector_PBC() = default;
    ~NodeColumnSubInspector_PBC() override;

    KRVString inq_name() const override;
    // Over the node list's columns that carry a node: -2 when there is
    // none, 1 when all are disabled, 0 when all are enabled, -1 when they
    // differ.
    int inq_is_disabled() const;
    // Disables or enables every such node; their columns redraw all frames.
    void set_is_disabled(bool disabled);
};
