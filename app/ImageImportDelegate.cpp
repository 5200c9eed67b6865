/*
 * Lets the user pick image files for an image node and settles what happens to images numbered
 * past the scene's end. A modal panel collects the paths, using a check of the leading bytes for
 * names that tell nothing, and each path is then opened as a mip map before it is let through, so
 * the byte check only widens the offer and the opening decides. The second task asks one question
 * and, for one answer alone, changes the sheet's length.
 */
#include "app/ImageImportDelegate.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/krvlib/KRVStringSet.h"
#include "platform/krvlib/KRVUIServices.h"
#include "platform/panelkit/FileOpenPanel.h"
#include "platform/panelkit/KRVAlertPanel.h"
#include "platform/rasterkit/TiledMipMap.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/ChangeLengthEvt.h"

bool ImageImportDelegate::looks_like_image(const KRVString& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    unsigned char head[4] = {0, 0, 0, 0};
    // A file of fewer than four bytes fails this read and counts as no image, even though the JPEG
    // mark needs only three.
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) {
        return false;
    }
    const auto starts = [&head](std::initializer_list<unsigned char> magic) {
        return std::equal(magic.begin(), magic.end(), head);
    };
    return starts({'I', 'I', 42, 0}) || starts({'M', 'M', 0, 42}) ||              // TIFF
           starts({0x89, 'P', 'N', 'G'}) ||                                       // PNG
           starts({0xFF, 0xD8, 0xFF}) ||                                          // JPEG
           starts({0x76, 0x2F, 0x31, 0x01}) ||                                    // OpenEXR
           starts({'S', 'D', 'P', 'X'}) || starts({'X', 'P', 'D', 'S'}) ||        // DPX
           starts({0x80, 0x2A, 0x5F, 0xD7}) || starts({0xD7, 0x5F, 0x2A, 0x80});  // Cineon
}

KRVStringSet* ImageImportDelegate::inq_image_files(const KRVStringSet& extensions, int flag) {
    FileOpenPanel panel("Import Image");
    // Drawings exported from Pigmora are named without an extension.
    panel.set_content_check(&ImageImportDelegate::looks_like_image);
    const std::vector<KRVString> types(extensions.begin(), extensions.end());
    const std::vector<KRVString> chosen = panel.run_modal_get_files(types, flag == 1);
    if (chosen.empty()) {
        return nullptr;
    }
    auto images = std::make_unique<KRVStringSet>();
    for (const KRVString& path : chosen) {
        // Opened only to learn whether it loads; the map goes again at the end of this turn of the
        // loop.
        const TiledMipMap map(path, nullptr, nullptr, 0, false);
        if (map.inq_is_loaded()) {
            images->add(path);
        } else {
            const KRVString message =
                KRVString("File ") + path + " is not an image or not of valid type!";
            ui_run_alert_panel(message.c_str());
        }
    }
    if (images->is_empty()) {
        return nullptr;
    }
    return images.release();
}

KRVString ImageImportDelegate::beyond_end_question(int last_number, int count) {
    char text[512];
    // A count of 1 gives "1 image is numbered", 3 gives "3 images are numbered".
    std::snprintf(text, sizeof text,
                  "%d image%s numbered beyond the end of the scene. Lengthen the scene to %d "
                  "frames, or dope the additional image%s on 1's following the last valid one, "
                  "which might result in some being discarded?",
                  count, count == 1 ? " is" : "s are", last_number, count == 1 ? "" : "s");
    return KRVString(text);
}

void ImageImportDelegate::images_beyond_scene_end(XSheet* sheet, int last_number, int count) {
    const KRVString question = beyond_end_question(last_number, count);
    // The first button answers 1. With any other answer nothing changes here.
    if (run_alert_panel(question.c_str(), "Load Images", "Lengthen", "Dope on 1's") != 1 ||
        sheet == nullptr) {
        return;
    }
    // Performed before it is handed over: without an undo recorder the
    // sheet deletes the event at once.
    auto* evt = new ChangeLengthEvt(sheet, last_number);
    evt->toggle();
    sheet->add_change_event(evt);
}
