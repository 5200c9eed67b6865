#pragma once
// DisEnableKRVApp: the callback Folvane hands to its image-creation
// services. While a scanner or a file panel works, the application's main
// frame (and so every window in it) refuses input, so no command can change
// the level the images are going into.
//
// One request at a time: disable answers false while an earlier request
// still holds the windows, and the service then starts nothing.

#include "platform/naming/DisEnableCallBack.h"

class KRVApp;

class DisEnableKRVApp : public DisEnableCallBack {
  public:
    explicit DisEnableKRVApp(KRVApp* app);
    ~DisEnableKRVApp() override;

    bool disable() override;
    // Gives the windows back; false when nothing was disabled.
    bool enable() override;
    bool inq_disabled() const { return m_disabled; }

  private:
    KRVApp* m_app;
    bool m_disabled = false;
};
