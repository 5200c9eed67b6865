#pragma once
// KvdDrawingLoader: the built-in drawing loader. It reads and writes only a
// drawing folder's "kvd" (name, "RefImages", "Models", "Format"): a drawing
// it opens is unscanned and editable, and it refuses to save a drawing that
// holds pixel data rather than write the folder without it. Programs install
// the full folder loader with DrawingProvider::set_loader.
#include "platform/drawstore/ztstore/DrawingLoader.h"

class KvdDrawingLoader : public DrawingLoader {
  public:
    // The "Format" this build writes and the newest it reads.
    static constexpr int format = 1;

    std::unique_ptr<Drawing> load(std::unique_ptr<KRVFile> file, ChangeMngr* undo, bool pixels,
                                  KRVString* message) override;
    bool load_pixels(Drawing& d, KRVString* message) override;
    bool drop_pixels(Drawing& d) override;
    bool save(Drawing& d, KRVString* message) override;
    bool save_all(Drawing& d, KRVString* message) override { return save(d, message); }
    bool erase(Drawing& d, KRVString* message) override;

    // Whether path is a folder erase may delete: not a link itself, its
    // canonical path ends ".drw", and it holds a "kvd" with "Format".
    // *reason says why not.
    static bool is_drawing_folder(const KRVString& path, KRVString* reason);
};
