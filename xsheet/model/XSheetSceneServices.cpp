/*
 * Keeps the process-wide pointer to the installed scene services and supplies the base answers for
 * a sheet outside a scene.
 */
#include "xsheet/model/XSheetSceneServices.h"

namespace {

XSheetSceneServices*& installed() {
    static XSheetSceneServices* services = nullptr;
    return services;
}

}  // namespace

XSheetSceneServices::~XSheetSceneServices() {
    // Services replaced earlier must not remove their successor when they are destroyed.
    if (installed() == this) {
        installed() = nullptr;
    }
}

XSheetSceneServices* XSheetSceneServices::inq_installed() {
    return installed();
}

void XSheetSceneServices::install(XSheetSceneServices* services) {
    installed() = services;
}

bool XSheetSceneServices::inq_unit_offset(KRVScene*, double*) {
    return false;
}

bool XSheetSceneServices::inq_field_chart_ratio(KRVScene*, double*) {
    return false;
}
