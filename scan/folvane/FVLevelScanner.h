#pragma once
// FVLevelScanner: puts the images an image-creation service makes into a
// level: into new drawings inserted at one place, one name per image, or
// into the drawings of a selection, replacing their images in order.
//
// Each image is cleaned by the threshold (255: left as it is; tones darker
// than the setting "ProcessLineThreshold" keep their grey) and becomes a
// processed drawing that is saved at once, so a scan that stops half way
// keeps what was scanned. A new drawing is named "<level name> <name>": the
// name is the last word of the label the source gives the image (a
// scanner's " Sheet 12 " gives "12", a file its name), else the next of the
// names the caller supplied; a label equal to that next name uses it up.
// Two drawings of a level never share a name: a label that repeats a
// drawing's name (one the level had, or one this scan gave) names the
// drawing by the next supplied name instead, and with none left the image
// is left out and nothing is written for it; inq_notes says so either way.
// A supplied name a label took is not given again. The scan goes on while
// supplied names are left, or while the source labels its images (each
// image of several files chosen at once is put in or named as left out). A replaced drawing
// keeps its place, folder and name (the source's label, when it gives one,
// renames it, unless another drawing has that name). When
// "SaveScannerSettings" is on (the default) the service keeps its settings
// beside each drawing it made or replaced.
//
// Each image is turned upright by the orientation the scan was given
// (quarter turns anticlockwise), which the drawing records. A drawing made
// in a colour model (".crm") takes that model; one made in a level takes
// the colour models of the level's first drawing (the second when it is
// the first itself), so it paints like its neighbours.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/krvlib/KRVString.h"
#include "platform/naming/ImageCreationNotification.h"

class ChangeMngr;
class DrawingList;
class KRVFile;

class FVLevelScanner : public ImageCreationNotification {
  public:
    // Where the images go.
    struct Target {
        // false: new drawings before `start`; true: the drawings of
        // [start, end) in turn.
        bool replace = false;
        int start = 0;
        int end = 0;
        // Replacing: only drawings not scanned yet.
        bool only_unscanned = false;
        // Inserting without the names selected: the names stay with their
        // positions, so each new drawing takes the name of the place it
        // goes to and its own name goes to the end of the level.
        bool names_stay = false;
    };

    // level is the level file (its "Name" prefixes the drawing names), list
    // its drawings; both must outlive the scanner. New drawings go at the
    // end of the level.
    FVLevelScanner(KRVFile& level, DrawingList& list, ChangeMngr* undo, int threshold,
                   std::vector<KRVString> names);
    FVLevelScanner(KRVFile& level, DrawingList& list, ChangeMngr* undo, int threshold,
                   std::vector<KRVString> names, const Target& target);
    ~FVLevelScanner() override;

    // The drawing name for a source label: its last word, or empty.
    static KRVString image_name(const KRVString& label);

    bool image_created(AlignedImage** holder, ImageCreationService* service) override;
    bool image_access_failed(ImageCreationService* service) override;

    // What the source is to label the image it makes next: the name of the
    // drawing to be replaced, or "<level name> <next supplied name>";
    // long_form gives "drawing '<name>'". When replacing and service is
    // given and "LoadScannerSettings" is on, the service first takes the
    // settings saved beside that drawing.
    KRVString inq_next_label(bool long_form, ImageCreationService* service) const;

    // The quarter turns each image is given before it becomes a drawing;
    // AlignedImage::k_no_orientation (the default) keeps the image's own.
    void set_orientation(int quarter_turns) { m_orientation = quarter_turns; }
    int inq_orientation() const { return m_orientation; }

    // New drawings get path as their reference image (empty: none).
    void set_reference_image(const KRVString& path) { m_reference = path; }

    // Drawings made or replaced so far, and the first failure (empty when
    // none).
    int inq_made() const { return m_made; }
    const KRVString& inq_error() const { return m_error; }
    // What the scan did otherwise than the labels asked, one sentence per
    // image, in order: a label that named another drawing, an image left
    // out for want of a name.
    const std::vector<KRVString>& inq_notes() const { return m_notes; }
    // Where the next image would go: the next drawing to replace (its end
    // when done), or the insertion place after the last new drawing.
    int inq_position() const { return m_target.start; }
    // Whether supplied names are left that no drawing of the level has.
    bool inq_names_left() const { return first_free_name() < m_names.size(); }

  private:
    // Whether a drawing of the level is named "<level name> <name>".
    bool inq_level_has(const KRVString& name) const;
    // The index of the next supplied name no drawing has; the count when
    // none is left.
    std::size_t first_free_name() const;
    static std::string trimmed(const KRVString& text);
    // How a note names the image being put in: its file, else its label.
    static KRVString image_called(const ImageCreationService* service);
    void note(const KRVString& message);
    bool insert_image(AlignedImage** holder, ImageCreationService* service, KRVString name);
    bool replace_image(AlignedImage** holder, ImageCreationService* service, const KRVString& name);
    void saved(int id, ImageCreationService* service);
    int next_to_replace(int after) const;
    // Records the turn and gives the drawing at pos its colour models.
    void finish_drawing(int id, int pos, int orientation);

    KRVFile& m_level;
    DrawingList& m_list;
    ChangeMngr* m_undo;
    int m_threshold;
    std::vector<KRVString> m_names;
    Target m_target;
    int m_orientation = 4;
    // The orientation of the image being put in, recorded by its drawing.
    int m_turned = 4;
    std::size_t m_next_name = 0;
    int m_made = 0;
    KRVString m_error;
    std::vector<KRVString> m_notes;
    KRVString m_reference;
};
