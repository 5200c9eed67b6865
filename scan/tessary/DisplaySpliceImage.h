#pragma once
// DisplaySpliceImage: the background being built, as a graphic on the splice
// window's canvas: an ordered list of image sections (the first at the
// bottom, the last on top, overlay sections among them) placed in the
// common pixel space of the output.
//
// It decides where a new section goes (8 inches to the right of the
// registration point of the selected section, or of the first one; the
// first of all at (0, 0)), keeps the output's resolution and sample layout
// (set by the first image, kept until the last section goes), checks colour
// profiles, lets the user select, move, crop, turn, reorder, lock and delete
// sections, draws them one by one or composed, and keeps the last used
// orientation in "TessaryOrientation.cfg" in the scan-data folder.
//
// Output layout: the resolution and bits per sample come from the first
// image; the samples per pixel cover every section's (colour when any is,
// alpha when any has it). A section whose pixel type differs from the
// output's is converted to it when it enters.
//
// Coordinates: output pixels, x to the right, y upwards; the canvas's units
// are output pixels too. The graphic works without a canvas or window (the
// window-related steps are then skipped), so it can be composed and saved
// without a display.

#include <cstdint>

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/IntVector2.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/DisplayGraphic.h"
#include "platform/rasterkit/KRVPixmap.h"

class ImageSection;
class KRVMouseEvent;
class SpliceWindow_PBC;
class TiledMipMap;

class DisplaySpliceImage : public DisplayGraphic {
  public:
    // Move directions of move_selected.
    enum Direction { move_up = 21, move_down = 22, move_left = 23, move_right = 24 };
    // reorder_selected values.
    enum Reorder { reorder_up = 11, reorder_down = 12 };
    // hit_kind answers.
    enum HitKind { hit_none = 0, hit_body = 1, hit_edge = 2 };

    // Empty; the current orientation is read from the orientation file.
    DisplaySpliceImage();
    // Deletes the sections and writes the orientation file.
    ~DisplaySpliceImage() override;

    // --- Bringing images in ---------------------------------------------
    // A section from an image file, or from a scanned pixmap wrapped as
    // TiledMipMap(pixmap, true); the map is owned from now on. It goes on
    // top, becomes the selected section (and the registration section when
    // there is none) and takes the current orientation.
    void add_section(TiledMipMap* map);
    // A scan in overlay mode: combined with the selected plain section into
    // an overlay, or, when nothing or an overlay is selected, a new plain
    // section. The pixmap is owned from now on. When the overlay cannot be
    // built the alert "An Overlay cannot be constructed from these Images"
    // is shown, the pixmap is dropped and the selected section keeps its
    // image.
    void add_overlay_image(KRVPixmap* pixmap);
    // An overlay from two image files (both owned from now on).
    void add_overlay_from_files(TiledMipMap* first, TiledMipMap* second);
    // Whether an image with the colour profile at path may be added (see
    // docs/tessary.md); may ask the user. With no sections yet, an existing
    // profile becomes the output's. path is resolved when it is a link.
    bool check_profile(KRVString& path);

    // --- Editing the selected section ------------------------------------
    // Each does nothing without a selected section or when it is locked
    // (except set_selected_locked and make_selected_registration).
    void move_selected(int direction, int step);
    // Also sets the current orientation, with or without a selection.
    void set_orientation(int quarter_turns);
    void reorder_selected(int how);
    void set_selected_locked(bool locked);
    void make_selected_registration();
    // The delete key: asks "Delete the selected image section?" and deletes
    // it. Always answers false.
    bool delete_command() override;

    // --- Queries -----------------------------------------------------------
    // The registration section's registration point, else (0, 0).
    Vector2 image_origin() const;
    // The selected section's registration point minus the registration
    // section's ((0, 0) when either is missing).
    Vector2 selected_offset() const;
    // Bytes of the composed image: extent width x height x samples per
    // pixel x bytes per sample.
    std::int64_t memory_size() const;
    // Position of the selected section in the list (0 the bottom); the
    // count when none is selected.
    int selected_index() const;
    int section_count() const { return m_sections.count(); }
    bool has_selected() const { return m_selected != nullptr; }
    bool selected_is_locked() const;
    bool selected_is_registration() const;
    // The selected section's orientation, else the current orientation.
    int current_orientation() const;
    PixType pixel_type() const { return KRVPixmap::pixel_type_of(m_spp, m_bps); }
    double resolution() const { return m_resolution; }
    int inq_samples_per_pixel() const { return m_spp; }
    int inq_bits_per_sample() const { return m_bps; }
    const KRVLinkedList& inq_sections() const { return m_sections; }
    ImageSection* inq_section(int index) const;
    ImageSection* inq_selected() const { return m_selected; }
    ImageSection* inq_registration() const { return m_registration; }
    void select_section(ImageSection* section);
    int inq_background_pegging() const { return m_pegging; }
    void set_background_pegging(int index) { m_pegging = index; }
    const KRVString& inq_colour_profile_path() const { return m_profile_path; }
    // The union of the sections' visible rectangles ((0, 0, 0, 0) for none).
    const IntRect& inq_extent() const { return m_extent; }
    int inq_orientation_setting() const { return m_orientation; }

    // --- Mouse (through the section tool) ---------------------------------
    void mouse_down(const KRVMouseEvent* event);
    void mouse_dragged(const KRVMouseEvent* event);
    void mouse_up(const KRVMouseEvent* event);
    int hit_kind(const KRVMouseEvent* event) const;

    // --- View ----------------------------------------------------------------
    // Recomputes the extent and the bounds; answers the area to redraw (old
    // and new extent).
    BoundingBox recompute_extent();
    // Sets the view clear zoom restores to show the whole image (a tenth to
    // spare), or (0, 0) at zoom 1 without a resolution.
    void zoom_to_image();
    void set_bounds() override;
    void draw_self(const KRVRectangle& area, GraphicTool* tool, KRVDrawState state) override;

    // The window whose canvas shows the image, or null.
    SpliceWindow_PBC* inq_splice_window() const;

    // --- Orientation file ----------------------------------------------------
    // "<scan-data folder>/TessaryOrientation.cfg".
    static KRVString orientation_file_path();
    // The orientation the file holds: the last line's number, truncated; a
    // negative value gives 0 and a larger one is taken modulo 4; 0 when the
    // file cannot be read.
    static int read_orientation_file(const KRVString& path);
    // Writes "<n>\n" and makes the file readable by all and writable by its
    // owner (0644). False when it cannot be written.
    static bool write_orientation_file(const KRVString& path, int orientation);

    // The layout holding both (colour when either has colour, alpha when
    // either has alpha), in samples per pixel.
    static int merge_layout(int samples_a, int samples_b);

  private:
    IntVector2 placement_for(const TiledMipMap* map) const;
    TiledMipMap* conform(TiledMipMap* map) const;
    KRVPixmap* converted_pixmap(KRVPixmap* pixmap, PixType type) const;
    void append_new_section(ImageSection* section);
    void after_change();
    double zoom() const;
    double tolerance() const;
    ImageSection* hit_test(Vector2& p, int& part) const;
    Vector2 snap(const Vector2& p) const;
    void drag_step(const KRVMouseEvent* event);
    void redraw(const BoundingBox& area) const;
    BoundingBox widened(const IntRect& r) const;
    BoundingBox section_area(const ImageSection* section) const;
    void set_changed();

    KRVLinkedList m_sections{true};
    ImageSection* m_registration = nullptr;
    ImageSection* m_selected = nullptr;
    double m_resolution = 0;
    int m_spp = 0;
    int m_bps = 0;
    int m_orientation = 0;
    int m_pegging = 0;
    KRVString m_profile_path;
    IntRect m_extent;
    int m_grabbed_part = 0;
    Vector2 m_grab_point;
    IntVector2 m_grab_position;
    bool m_no_drag_yet = true;
};
