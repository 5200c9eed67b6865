#pragma once
// CNodeStatus: the progress of an evaluation, reported to its reporters:
// "Initialising" while the request pass starts, "Rendering <node name>"
// before each operation of the generated pass. Code 32, second value 400.

#include "platform/krvlib/KRVError.h"
#include "platform/krvlib/KRVString.h"

class CNodeStatus : public KRVError {
  public:
    // Without a node: "Initialising".
    CNodeStatus();
    // For one node: "Rendering " + name.
    explicit CNodeStatus(const KRVString& node_name);
    CNodeStatus(const CNodeStatus&) = default;
    ~CNodeStatus() override;

    const char* class_name() const override { return "CNodeStatus"; }
    KRVString inq_description() const override;
    KRVError* clone() const override { return new CNodeStatus(*this); }

    bool inq_has_node() const { return m_has_node; }
    const KRVString& inq_node_name() const { return m_node_name; }

  private:
    bool m_has_node;
    KRVString m_node_name;
};
