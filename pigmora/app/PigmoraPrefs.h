#pragma once
// PigmoraPrefs: the preferences object the application keeps and stores
// ("PigmoraPrefs", version 135). The panel (PigmoraPrefsDialog) is made by
// the application once a display exists, attached with set_panel_window
// and set_panel_refresh; propogate_state refreshes it. Without a panel the
// object works alone (reading and writing need no display).

#include <functional>
#include <vector>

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
    // What propogate_state runs to show the values in the panel.
    void set_panel_refresh(std::function<void()> refresh) { m_refresh = std::move(refresh); }
    // The pegging units the panel offers, in its order.
    static const std::vector<KRVUnitType>& inq_panel_units();

  private:
    std::function<void()> m_refresh;
};
