#pragma once
// FVLevelScanner: puts the images an image-creation service makes into new
// drawings of a level, at the end of the level, one name per image.
//
// Each image is cleaned by the threshold (255: left as it is), becomes a
// processed drawing named "<level name> <name>" and is saved into the
// level's folder at once, so a scan that stops half way keeps what was
// scanned. The name is the last word of the label the source gives the
// image (a scanner's " Sheet 12 " gives "12"), else the next of the names
// the caller supplied. When "SaveScannerSettings" is on (the default) the
// service keeps its settings beside each drawing.

#include <memory>
#include <vector>

#include "platform/krvlib/KRVString.h"
#include "platform/naming/ImageCreationNotification.h"

class ChangeMngr;
class DrawingList;
class KRVFile;

class FVLevelScanner : public ImageCreationNotification {
  public:
    // level is the level file (its "Name" prefixes the drawing names), list
    // its drawings; both must outlive the scanner.
    FVLevelScanner(KRVFile& level, DrawingList& list, ChangeMngr* undo, int threshold,
                   std::vector<KRVString> names);
    ~FVLevelScanner() override;

    // The drawing name for a source label: its last word, or empty.
    static KRVString image_name(const KRVString& label);

    bool image_created(AlignedImage** holder, ImageCreationService* service) override;
    bool image_access_failed(ImageCreationService* service) override;

    // Drawings made so far, and the first save failure (empty when none).
    int inq_made() const { return m_made; }
    const KRVString& inq_error() const { return m_error; }

  private:
    KRVFile& m_level;
    DrawingList& m_list;
    ChangeMngr* m_undo;
    int m_threshold;
    std::vector<KRVString> m_names;
    std::size_t m_next_name = 0;
    int m_made = 0;
    KRVString m_error;
};
