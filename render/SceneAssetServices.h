#pragma once
// SceneAssetServices: the exposure sheet's way to its scene (frame numbers
// after the cover sheet's start trim, and the scene's image assets), for
// programs that read scenes without the scene-composition program.
//
// install_if_none() installs the one process-wide instance unless some
// services are installed already; it is never removed.

#include "xsheet/model/XSheetSceneServices.h"

class SceneAssetServices : public XSheetSceneServices {
  public:
    static void install_if_none();

    bool inq_trimmed_frame_nu(KRVScene* scene, int frame, int* trimmed) override;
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
