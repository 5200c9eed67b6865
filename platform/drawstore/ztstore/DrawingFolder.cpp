#include "platform/drawstore/ztstore/DrawingFolder.h"

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/krvlib/KRVFile.h"

std::unique_ptr<Drawing> DrawingFolder::load(const KRVFile& folder, ChangeMngr* undo, bool,
                                             KRVString* message) {
    auto d = std::unique_ptr<Drawing>(new Drawing(new KRVFile(folder), undo));
    d->m_missing = true;
    d->m_editable = false;
    if (message) {
        *message = "Could not read " + folder.inq_local_path().str() + ": not written yet";
    }
    return d;
}
bool DrawingFolder::load_pixels(Drawing&, KRVString*) {
    return false;
}
bool DrawingFolder::save(Drawing&, bool, KRVString*) {
    return false;
}
bool DrawingFolder::erase(const Drawing&, KRVString*) {
    return false;
}
bool DrawingFolder::is_drawing_folder(const KRVString&, KRVString*) {
    return false;
}
void DrawingFolder::set_fail_file_operation(int) {}
int DrawingFolder::inq_file_operations() {
    return 0;
}
