#pragma once
// CNodeUniversalMacro ("Macro", hidden, no channels): keeps the list of
// the nodes that make up a macro. The nodes belong to the graph; the list
// only refers to them. The scene-graph editor fills and empties it together
// with each member's add_to_macro and remove_from_macro. A copy starts with
// an empty list.
//
// Stream form: the DWNode part, then the member list (object with class
// header; the members are references to the graph's nodes).

#include <memory>

#include "compositor/affine/CNodeClassRecord.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "xsheet/model/DWNode.h"

class CNodeUniversalMacro : public DWNode {
    CNODE_DECLARE_CLASS_RECORD(CNodeUniversalMacro)

  public:
    CNodeUniversalMacro();
    CNodeUniversalMacro(const CNodeUniversalMacro& other);
    explicit CNodeUniversalMacro(KRVIStream& is);
    ~CNodeUniversalMacro() override;

    // Writes only the members that are nodes of the macro's graph: a node
    // that left the graph is not the scene's to write (and may be gone).
    void storer(KRVOStream& os) override;
    // Drops, with a warning, members that are not nodes of the graph read
    // with the macro (a scene written with a stale member).
    bool load_finished_with_abort() override;
    // A CNodeNullOp: the first input's data passes through unchanged.
    CNodeOp* new_nodeop(int output_channel) override;
    // True: the node takes and delivers whatever data type reaches it.
    bool inq_is_universal() const override { return true; }

    // Adds node unless it is a member already.
    void add_node(CNode* node);
    // Removes node; a non-member changes nothing.
    void remove_node(const CNode* node);
    const KRVLinkedList* inq_constituent_nodes() const { return m_members.get(); }

  private:
    std::unique_ptr<KRVLinkedList> m_members = std::make_unique<KRVLinkedList>();
};
