#pragma once
// CNodeRasterImageLoadDelegate: how the raster image node asks the user
// interface for image files. The scene-composition program installs one
// process-wide (CNodeImageDLLInitialiser::set_delegate) after the image
// node family's initialiser; nothing in the library deletes it.

class KRVStringSet;
class XSheet;

class CNodeRasterImageLoadDelegate {
  public:
    // Lets the user choose image files with the given extensions (flag is
    // always 1). A new set of the chosen, usable paths in the order chosen,
    // owned by the caller; null when the user cancelled or none remains.
    virtual KRVStringSet* inq_image_files(const KRVStringSet& extensions, int flag) = 0;
    // Told, before keys are made, that count new files carry numbers beyond
    // the scene's end, the highest being last_number. The delegate may
    // lengthen the sheet (as one undoable edit); the caller reads the scene
    // length again afterwards.
    virtual void images_beyond_scene_end(XSheet* sheet, int last_number, int count) = 0;

  protected:
    CNodeRasterImageLoadDelegate() = default;
    CNodeRasterImageLoadDelegate(const CNodeRasterImageLoadDelegate&) = default;
    CNodeRasterImageLoadDelegate& operator=(const CNodeRasterImageLoadDelegate&) = default;
    // Not virtual: the installer owns and deletes its delegate.
    ~CNodeRasterImageLoadDelegate() = default;
};
