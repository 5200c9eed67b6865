/*
 * Converts the colours of loaded pixels while a process-wide switch is on. install and uninstall
 * set the switch before they flush, so that whatever is loaded again afterwards follows the new
 * setting.
 */
#include "platform/rasterkit/CMSBitmapProvider.h"

#include <atomic>

#include "platform/rasterkit/ColTagFiles.h"
#include "platform/rasterkit/ColourManager.h"
#include "platform/rasterkit/ColourTransform.h"
#include "platform/rasterkit/ObjectProvider.h"

namespace {

std::atomic<bool> g_installed{false};

}  // namespace

bool CMSBitmapProvider::install() {
    g_installed.store(true);
    ObjectProvider::flush_all();
    return true;
}

void CMSBitmapProvider::uninstall() {
    g_installed.store(false);
    ObjectProvider::flush_all();
}

bool CMSBitmapProvider::inq_is_installed() {
    return g_installed.load();
}

void CMSBitmapProvider::convert_loaded_pixels(const std::string& path,
                                              const std::vector<std::uint8_t>& icc,
                                              KRVPixmap& pixmap) {
    if (!g_installed.load()) {
        return;
    }
    ColourManager* cm = inq_colour_manager();
    if (!cm->inq_has_output_profile()) {
        return;
    }
    // The tag file is looked up only when icc is empty; a non-empty icc that yields no transform
    // does not fall back to it. Without a transform the pixels stay as they were loaded.
    std::unique_ptr<ColourTransform> t;
    if (!icc.empty()) {
        t = cm->new_transform_from_icc(icc);
    } else {
        KRVString tagged = inq_col_tag_file_for_image(KRVString(path));
        if (!tagged.is_null()) {
            t = cm->new_transform_from_path(tagged);
        }
    }
    if (t) {
        t->transform_pixmap(pixmap);
    }
}
