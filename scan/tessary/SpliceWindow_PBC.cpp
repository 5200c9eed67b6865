/*
 * Runs the splice window's work: the canvas with its field chart and spliced image, the settings
 * shown in the bar, loading and scanning of sections and overlays, and saving. set_up has to come
 * first, since it makes the chart, image and toolkit that the other methods use. Loaded files must
 * pass checks of type, depth, resolution and colour profile before they join the image. Scanned
 * images come in through image_arrived, steered by m_overlay_mode and m_countdown. Changes to
 * chart or image raise m_update_needed, and the next update fits the chart to the image again.
 */
#include "scan/tessary/SpliceWindow_PBC.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVReporting.h"
#include "platform/naming/ImageCreationService.h"
#include "platform/panelkit/FieldChart.h"
#include "platform/panelkit/FileOpenPanel.h"
#include "platform/panelkit/FileSavePanel.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVAlertPanel.h"
#include "platform/panelkit/KRVAutoUpdate.h"
#include "platform/panelkit/MessageAbortPanel.h"
#include "platform/panelkit/PlainBackground.h"
#include "platform/rasterkit/ColTagFiles.h"
#include "platform/rasterkit/KRVImagePixmapHelperFunctions.h"
#include "platform/rasterkit/TiffWriter.h"
#include "platform/rasterkit/TiledMipMap.h"
#include "scan/tessary/DisplaySpliceImage.h"
#include "scan/tessary/SaveFailure.h"
#include "scan/tessary/SpliceDisEnableCallBack.h"
#include "scan/tessary/SplicePrefs.h"
#include "scan/tessary/SpliceTileCreator.h"
#include "scan/tessary/SpliceToolkit_PBC.h"
#include "scan/tessary/TessaryApp_PBC.h"

namespace {

// Both tables are indexed by chart style, 0 to 2. A further style needs an entry in each of them
// and a wider range in every test against 2.
constexpr double k_aspects[3] = {1.375594294770206, 1.3636363636363635, 1.3846153846153846};
constexpr int k_largest[3] = {100, 100, 2000};

// The window that made the latest request. splice_image_name is static and has no object of its
// own, so it reaches the overlay state through this pointer.
SpliceWindow_PBC* request_window = nullptr;

// The answer of the second button: every "... Anyway" / "Cancel" question
// that would throw work away has Cancel as the button Enter presses.
constexpr int k_answer_cancel = 0;

// Halves away from zero, as text.
KRVString rounded(double v) {
    return KRVString(static_cast<int>(std::lround(v)));
}

std::vector<KRVString> image_file_types() {
    std::vector<KRVString> types;
    for (const KRVString& ext : inq_pixmap_readable_file_exts()) {
        types.push_back(ext);
    }
    // A tiled extension is added only if the list does not have it yet, so a format known to both
    // sources is offered once.
    for (const KRVString& ext : TiledMipMap::inq_tiled_extensions()) {
        if (std::find(types.begin(), types.end(), ext) == types.end()) {
            types.push_back(ext);
        }
    }
    return types;
}

}  // namespace

SpliceWindow_PBC::SpliceWindow_PBC() {
    KRVAutoUpdate::inq_system_auto_update()->add_object_for_update(this);
}

// The static pointer must not outlive the window it names. delete_toolkit still calls the canvas,
// so the canvas has to be alive here or dropped earlier with forget_canvas.
SpliceWindow_PBC::~SpliceWindow_PBC() {
    if (request_window == this) {
        request_window = nullptr;
    }
    delete_toolkit();
}

// Window and canvas let go of the toolkit before it is deleted, so neither keeps a pointer to
// freed memory. On a second call the delete gets null and does nothing.
void SpliceWindow_PBC::delete_toolkit() {
    set_toolkit(nullptr);
    if (m_canvas != nullptr) {
        m_canvas->set_toolkit(nullptr);
    }
    delete m_toolkit;
    m_toolkit = nullptr;
}

// Clears the pointers and deletes nothing. Methods that test them for null then skip their work on
// the canvas.
void SpliceWindow_PBC::forget_canvas() {
    m_canvas = nullptr;
    m_image = nullptr;
    m_chart = nullptr;
}

void SpliceWindow_PBC::set_up(GraphicCanvas_PBC* canvas) {
    m_canvas = canvas;
    SplicePrefs* prefs = SplicePrefs::inq_prefs();
    m_canvas->set_background(new PlainBackground(prefs->inq_background_colour()));
    m_chart = new FieldChart(12, k_aspects[0], 0);
    // The stored style goes through set_chart_style rather than into the constructor, so that the
    // starting size is converted along with it.
    set_chart_style(KRVDefaults::inq_default("FieldChartStyle", 0));
    m_refit_chart = true;
    m_chart->set_colour(KRVColour(0.4, 0.5, 0.4));
    m_canvas->add_graphic(m_chart);
    m_image = new DisplaySpliceImage();
    m_canvas->add_graphic(m_image);
    m_canvas->need_redraw();
    make_key_and_order_to_front();
    set_bar_size(inq_chart_size());
    set_bar_style(m_style);
    m_update_needed = true;
    m_canvas->need_redraw();
    // The toolkit is made only now because its constructor asks the window for the canvas. Tool 0
    // is the section tool.
    m_toolkit = make_toolkit();
    set_toolkit(m_toolkit);
    m_toolkit->activate_tool(0);
}

SpliceToolkit_PBC* SpliceWindow_PBC::make_toolkit() {
    return new SpliceToolkit_PBC(this);
}

void SpliceWindow_PBC::show_bar_values() {}

// Answers without asking anyone: compression 0 and quality 10. A false result would make save
// return before it writes anything.
bool SpliceWindow_PBC::ask_compression(int& compression, float& quality) {
    compression = 0;
    quality = 10.0f;
    return true;
}

// --- Display modes --------------------------------------------------------------

void SpliceWindow_PBC::set_spliced(bool on) {
    // The bar is refreshed only on a real change, and the canvas is not redrawn. Callers that want
    // the new display at once call need_redraw themselves, as finish_loading does.
    if (on != m_spliced) {
        m_spliced = on;
        show_bar_values();
    }
}

// Unlike set_spliced, this redraws the canvas and leaves the bar alone, since the click came from
// there.
void SpliceWindow_PBC::bar_spliced_clicked(bool on) {
    m_spliced = on;
    if (m_canvas != nullptr) {
        m_canvas->need_redraw();
    }
}

void SpliceWindow_PBC::bar_see_thru_clicked(bool on) {
    m_see_thru = on;
    if (m_canvas != nullptr) {
        m_canvas->need_redraw();
    }
}

void SpliceWindow_PBC::bar_borders_clicked(bool on) {
    m_borders = on;
    // Setting the size again takes the whole path: the chart goes back to its alignment, a new fit
    // is requested and the canvas is redrawn.
    set_chart_size(m_bar_size);
}

void SpliceWindow_PBC::bar_chart_on_clicked(bool on) {
    show_chart(on);
}

// A size that comes in before the bar is ready is only remembered; the chart keeps the one it has.
void SpliceWindow_PBC::bar_size_entered(int size) {
    m_bar_size = size;
    if (m_bar_ready) {
        set_chart_size(size);
    }
}

// The popup's order is not that of the style numbers: index 0 stands for style 1, index 1 for
// style 2 and index 2 for style 0. bar_index_for_style is the reverse mapping, so the two must
// change together.
void SpliceWindow_PBC::bar_style_chosen(int index) {
    static const int style_of[3] = {1, 2, 0};
    if (index < 0 || index > 2) {
        KRV_REPORT_ERROR() << "invalid tag from chart popup list\n";
        return;
    }
    set_chart_style(style_of[index]);
}

int SpliceWindow_PBC::bar_index_for_style(int style) {
    return style == 0 ? 2 : (style == 2 ? 1 : 0);
}

void SpliceWindow_PBC::set_bar_size(int size) {
    m_bar_size = size;
    show_bar_values();
}

void SpliceWindow_PBC::set_bar_style(int) {
    show_bar_values();
}

// --- Field chart ----------------------------------------------------------------

int SpliceWindow_PBC::largest_chart_size(int style) {
    return (style >= 0 && style <= 2) ? k_largest[style] : k_largest[0];
}

double SpliceWindow_PBC::chart_aspect(int style) {
    return (style >= 0 && style <= 2) ? k_aspects[style] : k_aspects[0];
}

// Sizes of style 2 run on another scale, so only a change into or out of it converts; between
// styles 0 and 1 the size stays. Leaving style 2 with size 200 gives (90 + 300) / 25.4 = 15.35,
// and adding 0.5 and cutting off the fraction makes it 15.
int SpliceWindow_PBC::chart_size_for_style_change(int from, int to, int size) {
    if (from == 2 && to != 2) {
        return static_cast<int>(std::trunc((90 + 1.5 * size) / 25.4 + 0.5));
    }
    // The way back: size 15 gives (381 - 90) * 2 / 3 + 10 = 204, and the integer division by 20
    // brings it to 200. The added 10 turns the cut into rounding to the nearest multiple of 20.
    if (from != 2 && to == 2) {
        return (static_cast<int>(std::trunc((25.4 * size - 90) * 2.0 / 3.0 + 10)) / 20) * 20;
    }
    return size;
}

int SpliceWindow_PBC::inq_chart_size() const {
    return m_chart != nullptr ? m_chart->inq_size() : m_bar_size;
}

// Keeps the size between 1 and the style's largest and returns what was really set: in style 0, 0
// becomes 1 and 150 becomes 100. The bar is given the corrected number, so it cannot go on showing
// one the chart refused.
int SpliceWindow_PBC::set_chart_size(int size) {
    if (size <= 0) {
        size = 1;
    }
    size = std::min(size, largest_chart_size(m_style));
    if (m_chart != nullptr) {
        m_chart->set_size(size);
        m_chart->reset_to_alignment();
        m_chart->update();
    }
    m_refit_chart = true;
    m_update_needed = true;
    set_bar_size(size);
    if (m_canvas != nullptr) {
        m_canvas->need_redraw();
    }
    return size;
}

void SpliceWindow_PBC::set_chart_style(int style) {
    if (style == m_style) {
        return;
    }
    if (style < 0 || style > 2) {
        KRV_REPORT_ERROR() << "SpliceWindow_PBC::set_chart_style: unknown style\n";
        return;
    }
    // The conversion needs the style being left, so m_style may change only after this line. The
    // chart's own size is used if there is a chart, otherwise the bar's.
    const int size = chart_size_for_style_change(m_style, style, inq_chart_size());
    if (m_chart != nullptr && size != m_chart->inq_size()) {
        m_chart->set_size(size);
    }
    if (size != m_bar_size) {
        set_bar_size(size);
    }
    m_style = style;
    if (m_chart != nullptr) {
        m_chart->set_style(style);
        m_chart->set_aspect_ratio(k_aspects[style]);
        m_chart->reset_to_alignment();
        m_chart->update();
    }
    set_bar_style(style);
    m_refit_chart = true;
    m_update_needed = true;
    if (m_canvas != nullptr) {
        m_canvas->need_redraw();
    }
}

// The choice is kept in m_chart_on even when there is no canvas yet. Testing the canvas first
// keeps the chart from being added twice, and removing it with false leaves the object in place
// for the next time it is shown.
void SpliceWindow_PBC::show_chart(bool on) {
    m_chart_on = on;
    if (m_canvas == nullptr || m_chart == nullptr) {
        return;
    }
    if (on && !m_canvas->inq_has_graphic(m_chart)) {
        m_canvas->add_graphic(m_chart);
    } else if (!on && m_canvas->inq_has_graphic(m_chart)) {
        m_canvas->remove_graphic(m_chart, false);
    }
    m_canvas->need_redraw();
}

// Scales and centres the chart and collects in area what has to be redrawn, both the bounds before
// the move and those after it. A chart that is not on the canvas is fitted all the same, but the
// result is then false, as nothing visible has changed.
bool SpliceWindow_PBC::fit_chart(BoundingBox& area) {
    area = BoundingBox();
    if (m_chart == nullptr || m_image == nullptr) {
        return false;
    }
    area.add(m_chart->inq_bounds());
    const double d = m_image->resolution();
    // Without a resolution there is no scale to use. Asking for a refit now makes sure that the
    // first image to bring one scales the chart.
    if (!m_refit_chart && d == 0) {
        m_refit_chart = true;
    }
    if (d > 0 && m_refit_chart) {
        m_refit_chart = false;
        // Always from the chart's own alignment, so a chart scaled for an
        // earlier image is not scaled twice.
        m_chart->reset_to_alignment();
        const KRVRectangle r = m_chart->inq_rect();
        // Chart measures are in 1/60 inch, so they are multiplied by DPI / 60 to give pixels: at
        // 300 DPI a coordinate of 12 becomes 60. The corners are passed as top left, top right,
        // bottom right, bottom left.
        const Vector2 bl = r.inq_bottom_left() * (d / 60.0);
        const Vector2 tr = r.inq_top_right() * (d / 60.0);
        const Vector2 corners[4] = {Vector2(bl.x, tr.y), tr, Vector2(tr.x, bl.y), bl};
        m_chart->set_corners(corners);
    }
    if (m_image->section_count() > 0) {
        // Moves the chart's centre onto the image origin. The shift is measured from where the
        // chart is now, so a second fit of an unchanged image shifts by nothing.
        const Vector2 shift = m_image->image_origin() - m_chart->inq_rect().inq_centre();
        Vector2 corners[4];
        for (int i = 0; i < 4; ++i) {
            corners[i] = m_chart->inq_corners()[i] + shift;
        }
        m_chart->set_corners(corners);
    } else if (m_canvas != nullptr) {
        const KRVRectangle chart = m_chart->inq_rect();
        const KRVRectangle screen = m_canvas->inq_s_area();
        const double vw = screen.inq_width();
        const double vh = screen.inq_height();
        // While there are no sections the view follows the chart, with a tenth to spare. A chart
        // 1000 wide and 500 high in a view of 1100 by 1100 gives min(1100 / 550, 1100 / 1100) = 1,
        // and the view starts 550 left of and 550 below the chart's centre.
        const double z = std::min(vh / (chart.inq_height() * 1.1), vw / (chart.inq_width() * 1.1));
        // A chart with neither width nor height, or a view without any, gives no usable zoom; the
        // canvas then keeps the view it has.
        if (z > 0 && std::isfinite(z)) {
            const Vector2 centre = chart.inq_centre();
            m_canvas->set_zoom_for_cmd_clearzoom(centre.x - vw / (2 * z), centre.y - vh / (2 * z),
                                                 z);
            m_canvas->cmd_clearzoom();
        }
    }
    area.add(m_chart->inq_bounds());
    if (m_style == 0 && !area.is_empty() && inq_chart_size() > 0) {
        // In style 0 the area grows by its width divided by the chart size: a width of 1200 at
        // size 12 adds a border of 100.
        area.add_border(area.inq_width() / inq_chart_size());
    }
    return m_canvas != nullptr && m_canvas->inq_has_graphic(m_chart);
}

void SpliceWindow_PBC::update() {
    // However many changes came since the last update, the chart is fitted once. The base class
    // runs afterwards, when the chart has its final corners.
    if (m_update_needed) {
        BoundingBox area;
        if (fit_chart(area) && m_canvas != nullptr) {
            m_canvas->need_redraw(area);
        }
        m_update_needed = false;
    }
    GraphicWindow::update();
}

// --- Commands ---------------------------------------------------------------------

void SpliceWindow_PBC::command(int tag) {
    switch (tag) {
        case 103:
            save(save_tiled);
            break;
        case 107:
            save(save_tiff);
            break;
        case 117:
            save(save_tiled_tiff);
            break;
        case 118:
            save(save_tiled_kind_3);
            break;
        case 104:
            add_image_sections();
            break;
        case 106:
            scan_image();
            break;
        case 112:
            make_overlay();
            break;
        case 113:
            scan_overlay();
            break;
        case 114:
            add_with_pegbar();
            break;
        default:
            break;
    }
}

SpliceWindow_PBC* SpliceWindow_PBC::inq_request_window() {
    return request_window;
}

// Names the image expected next by how many are still to come. image_arrived lowers the count, so
// a name asked for after an arrival is that of the following image. Outside an overlay scan the
// name is empty.
KRVString SpliceWindow_PBC::splice_image_name(bool long_form) {
    const SpliceWindow_PBC* window = request_window;
    if (window == nullptr || window->m_overlay_mode == overlay_none) {
        return KRVString();
    }
    if (window->m_countdown == 2) {
        return long_form ? "overlay with first backing paper" : "OL(1)";
    }
    if (window->m_countdown == 1) {
        return long_form ? "overlay with second backing paper" : "OL(2)";
    }
    return KRVString();
}

void SpliceWindow_PBC::request(ImageCreationService* service) {
    if (service == nullptr) {
        return;
    }
    // The callback lives in this call only, so create_images may use it no longer than until it
    // returns. request_window has to be set before that call, because the name function passed
    // along depends on it.
    SpliceDisEnableCallBack callback;
    request_window = this;
    service->create_images(&callback, nullptr, nullptr, &SpliceWindow_PBC::splice_image_name);
}

void SpliceWindow_PBC::scan_image() {
    TessaryApp_PBC* app = TessaryApp_PBC::inq_tessary_app();
    m_overlay_mode = overlay_none;
    // A plain scan expects no overlay images, whatever an earlier request
    // left unfinished.
    m_countdown = 0;
    request(app != nullptr ? app->inq_scan_service() : nullptr);
}

// With nothing selected, both coming images go to add_overlay_image. Otherwise the answer decides:
// 1 pairs the selected section with one more scan, 0 makes the first scan a new section and the
// second its partner, and anything else ends here, before the scan service is called.
void SpliceWindow_PBC::scan_overlay() {
    TessaryApp_PBC* app = TessaryApp_PBC::inq_tessary_app();
    m_overlay_mode = overlay_combine;
    m_countdown = 2;
    if (m_image != nullptr && m_image->has_selected()) {
        const int answer = ui_run_alert_panel(
            "There is a selected image section in the image window.  Do you want to combine it "
            "with the next scanned image to form an overlay, or start making a new overlay with "
            "the next scanned image?",
            nullptr, "Use Selected Image", "Start New Overlay", "Cancel");
        if (answer == 1) {
            m_overlay_mode = overlay_combine;
            m_countdown = 1;
        } else if (answer == 0) {
            m_overlay_mode = overlay_start;
            m_countdown = 2;
        } else {
            m_overlay_mode = overlay_none;
            m_countdown = 0;
            return;
        }
    }
    request(app != nullptr ? app->inq_scan_service() : nullptr);
}

void SpliceWindow_PBC::add_with_pegbar() {
    TessaryApp_PBC* app = TessaryApp_PBC::inq_tessary_app();
    request(app != nullptr ? app->inq_file_open_service() : nullptr);
}

// Taking the chart out and putting it back makes it the graphic added last, after the image. A
// chart that is switched off stays off.
void SpliceWindow_PBC::re_add_chart() {
    if (m_canvas != nullptr && m_chart != nullptr && m_chart_on &&
        m_canvas->inq_has_graphic(m_chart)) {
        m_canvas->remove_graphic(m_chart, false);
        m_canvas->add_graphic(m_chart);
    }
}

// Takes over the pixmap: it goes into the image or is deleted, so the caller must not use it
// afterwards. For a new overlay the count starts at 2: the first scan becomes a section, the mode
// turns to combine and the result is true. The second joins as the overlay, the count reaches 0
// and the result is false.
bool SpliceWindow_PBC::image_arrived(KRVPixmap* pixmap, const KRVString& profile_path) {
    KRVString path = profile_path;
    if (pixmap != nullptr && m_image != nullptr && m_image->check_profile(path)) {
        switch (m_overlay_mode) {
            case overlay_combine:
                m_image->add_overlay_image(pixmap);
                break;
            case overlay_start:
                m_image->add_section(new TiledMipMap(pixmap, true));
                m_overlay_mode = overlay_combine;
                break;
            default:
                m_image->add_section(new TiledMipMap(pixmap, true));
                break;
        }
        // The new image may bring a resolution of its own, so the chart returns to its unscaled
        // corners now and is scaled at the next update.
        if (m_chart != nullptr) {
            m_chart->reset_to_alignment();
            m_chart->update();
        }
        m_refit_chart = true;
        m_update_needed = true;
        re_add_chart();
        make_key_and_order_to_front();
    } else {
        delete pixmap;
    }
    // A count of 0 on arrival means that no fixed number is expected, so more images are welcome.
    if (m_countdown == 0) {
        return true;
    }
    --m_countdown;
    return m_countdown > 0;
}

// A resolution of 0 means there is nothing to compare with. Up to 1 DPI of difference passes: next
// to an image of 300 DPI, 300.8 is accepted without a question and 302 asks. Only "Add Anyway"
// gives true.
bool SpliceWindow_PBC::check_resolution(double new_dpi) {
    const double d = m_image != nullptr ? m_image->resolution() : 0;
    if (d == 0 || std::fabs(d - new_dpi) <= 1) {
        return true;
    }
    const KRVString message = KRVString("The resolution of the new image is ") + rounded(new_dpi) +
                              " DPI.\n" + "The resolution of the image being generated is " +
                              rounded(d) + " DPI.\n" +
                              "Therefore, this image will be the wrong size.";
    return ui_run_alert_panel(message, nullptr, "Add Anyway", "Cancel") == 1;
}

// The user cannot override this check, unlike the one for resolution. An image without sections
// accepts any depth.
bool SpliceWindow_PBC::check_bits_per_sample(int bps) {
    if (m_image == nullptr || m_image->section_count() == 0) {
        return true;
    }
    int spp = 0;
    int b = 0;
    KRVPixmap::sample_type_of(m_image->pixel_type(), spp, b);
    if (bps == b) {
        return true;
    }
    const KRVString message = KRVString("The image section you are attempting to load has ") +
                              KRVString(bps) + " bits per sample.  This does not match " +
                              "the image being generated, which has " + KRVString(b) +
                              " bits per sample.\n" + "The image section cannot be loaded.";
    ui_run_alert_panel(message);
    return false;
}

// Null is refused silently. An unsupported type is reported here, so callers only have to drop the
// image.
bool SpliceWindow_PBC::check_type(MipMap* image) {
    if (image == nullptr) {
        return false;
    }
    if (image->inq_is_type_render_supported()) {
        return true;
    }
    int s = 0;
    int b = 0;
    image->inq_pixel_type(s, b);
    const KRVString message = KRVString("The type of the image section you are attempting to ") +
                              "load is not supported.\n" + "It has:\n " + KRVString(s) +
                              "samples per pixel and\n" + KRVString(b) + "bits per sample.\n" +
                              "The image section cannot be loaded.";
    ui_run_alert_panel(message);
    return false;
}

// Only an overlay image stored as a tiled file is opened as one; everything else is opened with
// k_whole. The object comes back even when reading failed, so the caller has to ask inq_is_loaded,
// and has to delete it if it is not used.
TiledMipMap* SpliceWindow_PBC::open_tiled_image(const KRVString& path, bool overlay_image) {
    if (overlay_image && TiledMipMap::check_type(path) != TiledMipMap::k_not_tiled) {
        return new TiledMipMap(path, nullptr, nullptr, 0, false);
    }
    return new TiledMipMap(path, TiledMipMap::k_whole, nullptr, nullptr, 0, false);
}

KRVString SpliceWindow_PBC::profile_path_of(const KRVString& image_path) {
    return inq_col_tag_file_exists(image_path) ? inq_col_tag_file_for_image(image_path)
                                               : KRVString();
}

void SpliceWindow_PBC::finish_loading() {
    if (m_canvas != nullptr) {
        m_canvas->cmd_clearzoom();
    }
    set_spliced(false);
    if (m_canvas != nullptr) {
        m_canvas->need_redraw();
    }
}

void SpliceWindow_PBC::add_image_sections() {
    FileOpenPanel panel("Load image sections");
    panel.set_allow_multiple(true);
    if (panel.run_modal(image_file_types())) {
        for (const KRVString& name : panel.inq_filenames()) {
            if (name.is_null()) {
                continue;
            }
            TiledMipMap* map = open_tiled_image(name, false);
            if (!map->inq_is_loaded()) {
                // One unreadable file among several costs only itself: the
                // user chose the others and would have to find them again.
                ui_run_alert_panel(load_failure_message("Could not load image.", name, *map));
                delete map;
                continue;
            }
            // The resolution check stands last because it may ask the user something. A file that
            // is refused for its type or depth anyway should not raise that question first.
            if (!check_type(map) || !check_bits_per_sample(map->inq_sample_type()) ||
                !check_resolution(map->inq_dpi())) {
                delete map;
                continue;
            }
            KRVString profile = profile_path_of(name);
            // Once added, the map is the image's; a map whose profile is refused is deleted here,
            // and the loop goes on to the next file.
            if (m_image->check_profile(profile)) {
                m_image->add_section(map);
                re_add_chart();
            } else {
                delete map;
            }
        }
    }
    finish_loading();
}

// Builds the alert text from headline, file name and reason. For "/a/b/x.tif" and the message
// "Could not read '/a/b/x.tif': bad header", the second line of the alert reads "x.tif: bad
// header".
KRVString SpliceWindow_PBC::load_failure_message(const char* headline, const KRVString& path,
                                                 const MipMap& image) {
    const std::string& full = path.str();
    const std::size_t slash = full.rfind('/');
    const std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
    // The first line of the reader's message says what went wrong; the
    // lines after it are the image library's trail of the same failure.
    std::string reason = image.inq_error_msg().str();
    // Without a line break find gives npos, and substr then keeps the whole text.
    reason = reason.substr(0, reason.find('\n'));
    // The readers say "Could not read '<file>': <why>"; the line already
    // starts with the name, so only the why is kept.
    const std::string read_prefix = "Could not read '" + full + "': ";
    if (reason.compare(0, read_prefix.size(), read_prefix) == 0) {
        reason.erase(0, read_prefix.size());
    }
    // The folder is the user's own choice; the name is enough.
    for (std::size_t at = reason.find(full); !full.empty() && at != std::string::npos;
         at = reason.find(full, at + name.size())) {
        // The search goes on behind the inserted name. A path without a folder equals its name and
        // would otherwise be found again without end. An empty path matches everywhere, so the
        // loop condition rules it out.
        reason.replace(at, full.size(), name);
    }
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) {
        reason.pop_back();
    }
    if (reason.empty()) {
        reason = "the file is not an image this program reads";
    }
    return KRVString(std::string(headline) + "\n" + name + ": " + reason);
}

// Puts one file through the same checks as add_image_sections. Null stands for a cancelled panel,
// an unreadable file and a refusal alike; the unique_ptr deletes the map on those returns, and
// release hands a good one to the caller.
TiledMipMap* SpliceWindow_PBC::load_checked(const char* title, bool overlay_image) {
    FileOpenPanel panel(title);
    if (!panel.run_modal(image_file_types()) || panel.inq_filename().is_null()) {
        return nullptr;
    }
    const KRVString name = panel.inq_filename();
    std::unique_ptr<TiledMipMap> map(open_tiled_image(name, overlay_image));
    if (!map->inq_is_loaded()) {
        ui_run_alert_panel(load_failure_message("Could not load image", name, *map), nullptr, "Ok");
        return nullptr;
    }
    if (!check_type(map.get()) || !check_bits_per_sample(map->inq_sample_type()) ||
        !check_resolution(map->inq_dpi())) {
        return nullptr;
    }
    KRVString profile = profile_path_of(name);
    if (!m_image->check_profile(profile)) {
        return nullptr;
    }
    return map.release();
}

// Nothing is added before both files have passed, so giving up at the second leaves the image as
// it was, and only the first map has to be deleted.
void SpliceWindow_PBC::make_overlay() {
    TiledMipMap* first = load_checked("Load first image", true);
    if (first == nullptr) {
        return;
    }
    TiledMipMap* second = load_checked("Load second image", true);
    if (second == nullptr) {
        delete first;
        return;
    }
    m_image->add_overlay_from_files(first, second);
    re_add_chart();
    finish_loading();
}

// Asks for a path and compression, then composes and writes the image. kind picks the title and
// must be 0 to 3. Everything the user can cancel without an alert comes before the abort panel is
// scheduled; from there on, each way out has to hide that panel.
void SpliceWindow_PBC::save(int kind) {
    static const char* const titles[4] = {"Save Image", "Save Tiled Image",
                                          "Save Tiled(Ttiff) Image", "Save Tiled(Miff) Image"};
    if (m_image == nullptr || kind < 0 || kind > 3) {
        return;
    }
    const IntRect extent = m_image->inq_extent();
    if (extent.get_width() == 0 || extent.get_height() == 0) {
        ui_run_alert_panel("Can not save - image has no size");
        return;
    }
    const KRVString extension = TiledMipMap::tiled_extension_for_panel(kind);
    FileSavePanel panel(titles[kind], extension.c_str());
    if (kind == save_tiff) {
        // "x.tif" is a TIFF name as good as "x.tiff"; it is kept as typed.
        panel.accept_extension("tif");
    }
    if (!panel.run_modal()) {
        return;
    }
    const KRVString path = panel.inq_filename();
    // Mode 2 asks for write permission. An existing file that is protected is reported here,
    // before the long composition begins.
    if (inq_file_exists(path) && krv_access(path, 2) != 0) {
        ui_run_alert_panel(path + " is write protected.  Cannot write file");
        return;
    }
    int compression = 0;
    float quality = 10.0f;
    if (!ask_compression(compression, quality)) {
        return;
    }
    if (!m_status.is_null()) {
        show_status(KRVString());
    }
    const KRVString jpeg_refusal = jpeg_refusal_reason(compression);
    if (!jpeg_refusal.is_null()) {
        // The writers would fall back on LZW by themselves; asking for it
        // here keeps the file and what the user is told in step.
        compression = TiffWriter::k_lzw;
    }

    MessageAbortPanel* abort = MessageAbortPanel::inq_message_abort_panel();
    abort->delayed_show_panel(0.5);
    abort->set_message("Processing");
    const double resolution = m_image->resolution();
    Vector2 origin = m_image->image_origin();
    // The pegging of the background shifts the origin to the left: a value of 1 at 300 DPI moves
    // it by 2400 pixels.
    origin.x -= m_image->inq_background_pegging() * resolution * 8;
    // Converts pixels to 1/60 inch: 600 pixels at 300 DPI become 120. SpliceTileCreator turns this
    // back into pixels and adds the origin again, so it must be given the same origin that is
    // subtracted here.
    const Vector2 offset = (extent.get_bottom_left().inq_vector2() - origin) * (60.0 / resolution);
    // The tiled image is given the creator's address, so the creator is declared first and thereby
    // destroyed last.
    SpliceTileCreator creator(m_image, origin, abort);
    TiledMipMap tiled(&creator, offset, extent.get_width(), extent.get_height(), resolution,
                      m_image->pixel_type(), kind);
    bool aborted = abort->inq_user_abort();
    bool written = false;
    std::string writer_message;
    if (!aborted) {
        abort->set_message("Saving");
        if (kind != save_tiff) {
            written =
                tiled.write_tiled_file(path, compression, quality, [abort](const KRVString& text) {
                    abort->set_message(text);
                    abort->inq_user_abort();
                    return !abort->inq_user_abort();
                });
            writer_message = tiled.inq_write_error_msg().str();
        } else {
            // The TIFF writer takes the whole picture as one pixmap, so all of its data has to be
            // loaded before writing.
            KRVPixmap* pixmap = tiled.inq_pixmap();
            if (pixmap == nullptr || !tiled.load_data_if_needed()) {
                ui_run_alert_panel(
                    "Failed to load data for writing output TIFF.  No file was saved.");
                abort->hide_panel();
                return;
            }
            // A composition the user stopped is not saved as if whole.
            if (!creator.inq_aborted() && !abort->inq_user_abort()) {
                written = TiffWriter::write_tiff_file(*pixmap, path, compression, quality, true,
                                                      &writer_message);
            }
        }
        // Asked again, because the user may have stopped the work during composition or writing.
        aborted = creator.inq_aborted() || abort->inq_user_abort();
    }
    if (!written) {
        KRVString message =
            kind != save_tiff ? "Failed to save tiled file " : "Failed to save TIFF file ";
        // Why, in the alert's own words where they are true, else what
        // is: the folder missing, a read-only disk, the file-size limit,
        // what the writer found.
        message = message + path + "\n" +
                  (aborted ? KRVString("Aborted by User.")
                           : SaveFailure::explain(SaveFailure::facts_for(
                                 path, writer_message, bytes_needed(kind), compression != 0)));
        ui_run_alert_panel(message);
    } else {
        // The status line always says where the image went.
        if (!jpeg_refusal.is_null()) {
            show_status(KRVString("Saved ") + path + " with LZW compression: JPEG " + jpeg_refusal +
                        ".");
        } else {
            show_status(KRVString("Saved ") + path);
        }
        // A failed profile link only brings a warning; the image itself has been written by then.
        if (!m_image->inq_colour_profile_path().is_null() &&
            !make_col_tag_file(path, m_image->inq_colour_profile_path())) {
            ui_run_alert_panel(KRVString("could not create ICC color profile file link") + path);
        }
    }
    // Only a complete save clears the edited mark. After a failure or an abort, start_again and
    // about_to_close still ask before work is thrown away.
    if (!aborted && written) {
        set_document_edited(false);
    }
    abort->hide_panel();
}

// Gives the uncompressed size, or 0 for an unknown pixel type. It is counted in 64 bits, since
// large images pass the range of int. A tiled image of 4 by 2 pixels with 3 bytes each needs 24
// bytes, then 6 for the 2 by 1 level and 3 for the last pixel, 33 in all.
std::uint64_t SpliceWindow_PBC::bytes_needed(int kind) const {
    if (m_image == nullptr) {
        return 0;
    }
    int spp = 0;
    int bps = 0;
    if (!KRVPixmap::sample_type_of(m_image->pixel_type(), spp, bps)) {
        return 0;
    }
    const IntRect extent = m_image->inq_extent();
    std::uint64_t width = static_cast<std::uint64_t>(std::max(0, extent.get_width()));
    std::uint64_t height = static_cast<std::uint64_t>(std::max(0, extent.get_height()));
    const std::uint64_t pixel = static_cast<std::uint64_t>(spp) * bps / 8;
    std::uint64_t bytes = width * height * pixel;
    // A tiled file holds every level down to one pixel as well.
    while (kind != save_tiff && (width > 1 || height > 1)) {
        width = (width + 1) / 2;
        height = (height + 1) / 2;
        bytes += width * height * pixel;
    }
    return bytes;
}

// Empty means that JPEG was not asked for or can be used. The texts continue the word "JPEG" in
// save's status line, so they have to start with a verb. The alpha channel is tested first and is
// the reason given when the depth does not fit either.
KRVString SpliceWindow_PBC::jpeg_refusal_reason(int compression) const {
    if (compression != TiffWriter::k_jpeg || m_image == nullptr) {
        return KRVString();
    }
    int spp = 0;
    int bps = 0;
    KRVPixmap::sample_type_of(m_image->pixel_type(), spp, bps);
    if (spp == 2 || spp == 4) {
        return "cannot hold the image's alpha channel";
    }
    if (bps != 8) {
        return "cannot hold 16 bits per sample";
    }
    return KRVString();
}

// Keeps the text in m_status, which save looks at to see whether an old message has to be cleared.
void SpliceWindow_PBC::show_status(const KRVString& message) {
    m_status = message;
}

// Replaces the image with an empty one. Unsaved work is discarded only if the answer is 1; any
// other leaves everything untouched.
void SpliceWindow_PBC::start_again() {
    if (inq_document_edited() &&
        ui_run_alert_panel_with_default(
            k_answer_cancel,
            "You can only have one splice window at a time. Do you want to discard what you "
            "have done in the current window?",
            nullptr, "Discard", "Cancel") != 1) {
        return;
    }
    if (m_canvas != nullptr && m_image != nullptr) {
        // The old image is removed with true, unlike the chart elsewhere, because it is not used
        // again; m_image gets its replacement below.
        m_canvas->remove_graphic(m_image, true);
    }
    m_update_needed = true;
    set_spliced(false);
    m_image = new DisplaySpliceImage();
    if (m_canvas != nullptr) {
        m_canvas->add_graphic(m_image);
        m_canvas->need_redraw();
    }
    set_document_edited(false);
}

// False keeps the window open. The application forgets the window only if this is its current one.
bool SpliceWindow_PBC::about_to_close() {
    if (inq_document_edited() &&
        ui_run_alert_panel_with_default(k_answer_cancel, "Image window is unsaved", "Close Window",
                                        "Close Anyway", "Cancel") != 1) {
        return false;
    }
    if (TessaryApp_PBC* app = TessaryApp_PBC::inq_tessary_app()) {
        if (TessaryApp_PBC::inq_splice_window() == this) {
            app->forget_window();
        }
    }
    return true;
}

void SpliceWindow_PBC::close_requested() {
    if (about_to_close()) {
        order_out();
    }
}

// Marks the work as unsaved and has the chart fitted again at the next update, since a changed
// image may have another origin or resolution.
void SpliceWindow_PBC::set_changed() {
    set_document_edited(true);
    m_update_needed = true;
}

// Resizes that come before the bar is ready are ignored. Later ones zoom to the image again and
// have the chart refitted, because without sections the view depends on the canvas size.
void SpliceWindow_PBC::frame_resized() {
    if (!m_bar_ready) {
        return;
    }
    if (m_image != nullptr) {
        m_image->zoom_to_image();
    }
    m_update_needed = true;
}
