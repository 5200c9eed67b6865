#pragma once
// SceneSheetServices: the scene document's answers to what the tracks of an
// exposure sheet ask of the scene that holds them (XSheetSceneServices):
// frame numbers counted through the cover sheet's trim converter, and image
// files registered as raster assets (type 0) of the scene's asset manager.
//
// One instance serves every scene of the process; install_s puts it in place
// (idempotent). A scene without a cover sheet, converter or asset manager
// answers as a sheet outside a scene: untrimmed numbers, no assets.

#include "xsheet/model/XSheetSceneServices.h"

class SceneSheetServices : public XSheetSceneServices {
  public:
    // The process's instance, installed; later calls return the same one.
    static SceneSheetServices* install_s();

    bool inq_trimmed_frame_nu(KRVScene* scene, int frame, int* trimmed) override;
    bool inq_unit_offset(KRVScene* scene, double* value) override;
    bool inq_field_chart_ratio(KRVScene* scene, double* value) override;
    RasterAsset* create_and_add_raster_asset(KRVScene* scene, const KRVString& local_path) override;
    RasterAsset* lookup_raster_asset(KRVScene* scene, long tag) override;
    long inq_tag(RasterAsset* asset) override;
    KRVString inq_local_path(RasterAsset* asset) override;
    KRVString inq_user_name(RasterAsset* asset) override;
    void set_used_flag(RasterAsset* asset, bool used) override;
    bool inq_has_changed(RasterAsset* asset) override;
    void set_has_changed(RasterAsset* asset, bool changed) override;
    bool check_for_lost_file(RasterAsset* asset) override;
};
