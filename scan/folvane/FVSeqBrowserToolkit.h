#pragma once
// FVSeqBrowserToolkit: the input of Folvane's scanning browser: the
// sequence browser's clicks and stepping keys, after which the application
// takes the browser's selection (a click on a name line selects names, one
// on the image box images; keys keep what is selected); the insertion key
// (Insert) and the deletion keys (Delete, Backspace, the keypad's Delete)
// go to the application's browser_key, which scans, names or deletes as
// the selection says. A key
// the application does not take goes on to the base toolkit.

#include <functional>

#include "platform/pgfvui/SeqBrowserToolkit.h"

class FVApp_PBC;

class FVSeqBrowserToolkit : public SeqBrowserToolkit {
  public:
    // What a selection change selects.
    enum class Kind { images, names, same };

    // selection_changed runs after a click or key changed the browser's
    // selection (the window hands it to the application).
    explicit FVSeqBrowserToolkit(std::function<void(Kind)> selection_changed, FVApp_PBC* app);
    ~FVSeqBrowserToolkit() override;

    void mouse_down(const KRVMouseEvent* event) override;
    bool handle_keydown(const KRVKeyEvent* event) override;

  private:
    std::function<void(Kind)> m_selection_changed;
    FVApp_PBC* m_app;
};
