/*
 * Holds the user's colours, three switches and the window layout store, and moves them between
 * memory and a preferences file. The first call of inq_global_prefs makes the shared object, from
 * the file if it can be read and from defaults otherwise. Setters change the object at once and
 * then, as the setting requires, tell the watchers or refresh the current scene's windows; the
 * file changes only through save. The reading constructor and storer must agree on field order,
 * with the stream version telling the reader which fields an older file has.
 */
#include "app/OrvaneColourPrefs.h"

#include <algorithm>
#include <string>

#include "app/OrvaneApp_PBC.h"
#include "app/OrvanePrefsWatcher.h"
#include "app/UIKRVScene.h"
#include "app/WindowLayoutShotbox.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "drawwindow/DrawingWindow_qt.h"
#include "drawwindow/SwatchManager.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/GeneralIStream.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVFolders.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVAlertPanel.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetWindow_qt.h"

KRV_DEFINE_PERSISTENT(OrvaneColourPrefs, "KRVObject", 142)

namespace {

// The position here is the index inq_colour and set_colour take; entry 2, black, is the camera
// colour.
const KRVColour default_colours[OrvaneColourPrefs::colour_count] = {
    KRVColour(0.667, 0.71, 0.8),    KRVColour(0.73, 0.457, 0.484),  KRVColour(0, 0, 0),
    KRVColour(0.527, 0.687, 0.558), KRVColour(0.589, 0.551, 0.734), KRVColour(0.668, 0.511, 0.7234),
    KRVColour(0.789, 0.672, 0.551), KRVColour(0.9, 0.9, 0.9),       KRVColour(0.953, 0.647, 0.929)};

// The stream versions that brought the eighth and ninth colours, the layout
// store and the three switches.
constexpr int eight_colours_version = 92;
// The highest of these thresholds, though it concerns the colours read first: a file of version
// 114 to 141 has the layout store and all three switches but only eight colours.
constexpr int nine_colours_version = 142;
constexpr int layouts_version = 102;
constexpr int auto_order_version = 103;
constexpr int reserved_flag_version = 112;
constexpr int insert_mode_version = 114;

bool read_flag(KRVIStream& is) {
    // Stored switches are integers, and any value but 0 reads as true.
    int value = 0;
    is >> value;
    return value != 0;
}

UIKRVScene* current_ui_scene() {
    OrvaneApp_PBC* app = OrvaneApp_PBC::inq_orvane_app();
    return app != nullptr ? app->inq_current_ui_scene() : nullptr;
}

// Accepts a null window and one without a canvas, so callers can pass on whatever the scene
// returns.
void redraw(GraphicWindow* window) {
    if (window == nullptr) {
        return;
    }
    if (GraphicCanvas_PBC* canvas = window->get_canvas()) {
        canvas->need_redraw();
    }
}

// The drawing window draws the camera's frame in the camera colour; a
// closed one draws it when it opens.
void redraw_drawing_window(UIKRVScene* ui_scene) {
    SwatchManager* swatches = ui_scene->inq_swatch_manager();
    redraw(swatches != nullptr ? swatches->inq_window() : nullptr);
}

// Reads the preferences object from path; null when the file cannot be
// opened or holds no readable one.
OrvaneColourPrefs* read_prefs_at(const KRVString& path, bool& opened) {
    // A file that is there but damaged counts as opened: the older file is
    // tried only when there is none.
    opened = inq_file_exists(path) && !inq_is_directory(path);
    if (!opened) {
        return nullptr;
    }
    GeneralIStream is(path.c_str());
    if (is.inq_error_state() != 0) {
        return nullptr;
    }
    KRVObject* object = is.read_owned_object(OrvaneColourPrefs::inq_class_descriptor_s());
    // The cast gives null for an object of another class, while object still points to it and can
    // be deleted.
    auto* prefs = dynamic_cast<OrvaneColourPrefs*>(object);
    // The error state is tested a second time because the stream can break partway through the
    // object, leaving it only partly filled.
    if (is.inq_error_state() != 0 || prefs == nullptr) {
        // A damaged file: whatever was read of it goes.
        delete object;
        return nullptr;
    }
    return prefs;
}

}  // namespace

OrvaneColourPrefs::OrvaneColourPrefs()
    : m_selected_column_colour(0.976471, 0.976471, 0.578125),
      m_selected_frame_colour(0.580392, 1.0, 0.533333),
      m_shotbox(std::make_unique<WindowLayoutShotbox>()) {
    std::copy(std::begin(default_colours), std::end(default_colours), std::begin(m_colours));
    // Goes through the setter so that the static in SubColumn agrees with the member from the
    // start.
    set_insert_mode_editing(false);
}

OrvaneColourPrefs::OrvaneColourPrefs(KRVIStream& is) : KRVObject(is) {
    const int version = is.inq_version();
    // A version 100 file, for example, gives eight colours and the two selection colours, then a
    // fresh layout store, automatic column order on and the other two switches off.
    int colours = 5;
    if (version >= eight_colours_version) {
        colours = 8;
    }
    if (version >= nine_colours_version) {
        colours = colour_count;
    }
    for (int i = 0; i < colours; ++i) {
        m_colours[i] = KRVColour(is);
    }
    m_selected_column_colour = KRVColour(is);
    m_selected_frame_colour = KRVColour(is);
    if (version >= layouts_version) {
        m_shotbox.reset(WindowLayoutShotbox::read_owned_from(is));
    }
    // Catches both a file too old to hold layouts and a read that returned null; start-up uses the
    // store without testing it.
    if (!m_shotbox) {
        m_shotbox = std::make_unique<WindowLayoutShotbox>();
    }
    m_auto_column_order = version >= auto_order_version ? read_flag(is) : true;
    m_reserved_flag = version >= reserved_flag_version ? read_flag(is) : false;
    set_insert_mode_editing(version >= insert_mode_version ? read_flag(is) : false);
}

OrvaneColourPrefs::~OrvaneColourPrefs() = default;

// Writes the newest layout with no version tests, so a field added here needs a matching read at
// the same place in the constructor, behind a new version threshold. The colours carry no class
// header because the reader builds them directly from the stream.
void OrvaneColourPrefs::storer(KRVOStream& os) {
    KRVObject::storer(os);
    for (KRVColour& colour : m_colours) {
        os.insert_without_class_hdr(&colour);
    }
    os.insert_without_class_hdr(&m_selected_column_colour);
    os.insert_without_class_hdr(&m_selected_frame_colour);
    os.insert_with_class_hdr(m_shotbox.get());
    os << (m_auto_column_order ? 1 : 0);
    os << (m_reserved_flag ? 1 : 0);
    os << (m_insert_mode_editing ? 1 : 0);
}

// Only composes the path; the folder itself is made in save_prefs_object.
KRVString OrvaneColourPrefs::inq_prefs_directory() {
    KRVString dir = get_user_krv_directory();
    dir.append_path(KRVString("Orvane"));
    return dir;
}

KRVString OrvaneColourPrefs::inq_prefs_path() {
    KRVString path = inq_prefs_directory();
    path.append_path(KRVString(".ColorPrefs.nt"));
    return path;
}

// The caller owns the result, which is null when no readable preferences are found. Since save
// writes to inq_prefs_path, the older name stops being read once a save has succeeded.
OrvaneColourPrefs* OrvaneColourPrefs::read_prefs_file() {
    bool opened = false;
    OrvaneColourPrefs* prefs = read_prefs_at(inq_prefs_path(), opened);
    if (!opened) {
        KRVString older = inq_prefs_directory();
        older.append_path(KRVString(".ColorPrefs"));
        prefs = read_prefs_at(older, opened);
    }
    return prefs;
}

OrvaneColourPrefs* OrvaneColourPrefs::inq_global_prefs() {
    // Kept to the end of the process, as the program's other preferences.
    static OrvaneColourPrefs* prefs = [] {
        // Null covers a missing file and a damaged one alike; the program then runs on defaults,
        // and the next successful save replaces the damaged file.
        OrvaneColourPrefs* read = read_prefs_file();
        return read != nullptr ? read : new OrvaneColourPrefs();
    }();
    return prefs;
}

KRVColour OrvaneColourPrefs::inq_colour(int index, bool fade) const {
    if (index < 0 || index >= colour_count) {
        return KRVColour();
    }
    // Fading works on a copy, so the stored colour keeps its full strength.
    KRVColour colour = m_colours[index];
    if (fade) {
        colour.fade_to_white(0.8);
    }
    return colour;
}

void OrvaneColourPrefs::set_colour(int index, const KRVColour& colour) {
    if (index < 0 || index >= colour_count) {
        return;
    }
    m_colours[index] = colour;
    // The loop walks a copy of the list, so a watcher may add or remove watchers while being told.
    // One removed during the round is still called, and so must live until the round ends.
    for (OrvanePrefsWatcher* watcher : std::vector<OrvanePrefsWatcher*>(m_watchers)) {
        watcher->colour_changed(index);
    }
    UIKRVScene* ui_scene = current_ui_scene();
    if (ui_scene == nullptr) {
        return;
    }
    if (index == 2) {
        redraw_drawing_window(ui_scene);
    } else {
        redraw(ui_scene->inq_graph_window());
        redraw(ui_scene->inq_xsheet_window());
    }
}

// Redraws nothing itself, unlike set_colour: a window showing this colour learns of the change
// only as a watcher.
void OrvaneColourPrefs::set_selected_column_colour(const KRVColour& colour) {
    m_selected_column_colour = colour;
    for (OrvanePrefsWatcher* watcher : std::vector<OrvanePrefsWatcher*>(m_watchers)) {
        watcher->selected_column_colour_changed();
    }
}

void OrvaneColourPrefs::set_selected_frame_colour(const KRVColour& colour) {
    m_selected_frame_colour = colour;
    for (OrvanePrefsWatcher* watcher : std::vector<OrvanePrefsWatcher*>(m_watchers)) {
        watcher->selected_frame_colour_changed();
    }
}

void OrvaneColourPrefs::set_auto_column_order(bool on) {
    // Leaving early on an unchanged value means the column order is checked only when the switch
    // goes from off to on.
    if (on == m_auto_column_order) {
        return;
    }
    m_auto_column_order = on;
    if (!on) {
        return;
    }
    if (UIKRVScene* ui_scene = current_ui_scene()) {
        if (DisplayXSheet* display = ui_scene->inq_display_xsheet()) {
            display->check_column_order();
        }
    }
}

void OrvaneColourPrefs::set_insert_mode_editing(bool on) {
    m_insert_mode_editing = on;
    SubColumn::shuffle_to_make_space_for_keys = on;
}

void OrvaneColourPrefs::add_watcher(OrvanePrefsWatcher* watcher) {
    // Refusing duplicates means one call per change for each watcher. The list does not own its
    // entries, so a watcher must be removed before it is destroyed.
    if (watcher != nullptr &&
        std::find(m_watchers.begin(), m_watchers.end(), watcher) == m_watchers.end()) {
        m_watchers.push_back(watcher);
    }
}

void OrvaneColourPrefs::remove_watcher(OrvanePrefsWatcher* watcher) {
    m_watchers.erase(std::remove(m_watchers.begin(), m_watchers.end(), watcher), m_watchers.end());
}

bool OrvaneColourPrefs::save() {
    return save_prefs_object(*this, inq_prefs_path(), 0777);
}

// Path should lie in the preferences directory, the one folder made ready here whatever path says.
// The user has already been told of a failure when false comes back.
bool OrvaneColourPrefs::save_prefs_object(KRVObject& object, const KRVString& path,
                                          int folder_mode) {
    create_user_krv_directory();
    const KRVString dir = inq_prefs_directory();
    // An existing folder is left as it is, so folder_mode matters only when one has to be made.
    if (!inq_is_directory(dir) && makedir(dir, folder_mode) == krv_makedir_failed) {
        const KRVString message =
            KRVString("Can't make directory ") + dir + KRVString("\nPreferences not saved");
        ui_run_alert_panel(message.c_str());
        return false;
    }
    // The object is turned into bytes in memory first, so the file is not touched until its whole
    // content is ready.
    BinOStream os;
    os.insert_with_class_hdr(&object);
    const std::vector<std::uint8_t> bytes = os.inq_bytes();
    KRVString reason;
    if (!krv_write_file_atomically(path, std::string(bytes.begin(), bytes.end()), &reason)) {
        const KRVString message = KRVString("Can't write ") + path + KRVString("\n") + reason +
                                  KRVString("\nPreferences not saved");
        ui_run_alert_panel(message.c_str());
        return false;
    }
    return true;
}
