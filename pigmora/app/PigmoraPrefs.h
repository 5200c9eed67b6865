#pragma once
// PigmoraPrefs: the preferences object the application keeps and stores
// ("PigmoraPrefs", version 135). The panel, when one is shown, is attached
// with KRVPrefs::set_panel_window; propogate_state refreshes it.

#include "pigmora/app/PigmoraPrefs_PBC.h"
#include "platform/krvlib/KRVPersistence.h"

class PigmoraPrefs : public PigmoraPrefs_PBC {
  public:
    PigmoraPrefs();
    explicit PigmoraPrefs(KRVIStream& is);
    ~PigmoraPrefs() override;

    KRV_DECLARE_PERSISTENT(PigmoraPrefs)
    void storer(KRVOStream& os) override;
    const char* class_name() const override;
    void propogate_state() override;
};
