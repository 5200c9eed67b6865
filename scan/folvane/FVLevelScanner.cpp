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

std::string FVLevelScanner::trimmed(const KRVString& text) {
    const std::string& t = text.str();
    const std::size_t first = t.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return std::string();
    }
    return t.substr(first, t.find_last_not_of(" \t\r\n") - first + 1);
}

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
    } else if (const std::size_t next = first_free_name(); next < m_names.size()) {
        name = m_level.inq_string_value("Name") + " " + m_names[next];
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

bool FVLevelScanner::inq_level_has(const KRVString& name) const {
    const std::string full = m_level.inq_string_value("Name").str() + " " + name.str();
    const KRVStringArray held = DrawingListUtils::names(&m_list);
    for (int i = 0; i < held.count(); ++i) {
        if (held.inq_string(i).str() == full) {
            return true;
        }
    }
    return false;
}

std::size_t FVLevelScanner::first_free_name() const {
    // A supplied name a drawing took already (an image labelled with it)
    // is not given again.
    std::size_t next = m_next_name;
    while (next < m_names.size() && inq_level_has(m_names[next])) {
        ++next;
    }
    return next;
}

bool FVLevelScanner::insert_image(AlignedImage** holder, ImageCreationService* service,
                                  KRVString name) {
    const KRVString level_name = m_level.inq_string_value("Name");
    const std::size_t free_name = first_free_name();
    // A source that labels its images may go on once the supplied names
    // are used up: its next image may bring a name of its own.
    const bool labelled = !name.str().empty();
    bool supplied = !labelled;
    if (labelled && inq_level_has(name)) {
        // The label repeats a drawing's name: the image takes the next
        // supplied name instead, or, with none left, stays out.
        const KRVString taken = level_name + " " + name;
        if (free_name >= m_names.size()) {
            note(KRVString("Drawing '") + taken + "' is already in the level: " +
                 image_called(service) + " is left out, as no name is left for it.");
            return true;
        }
        supplied = true;
        note(KRVString("Drawing '") + taken +
             "' is already in the level: the new drawing is named '" + level_name + " " +
             m_names[free_name] + "'.");
    }
    if (supplied) {
        if (free_name >= m_names.size()) {
            note(KRVString("No name is left for ") + image_called(service) + ": it is left out.");
            return false;
        }
        name = m_names[free_name];
    }
    auto* drawing = new RefDrawing(holder, new KRVFile(), m_undo, nullptr);
    const KRVString full = level_name + " " + name;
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
    // The supplied name is used up when it named the drawing, or when the
    // label gave the drawing that very name.
    if (supplied || (free_name < m_names.size() && m_names[free_name].str() == name.str())) {
        m_next_name = free_name + 1;
    }
    saved(id, service);
    return inq_names_left() || labelled;
}

KRVString FVLevelScanner::image_called(const ImageCreationService* service) {
    const KRVString file = service != nullptr ? service->inq_image_file() : KRVString();
    if (!file.str().empty()) {
        return KRVString("the image file ") + file;
    }
    const std::string label = trimmed(service != nullptr ? service->inq_image_name() : KRVString());
    return label.empty() ? KRVString("the next image") : KRVString("the image '" + label + "'");
}

void FVLevelScanner::note(const KRVString& message) {
    m_notes.push_back(message);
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

bool FVLevelScanner::image_access_failed(ImageCreationService* service) {
    if (m_target.replace) {
        // The drawing that could not be scanned is skipped.
        m_target.start = std::min(m_target.start + 1, m_target.end);
        return m_target.start < m_target.end;
    }
    // One name is spent so a run of failures ends; a source that labels
    // its images (the files chosen at once) goes on to the next, which
    // may be named by its own label.
    if (const std::size_t next = first_free_name(); next < m_names.size()) {
        m_next_name = next + 1;
    }
    return inq_names_left() ||
           !image_name(service != nullptr ? service->inq_image_name() : KRVString()).str().empty();
}
