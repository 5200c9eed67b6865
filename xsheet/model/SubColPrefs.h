#pragma once
// SubColPrefs: base of the preferences objects that tracks store in the
// column preferences files of a node type (the settings a user keeps for
// new nodes of that type). Typed tracks derive their own classes and add
// their settings.
//
// Stream form: the KRVObject part only.

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"

class SubColumn;

class SubColPrefs : public KRVObject {
  public:
    // Preferences taken from sub (the track is not kept).
    explicit SubColPrefs(SubColumn* sub);
    explicit SubColPrefs(KRVIStream& is);
    ~SubColPrefs() override;

    KRV_DECLARE_PERSISTENT(SubColPrefs)
    void storer(KRVOStream& os) override;
};
