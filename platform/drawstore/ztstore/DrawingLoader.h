#pragma once
// DrawingLoader: how the drawing store reads and writes drawing folders.
//
// DrawingProvider and the list utilities reach a drawing's files only
// through the loader installed with DrawingProvider::set_loader, so the
// folder format lives in one place. KvdDrawingLoader is the built-in one.
#include <cstddef>
#include <memory>

#include "platform/krvlib/KRVString.h"

class ChangeMngr;
class Drawing;
class KRVFile;

class DrawingLoader {
  public:
    virtual ~DrawingLoader();

    // The drawing of the folder file names, made on undo. With header_only
    // only what the folder's "kvd" holds is read (name, references, models);
    // read_pixels adds the rest later, keeping the drawing's id. Null, with
    // *message naming the file, when the drawing cannot be read.
    virtual std::unique_ptr<Drawing> open(std::unique_ptr<KRVFile> file, ChangeMngr* undo,
                                          bool header_only, KRVString* message) = 0;
    // Reads the pixel data of a drawing opened header-only (or dropped)
    // into it. False, with *message, when it cannot be read.
    virtual bool read_pixels(Drawing& d, KRVString* message) = 0;
    // Drops the pixel data of a clean drawing so that read_pixels can bring
    // it back. False when this loader cannot: the drawing stays whole.
    virtual bool drop_pixels(Drawing& d) = 0;
    // The bytes d's pixel data takes in memory (greyscale and label rasters).
    virtual std::size_t pixel_bytes(const Drawing& d) const;
    // Writes d to its folder: every part when all, else the changed ones.
    // Success marks d clean; a failure answers false with *message
    // ("Could not save " + path + ": " + reason) and leaves d dirty.
    virtual bool save(Drawing& d, bool all, KRVString* message) = 0;
    // Deletes d's folder, only when it is a drawing folder (canonical path
    // ending ".drw", holding a "kvd" with "Format"). False, with *message,
    // when refused or when the delete failed.
    virtual bool erase(Drawing& d, KRVString* message) = 0;
};
