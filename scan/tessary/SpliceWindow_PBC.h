#pragma once
// SpliceWindow_PBC: the portable part of Tessary's one document window: a
// graphic window whose canvas shows, on a plain background, the field chart
// and the splice image (DisplaySpliceImage), with a bar of display modes
// below (MFCSpliceDialogBar in the windowed part, SpliceWindow).
//
// It carries out the File commands: bringing images in (scanning, loading
// image sections from files, building overlays), with the checks every new
// image passes (resolution, bits per sample, type, colour profile), and
// saving the composed image as a TIFF file or a tiled, mipmapped TIFF.
//
// The display-mode values (Spliced, SeeThru, Borders, the chart's On, Style
// and Size) are held here; the windowed part shows them in its bar and
// reports the user's changes through the bar_ operations.
//
// Field-chart styles: 0 "Standard" (aspect 1.375594294770206, at most 100
// fields), 1 "5000 Center" (1.3636363636363635, 100), 2 "Japanese"
// (1.3846153846153846, 2000).

#include <cstdint>

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/GraphicWindow.h"

class DisplaySpliceImage;
class FieldChart;
class GraphicCanvas_PBC;
class ImageCreationService;
class KRVPixmap;
class MipMap;
class SpliceToolkit_PBC;
class TiledMipMap;

class SpliceWindow_PBC : public GraphicWindow {
  public:
    // Overlay modes of the next arriving image.
    enum OverlayMode { overlay_none = 0, overlay_combine = 1, overlay_start = 2 };
    // Save kinds.
    enum SaveKind { save_tiff = 0, save_tiled = 1, save_tiled_tiff = 2, save_tiled_kind_3 = 3 };

    SpliceWindow_PBC();
    // Deletes the toolkit; the canvas (with the graphics on it) belongs to
    // the windowed part.
    ~SpliceWindow_PBC() override;

    GraphicCanvas_PBC* get_canvas() override { return m_canvas; }
    DisplaySpliceImage* inq_splice_image() const { return m_image; }
    FieldChart* inq_chart() const { return m_chart; }
    SpliceToolkit_PBC* inq_splice_toolkit() const { return m_toolkit; }

    // --- Display modes -------------------------------------------------------
    bool inq_spliced() const { return m_spliced; }
    bool inq_see_thru() const { return m_see_thru; }
    bool inq_borders() const { return m_borders; }
    bool inq_chart_visible() const { return m_chart_on; }
    // What the splice image draws: section borders, and the selected
    // section's full border (both follow "Borders").
    bool inq_show_section_borders() const { return m_borders; }
    bool inq_show_full_border() const { return m_borders; }
    // Sets the "Spliced" box (no redraw).
    void set_spliced(bool on);
    // The user changed a control of the bar.
    void bar_spliced_clicked(bool on);
    void bar_see_thru_clicked(bool on);
    void bar_borders_clicked(bool on);
    void bar_chart_on_clicked(bool on);
    void bar_size_entered(int size);
    // index 0 "5000 Center", 1 "Japanese", 2 "Standard"; others are a
    // program error.
    void bar_style_chosen(int index);
    // The bar's "Size" value, and its "Style" index for a chart style.
    int inq_bar_size() const { return m_bar_size; }
    static int bar_index_for_style(int style);

    // --- Field chart -------------------------------------------------------------
    int inq_chart_size() const;
    int inq_chart_style() const { return m_style; }
    // Sets the chart size (held to 1 .. the style's largest size) and
    // answers it.
    int set_chart_size(int size);
    // Changes the style; the size is converted when leaving or entering the
    // Japanese style. An unknown style is a program error.
    void set_chart_style(int style);
    // The size after a change of style (unchanged unless style 2 is left or
    // entered).
    static int chart_size_for_style_change(int from, int to, int size);
    static int largest_chart_size(int style);
    static double chart_aspect(int style);
    void show_chart(bool on);
    // Fits the chart to the image (scaled to its resolution, centred on its
    // origin), or, with no sections, makes clear zoom show the chart. area
    // receives the area to redraw; answers whether there is a chart shown.
    bool fit_chart(BoundingBox& area);
    // Fits the chart when a change asked for it, then brings the canvas up
    // to date.
    void update() override;

    // --- Commands ----------------------------------------------------------------
    // 103 save tiled (kind 1), 107 save TIFF (0), 117 save tiled TIFF (2),
    // 118 save kind 3, 104 add image sections, 106 scan image, 112 make
    // overlay, 113 scan overlay, 114 add with pegbar; others are ignored.
    void command(int tag);
    // Saves the composed image. A TIFF name may end in ".tif" or ".tiff"
    // (in any case); ".tiff" is added to a name with neither. JPEG asked for
    // an image with alpha (or 16 bits per sample), which JPEG cannot hold,
    // saves with LZW instead and says so on the status line. A failed
    // write is told with its real reason (SaveFailure).
    void save(int kind);
    // Why JPEG cannot hold this image ("cannot hold the image's alpha
    // channel", ...); empty when it can, or when compression is not JPEG.
    KRVString jpeg_refusal_reason(int compression) const;
    // About the bytes an uncompressed file of the image takes: its pixels,
    // with every smaller level for a tiled kind.
    std::uint64_t bytes_needed(int kind) const;
    // The last message shown on the status line (empty: none).
    const KRVString& inq_status() const { return m_status; }
    void scan_image();
    void scan_overlay();
    void add_with_pegbar();
    void add_image_sections();
    void make_overlay();

    // An image a service made (the pixmap is owned from now on); answers
    // whether more images are wanted.
    bool image_arrived(KRVPixmap* pixmap, const KRVString& profile_path);
    int inq_overlay_mode() const { return m_overlay_mode; }
    int inq_overlay_countdown() const { return m_countdown; }

    // The checks of a new image; each may ask or tell the user.
    bool check_resolution(double new_dpi);
    bool check_bits_per_sample(int bps);
    bool check_type(MipMap* image);

    // New: a new empty splice image (asking first when there are changes).
    void start_again();
    bool about_to_close() override;
    // The frame's close box: hides the window when about_to_close agrees.
    void close_requested() override;
    // The splice image changed: the document is edited and the window
    // brought up to date.
    void set_changed();
    // The frame was resized.
    void frame_resized();

    // The window that made the latest request to a service, for the name
    // callback; null when it went.
    static SpliceWindow_PBC* inq_request_window();
    // The name callback of requests: "OL(1)" / "overlay with first backing
    // paper" while two overlay images are expected, "OL(2)" / "overlay with
    // second backing paper" while one is, else empty.
    static KRVString splice_image_name(bool long_form);
    // An image file as a tiled image: for an overlay image a tiled file is
    // read as tiled, anything else whole.
    static TiledMipMap* open_tiled_image(const KRVString& path, bool overlay_image);
    // The colour profile its colour tag file names, or empty.
    static KRVString profile_path_of(const KRVString& image_path);
    // The alert for an image file that did not load: the headline, then on
    // a second line the file's name and the reader's reason.
    static KRVString load_failure_message(const char* headline, const KRVString& path,
                                          const MipMap& image);

  protected:
    // The portable set-up, once the windowed part has made the canvas.
    void set_up(GraphicCanvas_PBC* canvas);
    // The toolkit of this window (the windowed part's has a tool bar).
    virtual SpliceToolkit_PBC* make_toolkit();
    // Shows the display-mode values in the bar; nothing here.
    virtual void show_bar_values();
    // Asks for the compression of a save: compression 0 or 3 (JPEG) and its
    // quality; false when the user gave the save up. Here: none, quality 10.
    virtual bool ask_compression(int& compression, float& quality);
    // Shows a message on the status line (empty clears it); the windowed
    // part shows it in the main frame's. Here it is only remembered.
    virtual void show_status(const KRVString& message);
    void set_bar_size(int size);
    void set_bar_style(int style);
    // Lets go of the toolkit (the windowed part calls it before its canvas
    // goes).
    void delete_toolkit();
    // The windowed part deleted the canvas (and the graphics on it).
    void forget_canvas();
    // The window's bar is built and may send events.
    void set_bar_ready(bool ready) { m_bar_ready = ready; }
    bool inq_bar_ready() const { return m_bar_ready; }

  private:
    void request(ImageCreationService* service);
    TiledMipMap* load_checked(const char* title, bool overlay_image);
    void re_add_chart();
    void finish_loading();

    GraphicCanvas_PBC* m_canvas = nullptr;
    DisplaySpliceImage* m_image = nullptr;
    FieldChart* m_chart = nullptr;
    SpliceToolkit_PBC* m_toolkit = nullptr;
    int m_style = 0;
    bool m_refit_chart = true;
    bool m_update_needed = true;
    int m_overlay_mode = overlay_none;
    int m_countdown = 0;
    bool m_spliced = false;
    bool m_see_thru = false;
    bool m_borders = true;
    bool m_chart_on = true;
    int m_bar_size = 12;
    bool m_bar_ready = false;
    KRVString m_status;
};
