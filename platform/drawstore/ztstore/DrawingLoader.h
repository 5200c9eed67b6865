#pragma once
// DrawingLoader: how the drawing store reads and writes drawing folders.
//
// DrawingProvider and the list utilities reach a drawing's files only
// through the loader installed with DrawingProvider::set_loader, so the
// folder format lives in one place. FolderDrawingLoader is the built-in one.
#include <cstddef>
#include <memory>

#include "platform/krvlib/KRVString.h"

class ChangeMngr;
class Drawing;
class KRVFile;

class DrawingLoader {
  public:
    virtual ~DrawingLoader();

    // The drawing of the folder file names, made on undo. Without pixels
    // only what the folder's "kvd" holds is read (name, references, models);
    // load_pixels adds the rest later, keeping the drawing's id. Null, with
    // *message naming the file, when the drawing cannot be read (the store
    // then makes a missing placeholder); a loader may answer a placeholder
    // itself.
    virtual std::unique_ptr<Drawing> load(std::unique_ptr<KRVFile> file, ChangeMngr* undo,
                                          bool pixels, KRVString* message) = 0;
    // Reads the pixel data of a drawing loaded without it (or dropped) into
    // it. False, with *message, when it cannot be read.
    virtual bool load_pixels(Drawing& d, KRVString* message) = 0;
    // Drops the pixel data of a clean drawing so that load_pixels can bring
    // it back. False when this loader cannot: the drawing stays whole.
    virtual bool drop_pixels(Drawing& d) = 0;
    // The bytes d's pixel data takes in memory (greyscale and label rasters).
    virtual std::size_t pixel_bytes(const Drawing& d) const;
    // Writes d's dirty or missing parts to its folder (save_all: every
    // part). Success marks d clean; a failure answers false with *message
    // ("Could not save " + path + ": " + reason) and leaves d dirty.
    virtual bool save(Drawing& d, KRVString* message) = 0;
    virtual bool save_all(Drawing& d, KRVString* message) = 0;
    // Deletes d's folder, only when it is a drawing folder (canonical path
    // ending ".drw", holding a "kvd" with "Format"). False, with *message,
    // when refused or when the delete failed.
    virtual bool erase(Drawing& d, KRVString* message) = 0;
};
