#include "pigmora/app/PGDocumentFns.h"

#include "pigmora/app/ModelFns.h"
#include "pigmora/app/PGDoc.h"
#include "platform/drawstore/ztstore/DrawPalListUtils.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/PaletteListUtils.h"
#include "platform/krvlib/KRVFile.h"

namespace {

std::function<void(KRVFile*)>& open_callback() {
    static std::function<void(KRVFile*)> callback;
    return callback;
}

// The model of the browser's current drawing is chosen with the model
// commands; until a browser can name one, there is nothing to open.
bool open_current_model(PGBrowserWindow_PBC*, const KRVEvent*) {
    return false;
}

}  // namespace

PGBrowserWindow_PBC* open_document(KRVFile* file, ChangeMngr*, bool, bool, bool, int,
                                   PegDisplayPrefs*, char, int) {
    delete file;
    return nullptr;
}

PGBrowserWindow_PBC* new_model_document(ChangeMngr*, int, PegDisplayPrefs*, char, int) {
    return nullptr;
}

std::unique_ptr<KRVFile> create_traced_level(ChangeMngr*) {
    return nullptr;
}

std::unique_ptr<DrawingList> choose_level_drawings(const KRVString&) {
    return nullptr;
}

void destroy_document(PGDoc* doc, LCol2VisAtt* map, bool) {
    if (doc != nullptr) {
        DrawingListUtils::release_drawings(doc->inq_drawing_list());
        if (doc->inq_reference_drawings() != nullptr) {
            DrawPalListUtils::release_drawings(doc->inq_reference_drawings());
        }
        PaletteListUtils::release_palettes(doc->inq_palette_list());
    }
    delete map;
    delete doc;
}

void set_open_callback(std::function<void(KRVFile*)> open) {
    open_callback() = std::move(open);
    ModelFns::set_open_action(open_callback() ? open_current_model : nullptr);
}

const std::function<void(KRVFile*)>& inq_open_callback() {
    return open_callback();
}
