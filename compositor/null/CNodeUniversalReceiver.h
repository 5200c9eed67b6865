#pragma once
// CNodeUniversalReceiver ("Receive"): the receiving end of a link at a
// distance. Its input is connected to a transmit node's output by the
// receiver inspector, never by dragging in the editor, and the editor draws
// that input only while the receiver or its transmitter is selected. It
// passes its input through.
//
// Its name follows its transmitter's name until the user gives it one of
// their own (as the transmit node follows its sources); it is refreshed
// when its input connections change; a node read from a stream keeps its
// stored name as the transmit node does. Nothing behind a receiver counts
// among a node's descendents.
//
// Stream form: the DWNode part (the following state is not stored).

#include "compositor/affine/CNodeClassRecord.h"
#include "platform/krvlib/KRVString.h"
#include "xsheet/model/DWNode.h"

class CNodeUniversalReceiver : public DWNode {
    CNODE_DECLARE_CLASS_RECORD(CNodeUniversalReceiver)

  public:
    CNodeUniversalReceiver();
    // Copies the following flag; the last name starts empty.
    CNodeUniversalReceiver(const CNodeUniversalReceiver& other);
    // Starts not following until the scene is linked up: the stored name
    // is the user's unless it is the transmitter's.
    explicit CNodeUniversalReceiver(KRVIStream& is);
    ~CNodeUniversalReceiver() override;

    void storer(KRVOStream& os) override;
    // A node read from a file takes its stored name as the last one (see
    // NameFollower::adopt_stored_name), once, when the scene is linked up.
    void after_load_finished() override;
    // The input channels while the receiver or its transmitter is selected,
    // else 0.
    int inq_n_vis_input_channels() const override;
    bool inq_can_connect_to_input_chans() const override { return false; }
    // Refreshes the name when there is a transmitter.
    void input_connections_changed() override;
    // A CNodeNullOp: the input's data passes through unchanged.
    CNodeOp* new_nodeop(int output_channel) override;
    // Always a new empty list: nothing is reached through a receiver.
    KRVLinkedList* inq_descendents(bool include_hidden, bool include_collapsed) override;
    bool inq_is_universal() const override { return true; }

    // The first node feeding the input; null when nothing is connected.
    CNode* inq_transmitter() const;
    bool inq_follows_transmitter() const { return m_auto_name; }

  private:
    bool m_auto_name = true;
    KRVString m_last_name;
    bool m_stored_name_pending = false;
};
