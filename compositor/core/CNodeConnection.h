#pragma once
// CNodeConnection: a directed link from an output channel of one node to an
// input channel of another. Only the graph makes, lists and deletes
// connections; the connection neither lists nor unlinks itself.
//
// Stream form (version 132): the output channel and the input channel
// (objects). Streams from 102 to 131 carry one more int, which is dropped.

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"

class CNodeChannel;
class DisplayConnection;

class CNodeConnection : public KRVObject {
  public:
    CNodeConnection(CNodeChannel* output, CNodeChannel* input);
    explicit CNodeConnection(KRVIStream& is);
    CNodeConnection(const CNodeConnection&) = delete;
    CNodeConnection& operator=(const CNodeConnection&) = delete;
    ~CNodeConnection() override;

    KRV_DECLARE_PERSISTENT(CNodeConnection)
    void storer(KRVOStream& os) override;

    CNodeChannel* inq_output_channel() const { return m_output_channel; }
    void set_output_channel(CNodeChannel* channel) { m_output_channel = channel; }
    CNodeChannel* inq_input_channel() const { return m_input_channel; }
    void set_input_channel(CNodeChannel* channel) { m_input_channel = channel; }
    bool inq_is_selected() const { return m_selected; }
    void set_is_selected(bool selected) { m_selected = selected; }
    // The scene-graph editor's display object; neither owned nor stored.
    DisplayConnection* inq_display_connection() const { return m_display_connection; }
    void set_display_connection(DisplayConnection* display) { m_display_connection = display; }

  private:
    CNodeChannel* m_output_channel = nullptr;
    CNodeChannel* m_input_channel = nullptr;
    bool m_selected = false;
    DisplayConnection* m_display_connection = nullptr;
};
