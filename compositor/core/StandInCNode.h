#pragma once
// StandInCNode: a placeholder that looks and measures like a node of one
// type without being one, for the node panel and drag and drop: its class
// record is the type's descriptor, so init() gives it the type's channels.
// It is never evaluated and never stored.

#include "compositor/core/CNode.h"

class StandInCNode : public CNode {
  public:
    // Call init() afterwards to give it the type's channels.
    explicit StandInCNode(CNodeDescriptor* descriptor);
    StandInCNode(const StandInCNode& other);
    ~StandInCNode() override;

    // The descriptor of the type it stands for.
    const ClassDescriptor* inq_class_descriptor() const override;
    int inq_type() const override { return -1; }
    // Evaluating a placeholder is a program error: reported, null.
    CNodeOp* new_nodeop(int output_channel) override;
    bool inq_is_fully_connected() const override { return true; }
    KRVString inq_name() const override { return KRVString(); }

    void set_tab(int tab) { m_tab = tab; }
    int inq_tab() const { return m_tab; }

  private:
    CNodeDescriptor* m_descriptor;
    int m_tab = 0;
};
