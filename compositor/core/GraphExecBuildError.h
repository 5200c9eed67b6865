#pragma once
// GraphExecBuildError: an evaluation could not be built, so it produces
// nothing: a node's data type could not be settled (several possible types,
// none of them the one asked for, or a type with no registered data), a
// node made no operation, a node feeds itself, or the graph would need more
// than GraphExec::max_occurrences operations. Code 32, second value 401.

#include "platform/krvlib/KRVError.h"
#include "platform/krvlib/KRVString.h"

class GraphExecBuildError : public KRVError {
  public:
    enum Reason { unresolved_type = 1, no_operation = 2, cyclic = 3, too_large = 4 };

    GraphExecBuildError(Reason reason, const KRVString& node_name);
    GraphExecBuildError(const GraphExecBuildError&) = default;
    ~GraphExecBuildError() override;

    const char* class_name() const override { return "GraphExecBuildError"; }
    // "Cannot evaluate the graph: the data type of \"<name>\" is not known."
    // or "Cannot evaluate the graph: \"<name>\" cannot be evaluated."
    // or "Cannot evaluate the graph: \"<name>\" feeds itself."
    // or "Cannot evaluate the graph: more than 100000 node occurrences feed
    // \"<name>\"." (name: the root).
    KRVString inq_description() const override;
    KRVError* clone() const override { return new GraphExecBuildError(*this); }

    Reason inq_reason() const { return m_reason; }
    const KRVString& inq_node_name() const { return m_node_name; }

  private:
    Reason m_reason;
    KRVString m_node_name;
};
