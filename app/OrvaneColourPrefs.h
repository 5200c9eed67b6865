#pragma once
// OrvaneColourPrefs: Orvane's colour preferences, made on first use and
// kept to the end of the run, holding the window-layout store. The colours
// and their file come later; the layout store is empty.

#include <memory>

class WindowLayoutShotbox;

class OrvaneColourPrefs {
  public:
    // The process's preferences; never null.
    static OrvaneColourPrefs* inq_global_prefs();

    WindowLayoutShotbox* inq_window_layout_shotbox() const { return m_shotbox.get(); }

  private:
    OrvaneColourPrefs();
    std::unique_ptr<WindowLayoutShotbox> m_shotbox;
};
