#pragma once
// RasterSeqCellData: the data of a raster-sequence key: the image file the
// key shows, and the scene asset (RasterAsset) that stands for it in the
// asset manager of the scene whose sheet holds the key.
//
// The cell's text is the asset's user name. The data registers its file as
// an asset of its scene when it is set up there (loading, a new file, or
// arriving in another scene's sheet), and takes the asset's path again
// whenever the asset's file was replaced. Scenes and assets are reached
// through the installed XSheetSceneServices; without them, or outside a
// scene, the file name and tag stay as they are.
//
// It registers "DopingCellData" as the name of its base class, and that
// name stands for CellData, so it is read wherever cell data is.
//
// Stream form (version 97): the CellData part; the asset tag (int, -1 for
// none); the file name (a string, object with class header, null allowed).
// Streams of version 96 or below end after the tag (no file name: it comes
// from the asset found by tag). The asset is not stored.

#include <memory>

#include "platform/krvlib/KRVString.h"
#include "xsheet/model/CellData.h"

class ClassDescriptor;
class KRVStringList;
class RasterAsset;

class RasterSeqCellData : public CellData {
  public:
    static constexpr int file_name_since_version = 97;

    // No file, tag -1, no asset.
    explicit RasterSeqCellData(BaseCell* cell);
    // Tag, asset and a copy of the file name of source; no cell.
    explicit RasterSeqCellData(const RasterSeqCellData* source);
    explicit RasterSeqCellData(KRVIStream& is);
    ~RasterSeqCellData() override;

    KRV_DECLARE_PERSISTENT(RasterSeqCellData)
    void storer(KRVOStream& os) override;

    CellData* duplicate() const override;
    // Sets the data up in its scene without marking anything changed, then
    // the base's completion; otherwise the asset's lost-file check (true
    // abandons the load), or false without an asset.
    bool load_finished_with_abort() override;

    // A copy of name becomes the file; the asset is forgotten and the file
    // registered again in the key's scene; the text follows.
    void set_file_name(const KRVString& name);
    // Takes asset with its tag and (a copy of) its path; null leaves tag -1
    // and no file. The text follows.
    void set_asset(RasterAsset* asset);
    // The data arrived in a sheet: the asset is forgotten and the file
    // registered again in that sheet's scene.
    void added_to_column();
    // The text becomes the asset's user name (nothing without an asset).
    void update_string();
    // Appends the file name, unless the list holds it already.
    void get_dependencies(KRVStringList& list, bool flag);
    // Marks the asset used (nothing without an asset).
    void mark_used_assets();

    // The file; null when there is none.
    const KRVString* inq_file_name() const { return m_file_name.get(); }
    int inq_tag() const { return m_tag; }
    RasterAsset* inq_asset() const { return m_asset; }

    // The "DopingCellData" name under CellData (see the class comment).
    static const ClassDescriptor* inq_doping_class_descriptor_s();

  private:
    void setup_assets(bool report_change);

    std::unique_ptr<KRVString> m_file_name;
    int m_tag = -1;
    RasterAsset* m_asset = nullptr;
};
