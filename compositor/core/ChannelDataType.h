#pragma once
// ChannelDataType: the data type record that every channel carried in
// streams older than version 92. It is read only to be skipped: the channel
// stream constructor reads and deletes it.
//
// Stream form: the type (int), the channel (object); when the channel is
// null, a count (int) and that many types (ints).

#include <vector>

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"

class CNodeChannel;

class ChannelDataType : public KRVObject {
  public:
    // One type.
    explicit ChannelDataType(int type);
    // A list of types (copied); the type is -1.
    ChannelDataType(int count, const int* types);
    // The type of a channel; no types, the type unset (0).
    explicit ChannelDataType(CNodeChannel* channel);
    ChannelDataType(const ChannelDataType& other);
    explicit ChannelDataType(KRVIStream& is);
    ~ChannelDataType() override;

    KRV_DECLARE_PERSISTENT(ChannelDataType)
    void storer(KRVOStream& os) override;

    int inq_current_type() const { return m_type; }
    CNodeChannel* inq_channel() const { return m_channel; }
    int inq_count() const { return static_cast<int>(m_types.size()); }
    // False when the record names a channel, else whether t is listed.
    bool inq_is_allowable_type(int t) const;
    // When other's type is not -1, whether this record allows it; else
    // whether other allows any of this record's types.
    bool inq_can_accept(const ChannelDataType* other) const;

  private:
    int m_type = 0;
    CNodeChannel* m_channel = nullptr;
    std::vector<int> m_types;
};
