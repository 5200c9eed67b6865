#pragma once
// DAGExec: walks a mirror of a node graph and runs a named operation on
// every mirror node and input (or output) channel, from the sources to the
// root (bottom-up) or the other way (top-down). The only operation name the
// system uses is "type_checker", the connection type check.
//
// Use: construct (the mirror is built), add trial connections to the
// mirror or remove some (inq_graph), init, optionally set_store_result,
// execute, read the result and the reporter's error, destroy. The real
// graph is never changed, except that with store-result on the type check
// keeps the types found in universal and generic nodes (CNode::set_types).

#include "platform/krvlib/KRVString.h"

class CNodeGraph;
class DAGExecReporter;
class DAGOpBottomUp;
class DAGOpGraph;
class DAGOpTopDown;
class KRVError;

class DAGExec {
  public:
    // A bottom-up walk; default_op (owned) runs on nodes that offer no
    // operation of their own.
    DAGExec(CNodeGraph* graph, const KRVString& name, DAGOpBottomUp* default_op);
    // A top-down walk.
    DAGExec(CNodeGraph* graph, const KRVString& name, DAGOpTopDown* default_op);
    DAGExec(const DAGExec&) = delete;
    DAGExec& operator=(const DAGExec&) = delete;
    ~DAGExec();

    // The mirror, to which a trial connection may be added before init.
    DAGOpGraph* inq_graph() const { return m_mirror; }
    // Sorts the mirror and installs the operations. A loop is signalled
    // ("No Loops allowed in the DAG", 1000) and nothing is installed.
    void init();
    // Runs the operations in sorted order; true when no error stopped the
    // walk. False, with nothing run, when init found a loop: a graph that
    // cannot be sorted cannot be checked, so it never passes a check.
    bool execute();

    // The reporter (not owned) learns of every error; without one the first
    // error stops the walk.
    void set_reporter(DAGExecReporter* reporter) { m_reporter = reporter; }
    void set_store_result(bool store) { m_store_result = store; }
    bool inq_store_result() const { return m_store_result; }
    const KRVString& inq_name() const { return m_name; }
    // Takes an error raised by an operation: the reporter gets it (and owns
    // it); without a reporter it is deleted. The walk stops unless the
    // reporter answers true. Answers whether the walk stops.
    bool signal_exception(KRVError* error);

  private:
    CNodeGraph* m_graph;
    DAGOpGraph* m_mirror;
    DAGOpTopDown* m_default_td = nullptr;
    DAGOpBottomUp* m_default_bu = nullptr;
    DAGExecReporter* m_reporter = nullptr;
    KRVString m_name;
    bool m_stop = false;
    bool m_cyclic = false;  // init found a loop
    bool m_store_result = false;
};
