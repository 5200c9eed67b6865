/*
 * Loads and saves the render mode as one persistent object. Loading gives null at the first
 * obstacle (no file, a stream that will not open, an unusable object), and inq_global_prefs then
 * falls back to a default object.
 */
#include "app/OrvaneRenderPrefs.h"

#include <string>
#include <vector>

#include "app/OrvaneColourPrefs.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/GeneralIStream.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVFolders.h"
#include "platform/panelkit/KRVAlertPanel.h"

KRV_DEFINE_PERSISTENT(OrvaneRenderPrefs, "KRVObject", 130)

OrvaneRenderPrefs::OrvaneRenderPrefs(KRVIStream& is) : KRVObject(is) {
    is >> m_render_mode;
}

OrvaneRenderPrefs::~OrvaneRenderPrefs() = default;

// Must write the same values, in the same order, as the stream constructor reads.
void OrvaneRenderPrefs::storer(KRVOStream& os) {
    os << m_render_mode;
}

KRVString OrvaneRenderPrefs::inq_prefs_path() {
    KRVString path = OrvaneColourPrefs::inq_prefs_directory();
    path.append_path(KRVString("RenderPrefs"));
    return path;
}

OrvaneRenderPrefs* OrvaneRenderPrefs::read_prefs_file() {
    const KRVString path = inq_prefs_path();
    if (!inq_file_exists(path)) {
        return nullptr;
    }
    GeneralIStream is(path.c_str());
    if (is.inq_error_state() != 0) {
        return nullptr;
    }
    KRVObject* object = is.read_owned_object(inq_class_descriptor_s());
    auto* prefs = dynamic_cast<OrvaneRenderPrefs*>(object);
    // The stream is checked again, since damage may show only while the object is read. The delete
    // goes through object because prefs is null when the object is of another class; deleting null
    // does nothing.
    if (is.inq_error_state() != 0 || prefs == nullptr) {
        delete object;
        return nullptr;
    }
    return prefs;
}

OrvaneRenderPrefs* OrvaneRenderPrefs::inq_global_prefs() {
    // Kept to the end of the process.
    static OrvaneRenderPrefs* prefs = [] {
        OrvaneRenderPrefs* read = read_prefs_file();
        return read != nullptr ? read : new OrvaneRenderPrefs();
    }();
    return prefs;
}

bool OrvaneRenderPrefs::save() {
    // Beside the colour preferences; the folder is made as the user's own.
    return OrvaneColourPrefs::save_prefs_object(*this, inq_prefs_path(), 0755);
}
