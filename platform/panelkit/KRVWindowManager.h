#pragma once
// KRVWindowManager: stored window layouts. Windows that want their place
// remembered register under their layout name; a layout slot records, for
// every registered window, its frame and whether it was visible, and
// restoring the slot puts them back. save_layouts writes every slot to the
// program's layouts file in the user settings folder ("<program>.layouts",
// the program being KRVDefaults' application name); the file is read the
// first time a slot is asked for.
//
// Windows with the same layout name share one entry: the first registered
// one is stored and restored. A window that is destroyed leaves the manager
// by itself.
//
// File form: one line per window of a slot, "<slot> <visible 0|1> <left>
// <bottom> <right> <top> <layout name>"; lines that do not read so are
// skipped.

#include <map>
#include <string>
#include <vector>

#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/KRVString.h"

class KRVWindow_PBC;

class KRVWindowManager {
  public:
    struct Placement {
        KRVRectangle frame;
        bool visible = false;
    };

    static KRVWindowManager* inq_sys_manager();

    void register_window(KRVWindow_PBC* window);
    void unregister_window(KRVWindow_PBC* window);
    bool inq_is_registered(const KRVWindow_PBC* window) const;

    // Records the frame and visibility of every registered window with a
    // layout name under slot (replacing what the slot held).
    void store_layouts(int slot);
    // Puts every registered window whose name the slot holds back in its
    // frame, shown or hidden as stored. False when the slot is empty.
    bool restore_layouts(int slot);
    // Writes every slot to the layouts file; false (nothing changed on
    // disk) when it cannot be written.
    bool save_layouts();
    // The stored placement of a window in a slot; false when there is none.
    bool inq_placement(int slot, const KRVString& layout_name, Placement& placement);
    // The layouts file of the current program.
    static KRVString inq_layouts_path();
    // Forgets the stored slots, so the next use reads the file again.
    void forget_layouts();

  private:
    void load_if_needed();

    std::vector<KRVWindow_PBC*> m_windows;
    std::map<int, std::map<std::string, Placement>> m_slots;
    bool m_loaded = false;
};
