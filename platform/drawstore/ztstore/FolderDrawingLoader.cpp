/*
 * Passes the store's loader calls on to the Drawing itself; load alone adds a check of its own,
 * for a missing file.
 */
#include "platform/drawstore/ztstore/FolderDrawingLoader.h"

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/krvlib/KRVFile.h"

std::unique_ptr<Drawing> FolderDrawingLoader::load(std::unique_ptr<KRVFile> file, ChangeMngr* undo,
                                                   bool pixels, KRVString* message) {
    if (!file || file->inq_null()) {
        if (message) {
            *message = "A drawing without a folder cannot be read.";
        }
        return nullptr;
    }
    // Drawing::load gets a reference, and the KRVFile is deleted when this call is over, so the
    // drawing must not keep a pointer to it.
    return Drawing::load(*file, undo, pixels, message);
}

bool FolderDrawingLoader::load_pixels(Drawing& d, KRVString* message) {
    return d.load_pixels(message);
}

bool FolderDrawingLoader::drop_pixels(Drawing& d) {
    return d.drop_pixels();
}

bool FolderDrawingLoader::save(Drawing& d, KRVString* message) {
    return d.save(message);
}

bool FolderDrawingLoader::save_all(Drawing& d, KRVString* message) {
    return d.save_all(message);
}

bool FolderDrawingLoader::erase(Drawing& d, KRVString* message) {
    return d.erase(message);
}
