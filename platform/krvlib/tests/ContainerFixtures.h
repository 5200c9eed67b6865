#pragma once
// Persistent classes for the container tests: an object that records its
// deletion, and a holder that embeds containers in its own fields.

#include <vector>

#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/NumberedList.h"

// Records every deletion, so tests can see who deleted what and how often.
class TTally : public KRVObject {
  public:
    explicit TTally(int id = 0) : id(id) { ++live; }
    explicit TTally(KRVIStream& is);
    ~TTally() override;
    KRV_DECLARE_PERSISTENT(TTally)
    void storer(KRVOStream& os) override;

    int id;
    TTally* link = nullptr;                // not owned; any tally of the same stream
    KRVLinkedList* remove_from = nullptr;  // a list to leave when deleted

    static int live;
    static std::vector<int> deleted;
    static void reset_log() { deleted.clear(); }
};

// Embeds an owning list, a list of references and a numbered list.
class THolder : public KRVObject {
  public:
    THolder() : items(true), refs(false), numbered(true) {}
    explicit THolder(KRVIStream& is);
    KRV_DECLARE_PERSISTENT(THolder)
    void storer(KRVOStream& os) override;

    KRVLinkedList items;
    KRVLinkedList refs;
    NumberedList numbered;
    int tail = 0;  // written after the containers, to show they read exactly their part
};
