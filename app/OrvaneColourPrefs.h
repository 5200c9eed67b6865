#pragma once
// OrvaneColourPrefs: Orvane's display colours, two editing switches of the
// exposure sheet and the stored window layouts (WindowLayoutShotbox). One
// process-wide instance (inq_global_prefs) is read from
// "<settings>/Orvane/.ColorPrefs.nt" on first use (".ColorPrefs" when that
// cannot be opened) and written back by save. A missing, damaged,
// truncated or newer file gives the defaults without a message, and is
// left as it is until the user saves.
//
// The nine colours are indexed by colour type: 0 transform, 1 matte,
// 2 camera (also the drawing window's camera rectangle), 3 filter, 4 image
// sources, 5 the ink-and-paint program's nodes, 6 output, 7 miscellaneous,
// 8 trimmed regions. Watchers (OrvanePrefsWatcher) hear of every change.
//
// Stream form: the nine colours, the selected-column and selected-frame
// colours (embedded), the layout store (with class header), then
// auto_column_order, reserved_flag and insert_mode_editing as ints. Files
// of older programs hold 5 colours (before 92) or 8 (before 142); the
// colours they lack are plain KRVColours (opaque black), not the defaults.
// The layout store arrived in 102, the flags in 103, 112 and 114.

#include <memory>
#include <vector>

#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVString.h"

class OrvanePrefsWatcher;
class WindowLayoutShotbox;

class OrvaneColourPrefs : public KRVObject {
  public:
    static constexpr int colour_count = 9;

    // The defaults: the colour table, auto column order on, the other two
    // switches off, no layout stored.
    OrvaneColourPrefs();
    OrvaneColourPrefs(const OrvaneColourPrefs&) = delete;
    OrvaneColourPrefs& operator=(const OrvaneColourPrefs&) = delete;
    explicit OrvaneColourPrefs(KRVIStream& is);
    ~OrvaneColourPrefs() override;

    KRV_DECLARE_PERSISTENT(OrvaneColourPrefs)
    void storer(KRVOStream& os) override;

    // The process's preferences, read on the first call; never null.
    static OrvaneColourPrefs* inq_global_prefs();
    // A new object read from the preferences file (the caller owns it), or
    // null when neither file holds a readable one.
    static OrvaneColourPrefs* read_prefs_file();
    // "<settings>/Orvane" and the file in it.
    static KRVString inq_prefs_directory();
    static KRVString inq_prefs_path();

    // The colour at index 0..8; with fade, moved toward white (each
    // component becomes 1 - 0.8 x (1 - value)), as the exposure sheet shows
    // columns. Another index answers plain black.
    KRVColour inq_colour(int index, bool fade) const;
    // Stores the colour and tells the watchers; then, with a scene open,
    // redraws the drawing window for the camera colour (2), else the scene
    // graph and the exposure sheet. An index outside 0..8 is ignored.
    void set_colour(int index, const KRVColour& colour);
    KRVColour inq_camera_rect_display_colour() const { return m_colours[2]; }
    const KRVColour& inq_selected_column_colour() const { return m_selected_column_colour; }
    const KRVColour& inq_selected_frame_colour() const { return m_selected_frame_colour; }
    // Store the colour and tell the watchers; nothing is redrawn.
    void set_selected_column_colour(const KRVColour& colour);
    void set_selected_frame_colour(const KRVColour& colour);

    WindowLayoutShotbox* inq_window_layout_shotbox() const { return m_shotbox.get(); }

    bool inq_auto_column_order() const { return m_auto_column_order; }
    // A change to true puts the current scene's columns in order; setting
    // the present value does nothing.
    void set_auto_column_order(bool on);
    bool inq_reserved_flag() const { return m_reserved_flag; }
    bool inq_insert_mode_editing() const { return m_insert_mode_editing; }
    // Also the exposure sheet's insert mode for keys
    // (SubColumn::shuffle_to_make_space_for_keys).
    void set_insert_mode_editing(bool on);

    void add_watcher(OrvanePrefsWatcher* watcher);
    void remove_watcher(OrvanePrefsWatcher* watcher);

    // Writes the preferences to inq_prefs_path, making the folder first. A
    // folder that cannot be made gives the alert "Can't make directory
    // <dir>\nPreferences not saved" and writes nothing. The file is written
    // beside the old one and renamed over it, so a failed write (reported)
    // leaves the old file. True when the file was written.
    bool save();
    // The same for any preferences object of the program: object's stream
    // to path in the preferences folder, made with folder_mode when missing.
    static bool save_prefs_object(KRVObject& object, const KRVString& path, int folder_mode);

  private:
    KRVColour m_colours[colour_count];
    KRVColour m_selected_column_colour;
    KRVColour m_selected_frame_colour;
    std::unique_ptr<WindowLayoutShotbox> m_shotbox;
    bool m_auto_column_order = true;
    bool m_reserved_flag = false;
    bool m_insert_mode_editing = false;
    std::vector<OrvanePrefsWatcher*> m_watchers;
};
