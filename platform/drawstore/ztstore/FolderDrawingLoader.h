#pragma once
// FolderDrawingLoader: the store's built-in drawing loader. It reads and
// writes drawing folders in their own format (Drawing::load, save,
// save_all, erase; docs/drawing-formats.md): a folder that cannot be read
// whole loads as a missing placeholder whose message names the file, and
// every save goes through the folder's generations, so an interrupted save
// leaves the old or the new drawing.
#include "platform/drawstore/ztstore/DrawingLoader.h"

class FolderDrawingLoader : public DrawingLoader {
  public:
    // Never null for a file: a placeholder when the folder cannot be read.
    // Null, with *message, without a file.
    std::unique_ptr<Drawing> load(std::unique_ptr<KRVFile> file, ChangeMngr* undo, bool pixels,
                                  KRVString* message) override;
    bool load_pixels(Drawing& d, KRVString* message) override;
    bool drop_pixels(Drawing& d) override;
    bool save(Drawing& d, KRVString* message) override;
    bool save_all(Drawing& d, KRVString* message) override;
    bool erase(Drawing& d, KRVString* message) override;
};
