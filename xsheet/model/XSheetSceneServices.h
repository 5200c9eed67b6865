#pragma once
// XSheetSceneServices: what tracks of an exposure sheet ask of the scene
// that holds their sheet (XSheet::inq_scene): frame numbers counted after
// the start trim of the scene's cover sheet, the cover sheet's unit offset
// and field-chart ratio, and the image assets of the scene's asset manager.
//
// The scene document installs one implementation for the process
// (install); tests install their own. While none is installed every sheet
// acts as one outside a scene: frame numbers are not trimmed and image cells
// find and make no assets. Scenes and assets are passed through as they are;
// the tracks never look inside them.

class KRVScene;
class KRVString;
class RasterAsset;

class XSheetSceneServices {
  public:
    virtual ~XSheetSceneServices();

    // The installed services (not owned), or null.
    static XSheetSceneServices* inq_installed();
    // Installs services (null removes them). The caller keeps them alive
    // while installed.
    static void install(XSheetSceneServices* services);

    // The trimmed number of frame (TrimmedXSheetConverter::
    // inq_trimmed_frame_nu of the scene's cover sheet) into *trimmed; false,
    // *trimmed untouched, when the scene has no cover sheet or converter.
    virtual bool inq_trimmed_frame_nu(KRVScene* scene, int frame, int* trimmed) = 0;

    // The unit offset of the scene's cover sheet (CoverSheet::
    // inq_unit_offset), and the ratio of the scene's field chart
    // (KRVFieldChart::inq_aspect_ratio), into *value; false, *value
    // untouched, when the scene has no cover sheet or field chart. The base
    // class answers false, as a sheet outside a scene.
    virtual bool inq_unit_offset(KRVScene* scene, double* value);
    virtual bool inq_field_chart_ratio(KRVScene* scene, double* value);

    // The scene asset manager's image assets (type 0): a new asset for the
    // file at local_path (create_and_add_asset), and the asset of a tag
    // (lookup_asset); null without an asset manager or such an asset.
    virtual RasterAsset* create_and_add_raster_asset(KRVScene* scene,
                                                     const KRVString& local_path) = 0;
    virtual RasterAsset* lookup_raster_asset(KRVScene* scene, long tag) = 0;

    // One image asset's tag, local path and user name, its used and changed
    // flags, and its lost-file check (true abandons the load).
    virtual long inq_tag(RasterAsset* asset) = 0;
    virtual KRVString inq_local_path(RasterAsset* asset) = 0;
    virtual KRVString inq_user_name(RasterAsset* asset) = 0;
    virtual void set_used_flag(RasterAsset* asset, bool used) = 0;
    virtual bool inq_has_changed(RasterAsset* asset) = 0;
    virtual void set_has_changed(RasterAsset* asset, bool changed) = 0;
    virtual bool check_for_lost_file(RasterAsset* asset) = 0;
};
