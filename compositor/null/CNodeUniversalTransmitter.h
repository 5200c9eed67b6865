#pragma once
// CNodeUniversalTransmitter ("Transmit"): the sending end of a link at a
// distance. Receive nodes connect to its output; the editor shows those
// connections only while one end is selected. It passes its first input
// through.
//
// Its name (its column's header text) follows the source nodes that feed it
// (their names joined with ", ") until the user gives it a name of their
// own; giving it the automatic name again makes it follow once more. The
// name is refreshed when its input connections change. A node read from a
// stream keeps the name it was stored with: once the scene is linked up
// that name is the last one, and following resumes only when it is the
// automatic one (or empty).
//
// Stream form: the DWNode part (the following state is not stored).

#include "compositor/affine/CNodeClassRecord.h"
#include "platform/krvlib/KRVString.h"
#include "xsheet/model/DWNode.h"

class CNodeUniversalTransmitter : public DWNode {
    CNODE_DECLARE_CLASS_RECORD(CNodeUniversalTransmitter)

  public:
    CNodeUniversalTransmitter();
    // Copies the following flag; the last name starts empty.
    CNodeUniversalTransmitter(const CNodeUniversalTransmitter& other);
    // Starts not following until the scene is linked up (see above).
    explicit CNodeUniversalTransmitter(KRVIStream& is);
    ~CNodeUniversalTransmitter() override;

    void storer(KRVOStream& os) override;
    // A node read from a file takes its stored name as the last one (see
    // NameFollower::adopt_stored_name), once, when the scene is linked up.
    void after_load_finished() override;
    // Refreshes the name.
    void input_connections_changed() override;
    // Refreshes the name, then what every node does (which refreshes it
    // again).
    void input_connections_updated() override;
    // A CNodeNullOp: the first input's data passes through unchanged.
    CNodeOp* new_nodeop(int output_channel) override;
    bool inq_is_universal() const override { return true; }

    // Among the nodes fed by the output, in their order, the last "Receive"
    // node; null when there is none.
    CNode* inq_receiver() const;
    bool inq_follows_sources() const { return m_auto_name; }

  private:
    bool m_auto_name = true;
    KRVString m_last_name;
    bool m_stored_name_pending = false;
};
