#pragma once
// SubColKeyBundle: copies of the selected keys of one track, taken for the
// exposure sheet's key clipboard. The bundle remembers the track's label,
// by which a paste finds its target again, and the frame range and count
// of what it holds. Its keys are its own copies: later edits of the source
// leave them alone.
//
// While a paste runs, the bundle's track is the target track, not the
// source; it is never stored.
//
// Stream form (unversioned): the KRVObject part; the keys as an embedded
// KRVLinkedList; label (unsigned long); count (int); first frame (int);
// last frame (int).

#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"

class SubColumn;

class SubColKeyBundle : public KRVObject {
  public:
    // Copies every key of sub_column whose display cell exists and is
    // selected, in key order. A null track gives an empty bundle.
    explicit SubColKeyBundle(SubColumn* sub_column);
    explicit SubColKeyBundle(KRVIStream& is);
    SubColKeyBundle(const SubColKeyBundle&) = delete;
    SubColKeyBundle& operator=(const SubColKeyBundle&) = delete;
    ~SubColKeyBundle() override;

    KRV_DECLARE_PERSISTENT(SubColKeyBundle)
    void storer(KRVOStream& os) override;

    // Whether the current track accepts every key the bundle holds; false
    // when it holds keys and has no track.
    virtual bool can_insert();

    SubColumn* inq_sub_column() const { return m_sub_column; }
    void set_sub_column(SubColumn* sub_column) { m_sub_column = sub_column; }
    unsigned long inq_label() const { return m_label; }
    // The copied keys (owned by the bundle), in frame order.
    const KRVLinkedList& inq_keys() const { return m_keys; }
    // 0 and 0 when the bundle holds no key at any depth.
    int inq_first_frame() const { return m_first_frame; }
    int inq_last_frame() const { return m_last_frame; }
    int inq_count() const { return m_count; }

  protected:
    SubColumn* m_sub_column = nullptr;
    unsigned long m_label = 0;
    KRVLinkedList m_keys{true};
    int m_first_frame = 0;
    int m_last_frame = 0;
    int m_count = 0;
};
