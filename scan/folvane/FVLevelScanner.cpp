#include "scan/folvane/FVLevelScanner.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/drawstore/ztstore/DrawPalListUtils.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/DrawingUtils.h"
#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/naming/ImageCreationService.h"
#include "platform/rasterkit/AlignedImage.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/KRVSmoothClampOp.h"
#include "scan/folvane/FVNames.h"

namespace {

FVLevelScanner::Target at_end(const DrawingList& list) {
    FVLevelScanner::Target target;
    target.start = target.end = list.size();
    return target;
}

}  // namespace

FVLevelScanner::FVLevelScanner(KRVFile& level, DrawingList& list, ChangeMngr* undo, int threshold,
                               std::vector<KRVString> names)
    : FVLevelScanner(level, list, undo, threshold, std::move(names), at_end(list)) {}

FVLevelScanner::FVLevelScanner(KRVFile& level, DrawingList& list, ChangeMngr* undo, int threshold,
                               std::vector<KRVString> names, const Target& target)
    : m_level(level),
      m_list(list),
      m_undo(undo),
      m_threshold(threshold),
      m_names(std::move(names)),
      m_target(target) {
    if (m_target.replace && m_target.only_unscanned) {
        m_target.start = next_to_replace(m_target.start - 1);
    }
}

FVLevelScanner::~FVLevelScanner() = default;

KRVString FVLevelScanner::image_name(const KRVString& label) {
    std::istringstream words(label.str());
    std::string word;
    std::string last;
    while (words >> word) {
        last = word;
    }
    return KRVString(last);
}

int FVLevelScanner::next_to_replace(int after) const {
    int pos = after + 1;
    while (m_target.only_unscanned && pos < m_target.end &&
           DrawingListUtils::inq_process_status(&m_list, pos) >= 0) {
        ++pos;
    }
    return pos < m_target.end ? pos : m_target.end;
}

KRVString FVLevelScanner::inq_next_label(bool long_form, ImageCreationService* service) const {
    KRVString name;
    if (m_target.replace) {
        const Drawing* header = DrawingProvider::inq_header(m_list.inq_id(m_target.start));
        if (header != nullptr) {
            name = header->inq_name();
            if (service != nullptr && header->inq_file() != nullptr &&
                KRVDefaults::inq_default("LoadScannerSettings", false)) {
                service->load_settings(header->inq_file()->inq_local_path());
            }
        }
    } else if (m_next_name < m_names.size()) {
        name = m_level.inq_string_value("Name") + " " + m_names[m_next_name];
    }
    if (long_form && !name.str().empty()) {
        return KRVString("drawing '") + name + "'";
    }
    return name;
}

bool FVLevelScanner::image_created(AlignedImage** holder, ImageCreationService* service) {
    if (holder == nullptr || *holder == nullptr) {
        return m_target.replace ? m_target.start < m_target.end : inq_names_left();
    }
    AlignedImage* image = *holder;
    if (m_threshold != 255 && image->inq_image() != nullptr) {
        // Cleaning keeps every tone the segmentation will call line, so no
        // stroke a drawing holds is lightened away before it is processed.
        KRVSmoothClampOp clamp(m_threshold, KRVDefaults::inq_default("ProcessLineThreshold", 128));
        if (std::unique_ptr<KRVPixmap> cleaned = clamp.new_filtered_pixmap(*image->inq_image())) {
            image->set_image(cleaned.release(), true);
        }
    }
    if (m_orientation != AlignedImage::k_no_orientation) {
        image->set_orientation(m_orientation);
    }
    m_turned = image->inq_orientation();
    // A turn that finds no memory leaves the image as it came; it is still
    // better kept sideways than lost.
    if (!image->do_gross_rotation()) {
        m_turned = AlignedImage::k_no_orientation;
    }
    KRVString name = image_name(service != nullptr ? service->inq_image_name() : KRVString());
    if (m_target.replace) {
        return replace_image(holder, service, name);
    }
    return insert_image(holder, service, name);
}

bool FVLevelScanner::insert_image(AlignedImage** holder, ImageCreationService* service,
                                  KRVString name) {
    // The names the user typed are the ones asked for: a file's or a
    // page's own name only names drawings for a caller that gave none.
    const bool supplied = !m_names.empty();
    if (supplied) {
        if (!inq_names_left()) {
            return false;
        }
        name = m_names[m_next_name];
    }
    if (name.str().empty()) {
        return false;
    }
    if (const KRVString refusal = FVNames::repeated_name_refusal(
            DrawingListUtils::names(&m_list), m_level.inq_string_value("Name"), {name});
        !refusal.str().empty()) {
        if (m_error.str().empty()) {
            m_error = refusal;
        }
        return false;
    }
    auto* drawing = new RefDrawing(holder, new KRVFile(), m_undo, nullptr);
    const KRVString full = m_level.inq_string_value("Name") + " " + name;
    const int old_size = m_list.size();
    const int pos = std::min(m_target.start, old_size);
    const int id = DrawingListUtils::insert_drawing(&m_list, pos, full, drawing, m_level);
    if (id < 0) {
        m_error = KRVString("Could not add drawing ") + full + ".";
        return false;
    }
    if (m_target.names_stay && pos < old_size) {
        DrawingListUtils::move_names(&m_list, pos, old_size + 1, 1);
    }
    m_target.start = pos + 1;
    m_target.end = m_target.start;
    finish_drawing(id, pos, m_turned);
    if (!m_reference.str().empty()) {
        if (Drawing* d = DrawingProvider::lock(id)) {
            if (d->inq_file4readwrite() != nullptr) {
                DrawingUtils::set_ref_image(*d->inq_file4readwrite(), m_reference);
            }
            DrawingProvider::unlock(id);
        }
    }
    ++m_made;
    if (supplied) {
        ++m_next_name;
    }
    saved(id, service);
    return inq_names_left();
}

bool FVLevelScanner::replace_image(AlignedImage** holder, ImageCreationService* service,
                                   const KRVString& name) {
    const int pos = m_target.start;
    const int id = m_list.inq_id(pos);
    if (pos >= m_target.end || id < 0) {
        return false;
    }
    if (const Drawing* header = DrawingProvider::inq_header(id);
        header != nullptr && header->inq_is_missing()) {
        // Its folder holds what could not be read; a scan saved over it
        // would be lost with it, so the drawing is left for the user to
        // mend and the scan goes to the next one.
        if (m_error.str().empty()) {
            const KRVString& why = header->inq_load_problem();
            // What could not be read holds no name: the drawing is named by
            // its folder, as the browser and the opening alert name it.
            KRVString shown = header->inq_name();
            if (shown.str().empty()) {
                shown = KRVString(
                    std::filesystem::path(header->inq_location().str()).filename().string());
            }
            m_error =
                KRVString("Drawing '") + shown + "' was not scanned: " +
                (why.str().empty() ? KRVString("Could not read ") + header->inq_location() : why) +
                ". Its folder is left as it is.";
        }
        m_target.start = next_to_replace(pos);
        return m_target.start < m_target.end;
    }
    if (!name.str().empty()) {
        const KRVString full = m_level.inq_string_value("Name") + " " + name;
        if (Drawing* old = DrawingProvider::lock(id)) {
            if (old->inq_name().str() != full.str()) {
                // Another drawing of the level has that name: the rescanned
                // one keeps its own.
                const KRVString refusal = FVNames::repeated_name_refusal(
                    DrawingListUtils::names(&m_list), m_level.inq_string_value("Name"), {name});
                if (refusal.str().empty()) {
                    old->set_name(full);
                } else if (m_error.str().empty()) {
                    m_error =
                        KRVString("Drawing '") + old->inq_name() + "' keeps its name. " + refusal;
                }
            }
            DrawingProvider::unlock(id);
        }
    }
    auto* drawing = new RefDrawing(holder, new KRVFile(), m_undo, nullptr);
    if (!DrawingListUtils::set_drawing(&m_list, pos, drawing)) {
        m_error = KRVString("Could not replace the drawing at position ") +
                  KRVString(std::to_string(pos + 1)) + ".";
        return false;
    }
    finish_drawing(id, pos, m_turned);
    ++m_made;
    saved(id, service);
    m_target.start = next_to_replace(pos);
    return m_target.start < m_target.end;
}

void FVLevelScanner::finish_drawing(int id, int pos, int orientation) {
    Drawing* drawing = DrawingProvider::lock(id);
    if (drawing == nullptr) {
        return;
    }
    drawing->inq_info4readwrite()->set_orientation(orientation);
    const KRVString name = drawing->inq_name();
    const std::string& path = m_level.inq_local_path().str();
    const bool model = path.size() >= 4 && path.compare(path.size() - 4, 4, ".crm") == 0;
    if (!model && m_list.size() > 1) {
        const int source_id = m_list.inq_id(pos == 0 ? 1 : 0);
        if (const Drawing* source = DrawingProvider::lock(source_id)) {
            // Another program may have given the level a model since the
            // source was read: unless it has changes of its own here, its
            // models are taken as its folder holds them now.
            std::unique_ptr<Drawing> on_disk;
            if (!source->inq_dirty() && !source->inq_is_missing() &&
                source->inq_file() != nullptr && !source->inq_location().str().empty()) {
                KRVString why;
                on_disk = Drawing::load(*source->inq_file(), nullptr, false, &why);
                if (on_disk->inq_is_missing()) {
                    on_disk.reset();
                }
            }
            drawing->copy_colour_models_from(on_disk ? on_disk.get() : source);
            DrawingProvider::unlock(source_id);
        }
    }
    drawing->set_dirty(true);
    DrawingProvider::unlock(id);
    KRVString message;
    bool ok = true;
    if (model && DrawPalListUtils::add_colour_model(id, m_level) < 0) {
        ok = false;
        message = KRVString("Could not give drawing ") + name + " the colour model " + path + ".";
    }
    KRVString why;
    if (!DrawPalListUtils::setup_paltemplates_used(id, m_undo, nullptr, nullptr, false, &why) &&
        ok) {
        ok = false;
        message = why;
    }
    if (!ok && m_error.str().empty()) {
        m_error = message;
    }
}

void FVLevelScanner::saved(int id, ImageCreationService* service) {
    KRVString message;
    if (!DrawingListUtils::save_drawings(&m_list, &message) && m_error.str().empty()) {
        m_error = message;
    }
    if (service != nullptr && KRVDefaults::inq_default("SaveScannerSettings", true)) {
        if (const Drawing* header = DrawingProvider::inq_header(id)) {
            if (header->inq_file() != nullptr) {
                service->save_settings(header->inq_file()->inq_local_path());
            }
        }
    }
}

bool FVLevelScanner::image_access_failed(ImageCreationService*) {
    if (m_target.replace) {
        // The drawing that could not be scanned is skipped.
        m_target.start = std::min(m_target.start + 1, m_target.end);
        return m_target.start < m_target.end;
    }
    // One name is spent so a run of failures ends.
    if (inq_names_left()) {
        ++m_next_name;
    }
    return inq_names_left();
}
