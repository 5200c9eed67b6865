#pragma once
// CommandOutput: the command-line renderer. It renders the frames of a
// stored scene into image files without any window: use_command_line_args
// reads a command line (output type, options, frame ranges, scene folder)
// into the object, then perform_output loads the scene, renders every
// requested frame at the chosen size, depth and quality and writes each one
// through the image writer of the chosen file type.
//
// Progress and problems are reported on the console text stream (standard
// output); -silent quietens everything after it except the messages of
// failures that end the run; -verbose adds, below an image that could not
// be read because the image library stopped while decoding it, the last
// line the library printed then. Every call answers a result code:
//
//   0        success
//   1        no output folder or it cannot be made; -no_output (after the
//            first frame has been rendered)
//   201      the output type is not "image"
//   204      too few arguments (the usage is shown), an ambiguous argument,
//            -slate or -clapper; from perform_output: a frame size out of
//            range (a side below 1 or above k_max_frame_side, or more memory
//            than the setting "FrameMemoryMB" allows), checked before
//            anything is allocated
//   205      the scene failed to load
//   206      the frame range does not lie inside the scene
//   207      the colour profile cannot be used
//   208      the writer could not make the file
//   210-215  the writer failed: 210 write error, 211 rename, 212 pixel
//            layout, 213 variant (also: no such writer or file type), 214
//            too large, 215 no image
//   216      the image library reported an error
//   217      the scene has no output node, so no frame can be rendered
//   218      memory for a frame could not be had (rendering or converting
//            it); the frames before it are written
//
// Values the command line cannot use (-width 0, -par 0, -gamma 20, a range
// it cannot read) are reported and ignored, not refused. An image file a
// frame needs that is missing or cannot be read is reported once per run
// ("Failed to find image <file>" or "Could not read '<file>': <reason>")
// and the frame is rendered without it.
//
// Each frame is written to a temporary file beside its final name and
// renamed into place, so an interrupted run leaves only whole frames. The
// renames happen in frame order, each only when every frame before it has
// succeeded: the first failure in frame order is the result, no frame after
// it is left on disk, and no frame is started once a failure is known.
// Every file is on disk before its rename; the folder's new names are
// forced to disk at least once a second and before the run answers, and a
// folder that cannot be synced fails the run with 210 (unless an earlier
// failure is already its result).
//
// Frames are under way at once, at most one per thread the pixel kernels
// may use (PixelParallel::inq_thread_limit; with 1, each frame is rendered
// and written before the next starts), and as many as the frame memory
// holds. When the scene can be copied (CommandOutputScene::make_copy; not
// while interlacing) and frames are small, whole frames render at once,
// each on a copy of its own (a frame written before those ahead of it waits
// for its turn holding only its finished file), as many as add no more than
// 16 MB to the run at about eight frames' pixels a copy; otherwise frames
// render one at a time and their files are encoded and written on threads
// of their own meanwhile, one more frame than on one thread, and more only
// as far as their pixels fit those 16 MB. Either
// way the console tells the same, in frame order, as when frames render one
// by one. Frames render and are written on threads kept for the whole run,
// and the pixels of a frame whose file is written serve a later frame
// (CommandOutputScene::set_frame_pool): a run holds the pixel memory of its
// frames under way at once, however many frames it renders.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/krvlib/KRVString.h"
#include "render/CommandOutputScene.h"

class AtomicFileWrite;
class KRVOStream;
class KRVPixmap;

class CommandOutput {
  public:
    // The frame size without a size option, in pixels.
    static constexpr int default_width = 400;
    static constexpr int default_height = 300;

    enum FileType {
        k_no_output = -1,
        k_tiff = 0,
        k_tiff_uncompressed = 1,
        k_tga = 3,
        k_yuv625 = 4,
        k_yuv525 = 5,
        k_yiq625 = 7,
        k_yiq525 = 8,
        k_pict = 9,
        k_tiff16 = 10,
        k_cineon_full = 11,
        k_cineon_half = 12,
    };

    CommandOutput();
    CommandOutput(const CommandOutput&) = default;
    CommandOutput& operator=(const CommandOutput&) = default;
    ~CommandOutput();

    // argv[0] is not looked at, argv[1] is the output type, argv[2] ..
    // argv[argc - 2] are options and frame ranges, argv[argc - 1] is the
    // scene folder. Answers 0, 201 or 204.
    int use_command_line_args(int argc, char** argv);
    // Renders and writes the frames. Answers 0, 1, 204 (frame size), 205 to
    // 208 or 210 to 218.
    int perform_output();
    // Writes one frame through the writer of the file type (the writer adds
    // its extension to path). Answers 0, 1 (file type -1), 208 to 216, or
    // 218 when the frame cannot be converted to 8 bits for lack of memory.
    int write_file(const KRVString& path, KRVPixmap* pixmap, int file_type);

    // The result codes of this renderer's own failures beyond the writers'.
    static constexpr int k_no_output_node = 217;
    static constexpr int k_no_frame_memory = 218;
    // The largest width or height of a frame, in pixels.
    static constexpr int k_max_frame_side = 32768;
    // The setting that bounds the memory of the frames of a run, in whole
    // megabytes (default 4096, from 64 up). Rendering a frame holds two
    // copies of its pixels (three when interlacing), four samples each at
    // the render depth; a size that needs more is refused before anything
    // is allocated, and fewer frames are written at once to stay inside it.
    static constexpr const char* k_frame_memory_setting = "FrameMemoryMB";
    // The bound of that setting, in bytes.
    static std::int64_t inq_frame_memory_limit();

    // The usage text.
    static const char* inq_usage_text();
    // For a program that renders many frames in one run: keeps memory the
    // frames free in the process's heap, so the next frame's pixmaps are not
    // faulted in and zeroed again by the system. Changes the C library's
    // allocator settings for the whole process; call once, early in main.
    static void keep_frame_memory();

    // Where messages go (the console text stream unless changed).
    void set_console(KRVOStream* stream) { m_console = stream; }
    // How scene folders are read (CommandOutputScene::load unless changed).
    void set_scene_loader(CommandOutputScene::Loader loader) { m_loader = loader; }

    const KRVString& inq_scene_path() const { return m_scene_path; }
    void inq_frame_range(int* first, int* last) const {
        *first = m_first_frame;
        *last = m_last_frame;
    }
    int inq_width() const { return m_width; }
    int inq_height() const { return m_height; }
    double inq_pixel_aspect_ratio() const { return m_pixel_aspect_ratio; }
    const KRVString& inq_colour_profile_path() const { return m_colour_profile_path; }
    float inq_gamma() const { return m_gamma; }
    const KRVString& inq_output_dir() const { return m_output_dir; }
    bool inq_anti_aliased() const { return m_anti_aliased; }
    bool inq_key_range() const { return m_key_range; }
    bool inq_silent() const { return m_silent; }
    bool inq_low_quality_pigmora() const { return m_low_quality_pigmora; }
    bool inq_tv_filter() const { return m_tv_filter; }
    bool inq_interlace() const { return m_interlace; }
    int inq_file_type() const { return m_file_type; }
    bool inq_transparent() const { return m_transparent; }
    const KRVString& inq_cineon_variant() const { return m_cineon_variant; }
    bool inq_width_given() const { return m_width_given; }
    bool inq_height_given() const { return m_height_given; }

    // The writer class and variant of a file type; false for a type that
    // has no writer (-1 and values outside the file-type table).
    static bool inq_writer_for(int file_type, const KRVString& cineon_variant,
                               const char** writer_class, int* variant);

  private:
    bool create_output_dir();
    bool parse_limits_argument(char* argument, int* first, int* last);
    // Applies one option of the option table (index) whose value, when it
    // takes one, is value (null when missing).
    void apply_option(int option, const char* value, int* result);
    void print_report();
    // The rendered frame after the TV filter and the output gamma; false
    // when the filter's memory cannot be had.
    bool finish_frame(KRVPixmap* pixmap) const;
    // Whether a frame of width x height (before rounding) at bits per sample
    // may be rendered; when not, says why (naming the options that made the
    // size and the limit) and answers false.
    bool check_frame_size(double width, double height, int bits, int given_width, int given_height);
    // " (from -width 100 and -par 1e+06)": the options that set the size.
    std::string size_options_text(int given_width, int given_height) const;
    KRVOStream& console() { return *m_console; }

    // What became of a frame rendered or written away from the thread of
    // the run, for that thread to tell and put in place in frame order.
    struct FrameOutcome {
        int code = 0;  // 0, or the frame's failure
        std::vector<CommandOutputScene::Problem> problems;
        std::string messages;                   // for the console
        std::unique_ptr<AtomicFileWrite> file;  // finished, not yet in place
    };
    // Renders frame on scene, finishes it and writes it under a temporary
    // name; thread-safe for distinct scenes.
    FrameOutcome render_and_write(CommandOutputScene* scene, int frame,
                                  const KRVString& path) const;
    // write_file, its messages on messages; with pending, the file is left
    // under its temporary name in *pending, not yet forced to the disk
    // (settle_pending does that).
    int write_frame(const KRVString& path, KRVPixmap* pixmap, int file_type, KRVOStream& messages,
                    std::unique_ptr<AtomicFileWrite>* pending) const;
    static KRVString failed_frame_text(int frame, const KRVString& why);
    // Forces a frame's finished file to the disk, on the calling thread, so
    // that putting it in place in its turn is only a rename. Waiting for the
    // disk needs neither the frame's pixels nor its copy of the scene.
    static void settle_pending(const AtomicFileWrite* file);

    KRVString m_scene_path;
    int m_first_frame = -1;
    int m_last_frame = -1;
    int m_width = default_width;
    int m_height = default_height;
    double m_pixel_aspect_ratio = 1.0;
    KRVString m_colour_profile_path = "none";
    float m_gamma = 0;
    KRVString m_output_dir;
    bool m_anti_aliased = true;
    bool m_key_range = false;
    bool m_silent = false;
    bool m_verbose = false;
    bool m_low_quality_pigmora = false;
    bool m_tv_filter = false;
    bool m_interlace = false;
    int m_file_type = k_tiff;
    bool m_transparent = false;
    KRVString m_cineon_variant;
    bool m_width_given = false;
    bool m_height_given = false;

    KRVOStream* m_console;
    CommandOutputScene::Loader m_loader;
};
