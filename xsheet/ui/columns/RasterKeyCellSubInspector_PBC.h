#pragma once
// RasterKeyCellSubInspector_PBC: the portable part of the "Key" tab of
// raster-sequence keys: the image name of the one selected key, and
// replacing that image with another file.
//
// Replacing is one undo step, "Replace Image". A file that is not a
// readable image is refused with the alert "File <path> is not an image or
// not of valid type!" and changes nothing.

#include "xsheet/ui/KeyCellSubInspector.h"

class KeyCell;

class RasterKeyCellSubInspector_PBC : public KeyCellSubInspector {
  public:
    // What inq_common_image_name found.
    enum class Names { None, One, Several };

    RasterKeyCellSubInspector_PBC() = default;
    ~RasterKeyCellSubInspector_PBC() override;

    // Over the inspected keys this inspector serves: Several at the second
    // such key; One with the formatted path of the single key's file name
    // when it has one; else None.
    Names inq_common_image_name(KRVString* name) const;
    // How many of the inspected keys this inspector serves.
    int inq_served_key_count() const;
    // For each inspected key this inspector serves: asks for an image file
    // ("Replace image", the readable and tiled image extensions) and gives
    // it to the key; the track is shown fully and refitted. The keys given
    // a file make one step "Replace Image". A cancelled panel changes
    // nothing for that key.
    void replace_image();

  private:
    bool serves(KeyCell* key) const;
};
