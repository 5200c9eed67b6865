/*
 * Keeps the list of image sections that make up a splice and carries out the edits on it, from
 * adding and pairing to moving, turning, cropping and deleting. The list runs from the bottom
 * section at index 0 to the top one, and m_selected and m_registration point into it, so neither
 * may outlive its section. A change of geometry gathers the area it touches, lets recompute_extent
 * renew m_extent, then redraws and tells the window; the view is refitted too, during a drag only
 * at its end. A m_resolution of 0 means that no image has set the format yet. Drawing shows the
 * separate sections or one composed picture.
 */
#include "scan/tessary/DisplaySpliceImage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVFolders.h"
#include "platform/krvlib/KRVReporting.h"
#include "platform/krvlib/KRVUIServices.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVAlertPanel.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/panelkit/PixmapPainterImage.h"
#include "platform/rasterkit/PixTile.h"
#include "platform/rasterkit/TiledMipMap.h"
#include "scan/tessary/ImageSection.h"
#include "scan/tessary/OverlaySection.h"
#include "scan/tessary/SectionCompositor.h"
#include "scan/tessary/SplicePrefs.h"
#include "scan/tessary/SpliceWindow_PBC.h"

namespace {

constexpr const char* k_overlay_failed = "An Overlay cannot be constructed from these Images";

bool has_alpha(int spp) {
    return spp == 2 || spp == 4;
}

// The layout with an alpha channel added (an overlay always carries one).
int with_alpha(int spp) {
    // Grey 1 becomes 2 and colour 3 becomes 4; counts that already include alpha pass through
    // unchanged.
    return spp == 1 ? 2 : (spp == 3 ? 4 : spp);
}

// The comparisons are strict, so rectangles that only share an edge do not meet.
bool meets(const KRVRectangle& a, const KRVRectangle& b) {
    return a.inq_left() < b.inq_right() && b.inq_left() < a.inq_right() &&
           a.inq_bottom() < b.inq_top() && b.inq_bottom() < a.inq_top();
}

// Scales the map's origin to pixels, with the aspect applied to y alone. An origin of (30, 60) at
// 300 dpi and aspect 1 gives (150, 300).
Vector2 scaled_origin_of(const TiledMipMap* map) {
    const Vector2 o = map->inq_origin();
    const double r = map->inq_dpi();
    return Vector2(o.x * r / 60.0, o.y * r * map->inq_aspect() / 60.0);
}

// The mipmap level about the size things take on screen at a zoom.
int level_for_zoom(double zoom) {
    // Written as a negated test so that a NaN zoom also ends at level 0. Rounding down picks the
    // finer neighbour: zoom 0.3 gives log2(3.33) = 1.74 and so level 1, half size, which is still
    // finer than the screen needs.
    if (!(zoom > 0) || zoom >= 1) {
        return 0;
    }
    return std::clamp(static_cast<int>(std::floor(std::log2(1.0 / zoom))), 0, 16);
}

}  // namespace

DisplaySpliceImage::DisplaySpliceImage() {
    // The orientation is read once here and written back by the destructor, so with several
    // objects alive the last one destroyed decides what is remembered.
    m_orientation = read_orientation_file(orientation_file_path());
}

DisplaySpliceImage::~DisplaySpliceImage() {
    // Both pointers refer to sections in the list, so they are dropped before the list is emptied.
    m_selected = nullptr;
    m_registration = nullptr;
    m_sections.clear();
    write_orientation_file(orientation_file_path(), m_orientation);
}

// --- Orientation file ---------------------------------------------------------

KRVString DisplaySpliceImage::orientation_file_path() {
    KRVString path = inq_krv_scan_data_directory();
    path.append_path("TessaryOrientation.cfg");
    return path;
}

// Returns a value from 0 to 3 whatever the file holds. A missing or empty file and a negative
// number give 0, 2.9 is cut to 2, and 7 wraps to 3.
int DisplaySpliceImage::read_orientation_file(const KRVString& path) {
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return 0;
    }
    char line[512];
    int value = 0;
    // Each line overwrites the value of the one before, so the last line counts; a line that does
    // not start with a number sets it to 0.
    while (std::fgets(line, sizeof line, file) != nullptr) {
        const double v = std::strtod(line, nullptr);
        // Truncated; what no int holds counts as 0.
        value = (std::isfinite(v) && v > INT_MIN && v < INT_MAX) ? static_cast<int>(v) : 0;
    }
    std::fclose(file);
    if (value < 0) {
        return 0;
    }
    return value % 4;
}

bool DisplaySpliceImage::write_orientation_file(const KRVString& path, int orientation) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fprintf(file, "%d\n", orientation) > 0;
    // Output is buffered, so a full disk may show only when the file is closed. The result of the
    // close therefore counts towards success.
    const bool closed = std::fclose(file) == 0;
    // Readable by everyone, writable by its owner only.
    const bool permissions = krv_chmod(path, 0644) == 0;
    return written && closed && permissions;
}

// Finds the smallest layout that holds both images: colour if either has it, alpha if either has
// it. Colour without alpha (3) and grey with alpha (2) give 4. A count of 0 adds nothing, so
// merging 0 with 3 stays 3.
int DisplaySpliceImage::merge_layout(int samples_a, int samples_b) {
    const bool colour = samples_a >= 3 || samples_b >= 3;
    const bool alpha = has_alpha(samples_a) || has_alpha(samples_b);
    return colour ? (alpha ? 4 : 3) : (alpha ? 2 : 1);
}

// --- Bringing images in -----------------------------------------------------

IntVector2 DisplaySpliceImage::placement_for(const TiledMipMap* map) const {
    // A new image is placed relative to the selected section, or to the bottom one when nothing is
    // selected. Without either it goes to (0, 0), which is where the first image lands.
    const ImageSection* base = m_selected != nullptr ? m_selected : inq_section(0);
    if (base == nullptr || map == nullptr) {
        return IntVector2(0, 0);
    }
    // Eight times the resolution moves the new image well to the right of its base, by 2400 pixels
    // at 300 dpi, before its own scaled origin is added. The resolution must be set before this is
    // called.
    const Vector2 registration = base->registration_point() + Vector2(8.0 * m_resolution, 0);
    return IntVector2::roundoff(registration + scaled_origin_of(map));
}

// Takes over the pixmap and returns the one to use from then on. When a conversion is made the
// original is deleted, so callers must go on with the result; when none is needed or the new
// pixmap is not valid, the original comes back as it was.
KRVPixmap* DisplaySpliceImage::converted_pixmap(KRVPixmap* pixmap, PixType type) const {
    if (pixmap == nullptr || type < 0 || pixmap->inq_pixel_type() == type) {
        return pixmap;
    }
    auto converted = std::make_unique<KRVPixmap>(pixmap->inq_width(), pixmap->inq_height(), type);
    if (!converted->inq_is_valid()) {
        return pixmap;
    }
    converted->copy(*pixmap, 0, 0);
    converted->set_dpi(pixmap->inq_dpi(), pixmap->inq_aspect());
    converted->set_origin(pixmap->inq_origin());
    delete pixmap;
    return converted.release();
}

// Takes over the map and returns a map in the pixel type of the splice. The passed pointer may be
// deleted or owned by the new tile set afterwards, so only the result may be used. If a conversion
// cannot be set up, the map comes back in its old type.
TiledMipMap* DisplaySpliceImage::conform(TiledMipMap* map) const {
    const PixType type = pixel_type();
    if (map == nullptr || !map->inq_is_loaded() || type < 0 || map->inq_pixel_type() == type) {
        return map;
    }
    int spp = 0;
    int bps = 0;
    KRVPixmap::sample_type_of(type, spp, bps);
    // With level 0 whole in memory, the pixels are converted at once and the old map can go.
    // Resolution, aspect and origin are carried over by hand, since placement reads them from the
    // new map.
    if (map->inq_is_level_whole(0)) {
        KRVPixmap* source = map->inq_pixmap();
        if (source == nullptr) {
            return map;
        }
        auto converted = std::make_unique<KRVPixmap>(map->inq_width(), map->inq_height(), type);
        if (!converted->inq_is_valid()) {
            return map;
        }
        converted->copy(*source, 0, 0);
        converted->set_dpi(map->inq_dpi(), map->inq_aspect());
        converted->set_origin(map->inq_origin());
        delete map;
        return new TiledMipMap(converted.release(), true);
    }
    // A tiled image is converted tile by tile as tiles are asked for; the
    // tile set keeps the original alive.
    PixTile* base = map->get_pixtile_at_index(0);
    if (base == nullptr) {
        return map;
    }
    auto tiles =
        std::make_unique<PixTile>(map->inq_width(), map->inq_height(), spp, bps, base->inq_edge());
    if (!tiles->is_valid()) {
        return map;
    }
    tiles->set_dpi(map->inq_dpi(), map->inq_aspect());
    tiles->set_origin(map->inq_origin());
    // Ownership passes to the shared pointer only after the last check that returns the bare map;
    // taken earlier, those returns would hand back a deleted map.
    std::shared_ptr<TiledMipMap> original(map);
    tiles->set_source([original](PixTile& set, int column, int row) -> std::unique_ptr<KRVPixmap> {
        PixTile* from = original->get_pixtile_at_index(0);
        const int w = set.inq_tile_width(column);
        const int h = set.inq_tile_height(row);
        auto out = std::make_unique<KRVPixmap>(w, h, set.inq_samples_per_pixel(),
                                               set.inq_bits_per_sample());
        // Tiles are addressed by column and row, pixels by position: with an edge of 256, column 2
        // of row 1 starts at (512, 256). Width and height come from the set, which lets tiles at
        // the border be smaller.
        const int x = column * set.inq_edge();
        const int y = row * set.inq_edge();
        if (from == nullptr || !out->inq_is_valid() ||
            !from->copy_area_to(x, y, x + w, y + h, *out, 0, 0)) {
            return nullptr;
        }
        return out;
    });
    return new TiledMipMap(tiles.release(), true);
}

// The common end of every way of adding. The section goes on top of the list, takes the remembered
// orientation and becomes the selected one. It is turned before after_change runs, so the extent
// is measured from the turned section.
void DisplaySpliceImage::append_new_section(ImageSection* section) {
    m_sections.add(section);
    section->set_orientation(m_orientation);
    section->set_locked(false);
    // The first section becomes the registration section, and so does an overlay that has just
    // replaced it, because add_overlay_image clears the pointer beforehand.
    if (m_registration == nullptr) {
        m_registration = section;
    }
    m_selected = section;
    after_change();
}

// The extent has to be renewed first: the area to redraw comes from it, and zoom_to_image fits the
// view to the new m_extent.
void DisplaySpliceImage::after_change() {
    BoundingBox area = recompute_extent();
    redraw(area);
    zoom_to_image();
    set_changed();
}

void DisplaySpliceImage::add_section(TiledMipMap* map) {
    if (map == nullptr) {
        return;
    }
    // The first image sets resolution, layout and sample type. Later ones can only widen the
    // layout, as when a colour image joins grey ones and the count goes from 1 to 3; sections
    // already in the list are not converted here.
    if (m_resolution != 0) {
        m_spp = merge_layout(m_spp, map->inq_samples_per_pixel());
    } else {
        m_resolution = map->inq_dpi();
        m_spp = map->inq_samples_per_pixel();
        m_bps = map->inq_sample_type();
    }
    // The pointer is replaced before the section is made, because conform may have deleted the old
    // map.
    map = conform(map);
    append_new_section(new ImageSection(map, placement_for(map)));
}

// Takes over the pixmap. If a plain section with an image is selected, the two are joined into an
// overlay that takes the section's place; otherwise the pixmap comes in as an ordinary section.
void DisplaySpliceImage::add_overlay_image(KRVPixmap* pixmap) {
    if (pixmap == nullptr) {
        return;
    }
    if (m_resolution == 0) {
        m_resolution = pixmap->inq_dpi();
        m_spp = pixmap->inq_samples_per_pixel();
        m_bps = pixmap->inq_bits_per_sample();
    }
    m_spp = merge_layout(m_spp, with_alpha(pixmap->inq_samples_per_pixel()));
    ImageSection* made = nullptr;
    if (m_selected != nullptr && !m_selected->is_overlay() && m_selected->inq_image() != nullptr) {
        ImageSection* selected = m_selected;
        // The second scan in the layout of the first, which the difference
        // needs.
        KRVPixmap* second = converted_pixmap(pixmap, selected->inq_image()->inq_pixel_type());
        // Kept from before the overlay is built, because building it takes the image out of the
        // section, and giving the image back needs the crop as well.
        const IntRect crop = selected->inq_crop();
        auto* overlay = new OverlaySection(selected, second);
        if (!overlay->inq_built()) {
            // The selected section gets its image back: nothing is lost.
            selected->restore_image(overlay->take_first_image(), crop);
            delete overlay;
            ui_run_alert_panel(k_overlay_failed);
            return;
        }
        BoundingBox area = section_area(selected);
        // Both pointers are cleared before the section leaves the list. A null registration makes
        // append_new_section choose the overlay, so the role passes from the replaced section to
        // its successor.
        if (selected == m_registration) {
            m_registration = nullptr;
        }
        m_selected = nullptr;
        m_sections.remove(selected);
        redraw(area);
        made = overlay;
    } else {
        TiledMipMap* map = conform(new TiledMipMap(pixmap, true));
        made = new ImageSection(map, placement_for(map));
    }
    append_new_section(made);
}

// Takes over both maps, also when it fails: if one is null the other is deleted. The overlay is
// placed by the origin of the first map, and the layout is widened for both before either is
// converted.
void DisplaySpliceImage::add_overlay_from_files(TiledMipMap* first, TiledMipMap* second) {
    if (first == nullptr || second == nullptr) {
        delete first;
        delete second;
        return;
    }
    if (m_resolution == 0) {
        m_resolution = first->inq_dpi();
        m_spp = first->inq_samples_per_pixel();
        m_bps = first->inq_sample_type();
    }
    m_spp = merge_layout(m_spp, with_alpha(first->inq_samples_per_pixel()));
    m_spp = merge_layout(m_spp, with_alpha(second->inq_samples_per_pixel()));
    first = conform(first);
    second = conform(second);
    const IntVector2 position = placement_for(first);
    auto* overlay = new OverlaySection(first, second, position);
    if (!overlay->inq_built()) {
        delete overlay;
        ui_run_alert_panel(k_overlay_failed);
        return;
    }
    append_new_section(overlay);
}

// Returns true when the image may be added. A path that is a symbolic link is replaced by its
// target in the caller's string, and the comparison is made again with the target, so a link and
// its file count as the same profile.
bool DisplaySpliceImage::check_profile(KRVString& path) {
    if (path == m_profile_path) {
        return true;
    }
    if (inq_file_is_symlink(path)) {
        path = krv_read_link(path);
    }
    // Only while the list is empty can an existing file set the profile that later images are
    // compared with. Choosing to add anyway leaves that profile as it is.
    if (!m_sections.is_empty()) {
        if (path == m_profile_path) {
            return true;
        }
    } else if (!path.is_null() && inq_file_exists(path)) {
        m_profile_path = path;
        return true;
    }
    const int answer = ui_run_alert_panel(
        "Image does not have the same ICC Color profile as the other images or the color "
        "profile for its input device cannot be found.  Adding it will probably produce bad "
        "splice results",
        "Alert", "Don't Add", "Add Anyway");
    // The first button answers 1, as in delete_command, so 0 is \"Add Anyway\".
    return answer == 0;
}

// --- Editing --------------------------------------------------------------

void DisplaySpliceImage::move_selected(int direction, int step) {
    ImageSection* section = m_selected;
    if (section == nullptr || section->inq_locked()) {
        return;
    }
    IntVector2 d;
    switch (direction) {
        case move_up:
            // y grows upwards in image coordinates, so moving up adds to it.
            d = IntVector2(0, step);
            break;
        case move_down:
            d = IntVector2(0, -step);
            break;
        case move_left:
            d = IntVector2(-step, 0);
            break;
        case move_right:
            d = IntVector2(step, 0);
            break;
        default:
            return;
    }
    SpliceWindow_PBC* window = inq_splice_window();
    BoundingBox area = section_area(section);
    // With borders shown, the outline of the whole image may move along with the section, so the
    // old and the new extent are redrawn as well as the section.
    if (window != nullptr && window->inq_show_section_borders()) {
        area.add(widened(m_extent));
    }
    section->set_position(section->inq_position() + d);
    area.add(section_area(section));
    // The extent follows the move, so what is saved is what is shown.
    const BoundingBox extent_area = recompute_extent();
    if (window != nullptr && window->inq_show_section_borders()) {
        area.add(extent_area);
    }
    // The chart is fitted to the registration section, so it has to follow when that one moves.
    // The area it reports is added to the same redraw.
    if (section == m_registration && window != nullptr) {
        BoundingBox chart_area;
        if (window->fit_chart(chart_area)) {
            area.add(chart_area);
        }
    }
    redraw(area);
    zoom_to_image();
    set_changed();
}

void DisplaySpliceImage::set_orientation(int quarter_turns) {
    // The remainder of a negative number is negative in C++, hence the added 4: -1 becomes 3, and
    // 5 becomes 1. The value is stored before the lock is tested, so it still applies to new
    // sections when the selected one is locked or there is none.
    m_orientation = ((quarter_turns % 4) + 4) % 4;
    ImageSection* section = m_selected;
    if (section == nullptr || section->inq_locked()) {
        return;
    }
    BoundingBox area = section_area(section);
    section->set_orientation(m_orientation);
    area.add(section_area(section));
    area.add(recompute_extent());
    redraw(area);
    zoom_to_image();
    set_changed();
}

void DisplaySpliceImage::reorder_selected(int how) {
    ImageSection* section = m_selected;
    if (section == nullptr || section->inq_locked()) {
        return;
    }
    if (how != reorder_up && how != reorder_down) {
        KRV_REPORT_ERROR() << "Program error.\n";
        return;
    }
    const int index = m_sections.find_index_of(section);
    // Up means a higher index, nearer the top. At either end the target falls outside the list and
    // nothing happens.
    const int to = how == reorder_up ? index + 1 : index - 1;
    if (index < 0 || to < 0 || to >= m_sections.count()) {
        return;
    }
    // The target index is meant for the list without the section. Moving B up in A, B, C leaves A,
    // C after the take, and inserting at 2 gives A, C, B.
    m_sections.take_at(index);
    m_sections.insert_at(to, section);
    redraw(section_area(section));
    set_changed();
}

// The lock is enforced by the editing methods themselves: moving, turning, reordering, deleting
// and dragging each test it before they start.
void DisplaySpliceImage::set_selected_locked(bool locked) {
    if (m_selected != nullptr) {
        m_selected->set_locked(locked);
    }
}

void DisplaySpliceImage::make_selected_registration() {
    if (m_selected == nullptr) {
        return;
    }
    m_registration = m_selected;
    set_changed();
    if (SpliceWindow_PBC* window = inq_splice_window()) {
        BoundingBox area;
        if (window->fit_chart(area)) {
            redraw(area);
        }
    }
}

bool DisplaySpliceImage::delete_command() {
    ImageSection* section = m_selected;
    if (section == nullptr || section->inq_locked()) {
        return false;
    }
    // An answer of 1 is the first button, \"Delete\"; any other answer leaves the section alone.
    if (ui_run_alert_panel("Delete the selected image section?", nullptr, "Delete", "Cancel") !=
        1) {
        return false;
    }
    // Measured now, while the section still exists; the new extent is added further down, after
    // the section is gone.
    BoundingBox area = section_area(section);
    const bool was_registration = section == m_registration;
    m_selected = nullptr;
    m_grabbed_part = 0;
    m_sections.take(section);
    if (was_registration) {
        // The section has already been taken out, so index 0 is the lowest of those that remain.
        // The chart is fitted again to the new registration section.
        m_registration = inq_section(0);
        if (SpliceWindow_PBC* window = inq_splice_window()) {
            BoundingBox chart_area;
            if (window->fit_chart(chart_area)) {
                redraw(chart_area);
            }
        }
    }
    delete section;
    // With the last section gone the format is forgotten, so the next image sets it afresh. This
    // comes before zoom_to_image, which tests the resolution to choose the cleared view.
    if (m_sections.is_empty()) {
        m_resolution = 0;
        m_spp = 0;
        m_bps = 0;
    }
    area.add(recompute_extent());
    redraw(area);
    zoom_to_image();
    set_changed();
    return false;
}

// --- Queries -----------------------------------------------------------------

ImageSection* DisplaySpliceImage::inq_section(int index) const {
    return static_cast<ImageSection*>(m_sections.inq_at(index));
}

// Null clears the selection, and a section that is not in the list is ignored, which keeps
// m_selected pointing into the list.
void DisplaySpliceImage::select_section(ImageSection* section) {
    if (section == nullptr || m_sections.find(section) != nullptr) {
        m_selected = section;
    }
}

Vector2 DisplaySpliceImage::image_origin() const {
    return m_registration != nullptr ? m_registration->registration_point() : Vector2(0, 0);
}

// Measured between the registration points of the two sections, not their corners; it is (0, 0)
// for the registration section itself and when either is missing.
Vector2 DisplaySpliceImage::selected_offset() const {
    if (m_selected == nullptr || m_registration == nullptr) {
        return Vector2(0, 0);
    }
    return m_selected->registration_point() - m_registration->registration_point();
}

std::int64_t DisplaySpliceImage::memory_size() const {
    // The width is made 64 bits wide first, so the whole product is computed that way; 60000 by
    // 60000 pixels would already overflow an int. An extent of 3000 by 2000 with 3 samples of 8
    // bits gives 18,000,000 bytes.
    return static_cast<std::int64_t>(m_extent.get_width()) * m_extent.get_height() * m_spp *
           (m_bps / 8);
}

int DisplaySpliceImage::selected_index() const {
    const int index = m_selected != nullptr ? m_sections.find_index_of(m_selected) : -1;
    // With nothing selected the result is the number of sections, one past the last valid index,
    // so callers must not use it as an index unchecked.
    return index >= 0 ? index : m_sections.count();
}

bool DisplaySpliceImage::selected_is_locked() const {
    return m_selected != nullptr && m_selected->inq_locked();
}

bool DisplaySpliceImage::selected_is_registration() const {
    return m_selected != nullptr && m_selected == m_registration;
}

int DisplaySpliceImage::current_orientation() const {
    return m_selected != nullptr ? m_selected->inq_orientation() : m_orientation;
}

// --- Mouse -------------------------------------------------------------------

double DisplaySpliceImage::zoom() const {
    const GraphicCanvas_PBC* canvas = inq_canvas();
    // Falls back to 1 for a missing canvas or a zoom of 0, so widened can divide by the result.
    return canvas != nullptr && canvas->inq_zoom() > 0 ? canvas->inq_zoom() : 1.0;
}

double DisplaySpliceImage::tolerance() const {
    const GraphicCanvas_PBC* canvas = inq_canvas();
    // The canvas gives the square of the distance, while the edge tests and snap compare plain
    // distances.
    return canvas != nullptr ? std::sqrt(canvas->inq_selection_distance2()) : 4.0;
}

// Searches from the top section down, so the one seen in front wins. On an edge hit, part receives
// the edges and p the point as edge_test leaves it; on a body hit part is 0.
ImageSection* DisplaySpliceImage::hit_test(Vector2& p, int& part) const {
    const double t = tolerance();
    for (int i = m_sections.count() - 1; i >= 0; --i) {
        ImageSection* section = inq_section(i);
        // The edge test works on a copy, so a section that is missed cannot shift the point for
        // those below. Edges come before the body, as an edge can also be caught from slightly
        // outside the rectangle.
        Vector2 q = p;
        const int edges = section->edge_test(q, t);
        if (edges != 0) {
            p = q;
            part = edges;
            return section;
        }
        if (section->visible_rect().is_inside(IntVector2::rounddown(p))) {
            part = 0;
            return section;
        }
    }
    part = 0;
    return nullptr;
}

int DisplaySpliceImage::hit_kind(const KRVMouseEvent* event) const {
    if (event == nullptr) {
        return hit_none;
    }
    Vector2 p = event->inq_location();
    int part = 0;
    if (hit_test(p, part) == nullptr) {
        return hit_none;
    }
    return part == 0 ? hit_body : hit_edge;
}

void DisplaySpliceImage::mouse_down(const KRVMouseEvent* event) {
    if (event == nullptr) {
        return;
    }
    SpliceWindow_PBC* window = inq_splice_window();
    // A press ends the composed view, since selecting and dragging work on the separate sections.
    // The whole canvas changes with it and is redrawn.
    if (window != nullptr && window->inq_spliced()) {
        window->set_spliced(false);
        if (GraphicCanvas_PBC* canvas = inq_canvas()) {
            canvas->need_redraw();
        }
    }
    Vector2 p = event->inq_location();
    int part = 0;
    ImageSection* hit = hit_test(p, part);
    if (hit != nullptr) {
        // A double click brings the section to the top, unless it is there already.
        if (event->inq_is_double_click() && m_sections.inq_last() != hit) {
            m_sections.take(hit);
            m_sections.add(hit);
            set_changed();
        }
        BoundingBox area;
        if (m_selected != nullptr) {
            area.add(section_area(m_selected));
        }
        m_selected = hit;
        // The remembered orientation follows the selection, so the next image added comes in
        // turned like the section just clicked.
        m_orientation = hit->inq_orientation();
        m_grabbed_part = part;
        m_grab_point = p;
        // The start of a drag is kept here; drag_step works out each position of a section from
        // this one.
        m_grab_position = hit->inq_position();
        area.add(section_area(hit));
        redraw(area);
    } else if (m_selected != nullptr) {
        BoundingBox area = section_area(m_selected);
        m_selected = nullptr;
        redraw(area);
    }
    m_no_drag_yet = true;
}

void DisplaySpliceImage::mouse_dragged(const KRVMouseEvent* event) {
    if (event == nullptr || m_selected == nullptr || m_selected->inq_locked()) {
        return;
    }
    // The edge drag is prepared at the first movement and not at the press, so a plain click
    // leaves the crop untouched.
    if (m_no_drag_yet) {
        m_no_drag_yet = false;
        if (m_grabbed_part != 0) {
            m_selected->begin_edge_drag(m_grabbed_part);
        }
    }
    drag_step(event);
}

void DisplaySpliceImage::mouse_up(const KRVMouseEvent* event) {
    // The flag is read before it is reset, because it tells a drag from a click. After a click
    // nothing is marked as changed and the view stays as it is.
    const bool dragged = !m_no_drag_yet;
    m_no_drag_yet = true;
    if (!dragged || event == nullptr || m_selected == nullptr || m_selected->inq_locked()) {
        return;
    }
    // One more step at the release point, in case the pointer moved since the last drag event. The
    // view is refitted only now; doing so during the drag would change the scale under the
    // pointer.
    drag_step(event);
    zoom_to_image();
    set_changed();
}

// Pulls a point onto nearby edges of the other sections, x and y separately, so it can catch a
// corner. With a tolerance of 4, the point (98, 20) near a rectangle from (0, 0) to (100, 50)
// becomes (100, 20).
Vector2 DisplaySpliceImage::snap(const Vector2& p) const {
    const double t = tolerance();
    Vector2 result = p;
    auto test = [&](const IntRect& r, bool everywhere) {
        // Distances are measured from p and not from the result, so one snap cannot lead to
        // another farther away.
        if (std::fabs(p.y - r.y2) < t) {
            if (everywhere || (r.x1 <= p.x && p.x <= r.x2)) {
                result.y = r.y2;
            }
        } else if (std::fabs(p.y - r.y1) < t) {
            if (everywhere || (r.x1 <= p.x && p.x <= r.x2)) {
                result.y = r.y1;
            }
        }
        if (std::fabs(p.x - r.x1) < t) {
            if (everywhere || (r.y1 <= p.y && p.y <= r.y2)) {
                result.x = r.x1;
            }
        } else if (std::fabs(p.x - r.x2) < t) {
            if (everywhere || (r.y1 <= p.y && p.y <= r.y2)) {
                result.x = r.x2;
            }
        }
    };
    IntRect all;
    bool any = false;
    for (KRVObject* obj : m_sections) {
        const auto* section = static_cast<const ImageSection*>(obj);
        // The selected section is left out, or its edge would stick to where it already is.
        if (section != m_selected) {
            all.expand_boundary_to_fit(section->visible_rect());
            any = true;
        }
    }
    if (any) {
        // The outline of all the others attracts along its endless lines, which lets distant
        // sections be aligned. It is tested first, so an edge of a single section, which attracts
        // only along its own length, overrides it.
        test(all, true);
    }
    for (KRVObject* obj : m_sections) {
        const auto* section = static_cast<const ImageSection*>(obj);
        if (section != m_selected) {
            test(section->visible_rect(), false);
        }
    }
    return result;
}

void DisplaySpliceImage::drag_step(const KRVMouseEvent* event) {
    ImageSection* section = m_selected;
    SpliceWindow_PBC* window = inq_splice_window();
    const bool borders = window != nullptr && window->inq_show_section_borders();
    Vector2 p = event->inq_location();
    // Only edges snap, and the modifier bit tested here switches that off.
    if (m_grabbed_part != 0 && (event->inq_modifiers() & 8) == 0) {
        p = snap(p);
    }
    // The movement is counted from the grab point and not from the last event, so rounding errors
    // do not add up. Grabbed at (10, 10) with the section at (100, 50), a pointer at (14, 8) gives
    // (4, -2) and the position (104, 48).
    const IntVector2 movement = IntVector2::roundoff(p - m_grab_point);
    BoundingBox area = section_area(section);
    if (borders) {
        area.add(widened(m_extent));
    }
    if (m_grabbed_part != 0) {
        if (!section->drag_edges(movement)) {
            return;
        }
    } else {
        const IntVector2 position = m_grab_position + movement;
        // Movements too small to change the rounded position end here, without a redraw.
        if (position == section->inq_position()) {
            return;
        }
        section->set_position(position);
    }
    area.add(section_area(section));
    // Crops change the extent as moves do; what is saved is what is shown.
    const BoundingBox extent_area = recompute_extent();
    if (borders) {
        area.add(extent_area);
    }
    // Only moving the whole section takes the chart along; dragging an edge leaves it where it is.
    if (m_grabbed_part == 0 && section == m_registration && window != nullptr) {
        BoundingBox chart_area;
        if (window->fit_chart(chart_area)) {
            area.add(chart_area);
        }
    }
    redraw(area);
}

// --- View ----------------------------------------------------------------------

BoundingBox DisplaySpliceImage::widened(const IntRect& r) const {
    // An empty rectangle gives an empty box and not a small frame around nothing. The margin is 4
    // units on screen at any zoom, for instance 8 image units at zoom 0.5, and leaves room for
    // border lines.
    if (r.rect_is_empty()) {
        return BoundingBox();
    }
    BoundingBox box(r.inq_rectangle());
    box.add_border(4.0 / zoom());
    return box;
}

// Covers the cropped and the full rectangle, because the full border of the selected section may
// be drawn outside its visible part.
BoundingBox DisplaySpliceImage::section_area(const ImageSection* section) const {
    BoundingBox area;
    if (section != nullptr) {
        area.add(widened(section->visible_rect()));
        area.add(widened(section->full_rect()));
    }
    return area;
}

// Renews m_extent from the visible rectangles and returns the old and new extents together,
// widened for redrawing. The old one is noted before it is overwritten. Call it after any change
// to position, crop, orientation or the set of sections.
BoundingBox DisplaySpliceImage::recompute_extent() {
    BoundingBox area = widened(m_extent);
    IntRect extent;
    for (KRVObject* obj : m_sections) {
        extent.expand_boundary_to_fit(static_cast<ImageSection*>(obj)->visible_rect());
    }
    m_extent = extent.rect_is_empty() ? IntRect() : extent;
    set_bounds();
    area.add(widened(m_extent));
    return area;
}

void DisplaySpliceImage::set_bounds() {
    DisplayGraphic::set_bounds(widened(m_extent));
}

void DisplaySpliceImage::zoom_to_image() {
    GraphicCanvas_PBC* canvas = inq_canvas();
    if (canvas == nullptr) {
        return;
    }
    if (m_resolution == 0) {
        canvas->set_zoom_for_cmd_clearzoom(0, 0, 1);
        return;
    }
    if (m_extent.rect_is_empty()) {
        return;
    }
    const KRVRectangle screen = canvas->inq_s_area();
    const double vw = screen.inq_width();
    const double vh = screen.inq_height();
    // The smaller ratio makes the image fit both ways, with a tenth to spare. In a view of 800 by
    // 600, an extent of 2000 by 1000 gives 0.545 for the height and 0.364 for the width, so 0.364
    // is used.
    const double z =
        std::min(vh / (m_extent.get_height() * 1.1), vw / (m_extent.get_width() * 1.1));
    if (!(z > 0) || !std::isfinite(z)) {
        return;
    }
    const Vector2 centre = m_extent.inq_rectangle().inq_centre();
    // Half the view, in image units, is taken off the centre to find the lower left corner. In the
    // example with the extent starting at 0, x is 1000 - 1100 = -100, a margin of 100 on each
    // side.
    canvas->set_zoom_for_cmd_clearzoom(centre.x - vw / (2 * z), centre.y - vh / (2 * z), z);
}

void DisplaySpliceImage::redraw(const BoundingBox& area) const {
    if (GraphicCanvas_PBC* canvas = inq_canvas()) {
        canvas->need_redraw(area);
    }
}

SpliceWindow_PBC* DisplaySpliceImage::inq_splice_window() const {
    const GraphicCanvas_PBC* canvas = inq_canvas();
    // Null without a canvas or when the canvas sits in another kind of window, so every caller
    // tests the result.
    return canvas != nullptr ? dynamic_cast<SpliceWindow_PBC*>(canvas->inq_window()) : nullptr;
}

void DisplaySpliceImage::set_changed() {
    if (SpliceWindow_PBC* window = inq_splice_window()) {
        window->set_changed();
    }
}

void DisplaySpliceImage::draw_self(const KRVRectangle& area, GraphicTool*, KRVDrawState) {
    // The margin of the bounds depends on the zoom, which can change without an edit, so they are
    // renewed before the test against the area.
    set_bounds();
    GraphicCanvasPainter_PBC* painter = inq_painter();
    if (painter == nullptr || m_bounds.is_empty() || !meets(m_bounds.inq_rectangle(), area)) {
        return;
    }
    const SpliceWindow_PBC* window = inq_splice_window();
    const double z = zoom();
    if (window != nullptr && window->inq_spliced()) {
        // Only the part of the image inside the area asked for is composed, rounded outwards so
        // that no pixel at the rim is missed.
        const IntRect part = IntRect::roundout(area).intersection(m_extent);
        if (part.rect_is_empty()) {
            return;
        }
        // Composed at the level the zoom shows, so a whole large image stays
        // quick to show.
        const int level = level_for_zoom(z);
        KRVUIServices::inq_ui_services()->set_busy_cursor(true);
        SectionCompositor compositor(*this, part, level);
        KRVUIServices::inq_ui_services()->set_busy_cursor(false);
        const KRVPixmap* pixmap = compositor.inq_result();
        if (pixmap == nullptr) {
            return;
        }
        const IntRect& at = compositor.inq_target_area();
        // The result is in pixels of the chosen level and is scaled back to image units. At level
        // 2 the factor is 4, so a left edge at 10 and a width of 100 pixels span x from 40 to 440.
        const double s = static_cast<double>(1 << level);
        const double x1 = at.x1 * s;
        const double y1 = at.y1 * s;
        const double x2 = x1 + pixmap->inq_width() * s;
        const double y2 = y1 + pixmap->inq_height() * s;
        // The corners run from the top left clockwise, the top being the larger y.
        const Vector2 corners[4] = {Vector2(x1, y2), Vector2(x2, y2), Vector2(x2, y1),
                                    Vector2(x1, y1)};
        PixmapPainterImage image(pixmap);
        painter->draw_image(image.inq_image(), corners);
        return;
    }
    const bool see_through = window != nullptr && window->inq_see_thru();
    const bool borders = window != nullptr && window->inq_show_section_borders();
    const bool full_border = window != nullptr && window->inq_show_full_border();
    const SplicePrefs* prefs = SplicePrefs::inq_prefs();
    painter->gsave();
    painter->setlinewidth(0);
    // Drawn from the bottom up, so higher sections cover lower ones. The visible border of the
    // selected section is stroked right after it, so sections above can hide it.
    for (KRVObject* obj : m_sections) {
        auto* section = static_cast<ImageSection*>(obj);
        section->draw(painter, area, see_through && section == m_selected, z);
        if (borders && section == m_selected) {
            const IntRect v = section->visible_rect();
            painter->setcolour(prefs->inq_visible_section_border_colour());
            painter->rectstroke(v.x1, v.y1, v.x2 - v.x1, v.y2 - v.y1);
        }
    }
    if (borders) {
        painter->setcolour(prefs->inq_image_border_colour());
        painter->rectstroke(m_extent.x1, m_extent.y1, m_extent.get_width(), m_extent.get_height());
    }
    // Stroked after the loop, so this border stays in front of all the sections.
    if (full_border && m_selected != nullptr) {
        const IntRect f = m_selected->full_rect();
        painter->setcolour(prefs->inq_section_border_colour());
        painter->rectstroke(f.x1, f.y1, f.x2 - f.x1, f.y2 - f.y1);
    }
    painter->grestore();
}
