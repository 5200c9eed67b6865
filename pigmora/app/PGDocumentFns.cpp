#include "pigmora/app/PGDocumentFns.h"

#include <filesystem>
#include <vector>

#include "pigmora/app/ModelFns.h"
#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PGDoc.h"
#include "platform/drawstore/ztstore/DrawPalListUtils.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/GroupedPaletteList.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/PalArrangeMap.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/PaletteList.h"
#include "platform/drawstore/ztstore/PaletteListUtils.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReferenceList.h"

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

namespace {

// Every part adopt_document_parts ties to the document, in its order.
std::vector<DirtyableOb*> document_parts(PGDoc* doc) {
    std::vector<DirtyableOb*> parts;
    DrawingList* drawings = doc->inq_drawing_list();
    for (int i = 0; drawings != nullptr && i < drawings->size(); ++i) {
        const int id = drawings->inq_id(i);
        if (Drawing* d = DrawingProvider::lock(id)) {
            parts.push_back(d);
            DrawingProvider::unlock(id);
        }
    }
    const KRVFileReferenceList* palettes = doc->inq_opened_palettes_reflist();
    if (palettes == nullptr || palettes->inq_empty()) {
        return parts;
    }
    const PalTemplatesUsed* used = doc->inq_paltemplates_used();
    for (int i = 0; used != nullptr && i < used->size(); ++i) {
        if (const PalTemplate* t = used->inq_template(i)) {
            // The store owns its templates; the list only shows them.
            parts.push_back(const_cast<PalTemplate*>(t));
        }
    }
    GroupedPaletteList* groups = doc->inq_palette_list();
    if (groups == nullptr) {
        return parts;
    }
    for (PaletteList* group : groups->ordered(nullptr, used)) {
        if (group == nullptr || group->size() == 0) {
            continue;
        }
        if (PalArrangeMap* arrangement = group->inq_palette(0)->get_arrange4readwrite()) {
            parts.push_back(arrangement);
        }
        for (int i = 0; i < group->size(); ++i) {
            if (PalPalette* p = group->inq_palette(i)) {
                parts.push_back(p);
            }
        }
    }
    return parts;
}

}  // namespace

void adopt_document_parts(PGDoc* doc) {
    if (doc == nullptr) {
        return;
    }
    for (DirtyableOb* part : document_parts(doc)) {
        part->add_parent(doc);
    }
}

void release_document_parts(PGDoc* doc) {
    if (doc == nullptr) {
        return;
    }
    for (DirtyableOb* part : document_parts(doc)) {
        part->remove_parent(doc);
    }
}

bool is_model_path(const KRVString& path) {
    return std::filesystem::path(path.c_str()).extension() == ".crm";
}

void set_browser_title(PGBrowserWindow_PBC* window, bool model) {
    if (window == nullptr || window->inq_doc() == nullptr ||
        window->inq_doc()->inq_file() == nullptr) {
        return;
    }
    const KRVFile* file = window->inq_doc()->inq_file();
    KRVString title = file->inq_string_value("Name");
    title += " (";
    title += file->inq_local_path().get_file();
    title += ") ";
    title += model ? "Model" : "Level";
    title += " - ";
    title += file->inq_local_path();
    window->set_title(title);
}

void destroy_document(PGDoc* doc, LCol2VisAtt* map, bool colour_stylist) {
    if (doc != nullptr) {
        release_document_parts(doc);
        DrawingListUtils::release_drawings(doc->inq_drawing_list());
        if (doc->inq_reference_drawings() != nullptr) {
            DrawPalListUtils::release_drawings(doc->inq_reference_drawings());
        }
        PaletteListUtils::release_palettes(doc->inq_palette_list());
    }
    if (!colour_stylist && map != nullptr) {
        // For such users the system palette is a private copy made at
        // opening, or the one made for a new model: nobody else holds it.
        const PalTemplate* sys = SysPalTemplate::inq_syspal_template(nullptr);
        if (PalPalette* copy = map->inq_palette_for(sys)) {
            map->set_palette(map->get_templates_used()->inq_index(sys), nullptr);
            delete copy;
        }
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
