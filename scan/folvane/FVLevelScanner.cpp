#include "scan/folvane/FVLevelScanner.h"

#include <sstream>
#include <string>

#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/naming/ImageCreationService.h"
#include "platform/rasterkit/AlignedImage.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/KRVSmoothClampOp.h"

FVLevelScanner::FVLevelScanner(KRVFile& level, DrawingList& list, ChangeMngr* undo, int threshold,
                               std::vector<KRVString> names)
    : m_level(level),
      m_list(list),
      m_undo(undo),
      m_threshold(threshold),
      m_names(std::move(names)) {}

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

bool FVLevelScanner::image_created(AlignedImage** holder, ImageCreationService* service) {
    if (holder == nullptr || *holder == nullptr) {
        return m_next_name < m_names.size();
    }
    AlignedImage* image = *holder;
    if (m_threshold != 255 && image->inq_image() != nullptr) {
        KRVSmoothClampOp clamp(m_threshold);
        if (std::unique_ptr<KRVPixmap> cleaned = clamp.new_filtered_pixmap(*image->inq_image())) {
            image->set_image(cleaned.release(), true);
        }
    }
    KRVString name = image_name(service != nullptr ? service->inq_image_name() : KRVString());
    const bool supplied = name.str().empty();
    if (supplied) {
        if (m_next_name >= m_names.size()) {
            return false;
        }
        name = m_names[m_next_name];
    }
    auto* drawing = new RefDrawing(holder, new KRVFile(), m_undo, nullptr);
    const KRVString full = m_level.inq_string_value("Name") + " " + name;
    const int id = DrawingListUtils::insert_drawing(&m_list, m_list.size(), full, drawing, m_level);
    if (id < 0) {
        m_error = KRVString("Could not add drawing ") + full + ".";
        return false;
    }
    ++m_made;
    if (supplied || (m_next_name < m_names.size() && m_names[m_next_name].str() == name.str())) {
        ++m_next_name;
    }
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
    return m_next_name < m_names.size();
}

bool FVLevelScanner::image_access_failed(ImageCreationService*) {
    // The name stays unused for the next image only when the source has
    // more to give; one name is spent so a run of failures ends.
    if (m_next_name < m_names.size()) {
        ++m_next_name;
    }
    return m_next_name < m_names.size();
}
