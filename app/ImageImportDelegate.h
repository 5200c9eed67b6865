#pragma once
// ImageImportDelegate: how an image node added in Orvane asks the user for
// its image files, and what to do with images numbered beyond the scene's
// end. Installed at start-up by ImageUIDLLInitialiser, which owns it.

#include "compositor/imagenodes/CNodeRasterImageLoadDelegate.h"
#include "platform/krvlib/KRVString.h"

class ImageImportDelegate final : public CNodeRasterImageLoadDelegate {
  public:
    ImageImportDelegate() = default;
    ~ImageImportDelegate() = default;

    // The panel "Import Image" for the extensions (several files when flag
    // is 1), offering also the files without an extension that
    // looks_like_image. Each chosen file that does not open as an image is reported
    // ("File <path> is not an image or not of valid type!") and left out.
    // A new set of the rest, in the order chosen, owned by the caller;
    // null when the panel was cancelled or nothing is left.
    KRVStringSet* inq_image_files(const KRVStringSet& extensions, int flag) override;
    // Asks "Load Images" whether to lengthen the scene to last_number
    // frames or dope the extra images on 1's. "Lengthen" performs a length
    // change of the sheet as an undoable event in its open step (the
    // caller closes the step); "Dope on 1's" leaves it to the image node.
    void images_beyond_scene_end(XSheet* sheet, int last_number, int count) override;

    // Whether the file's first bytes are those of an image format the
    // suite reads (TIFF, PNG, JPEG, OpenEXR, DPX, Cineon): how the panel
    // tells images whose names have no extension.
    static bool looks_like_image(const KRVString& path);

    // The question asked for count images beyond the end, the highest
    // numbered last_number.
    static KRVString beyond_end_question(int last_number, int count);
};
