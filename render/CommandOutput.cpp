#include "render/CommandOutput.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "platform/rasterkit/AtomicFileWrite.h"
#include "platform/rasterkit/CMSBitmapProvider.h"
#include "platform/rasterkit/ColourManager.h"
#include "platform/rasterkit/ImageReaderProcess.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/KRVPixmapWriter.h"
#include "platform/rasterkit/KRVPixmapWriterDescriptor.h"
#include "platform/rasterkit/PixOpAddInterlace.h"
#include "platform/rasterkit/PixOpConvertType.h"
#include "platform/rasterkit/PixOpInterlaceFilter.h"
#include "platform/rasterkit/PixelParallel.h"
#include "render/FrameBufferPool.h"

namespace {

// Threads made as they are needed (when none is idle) and kept until the
// end of the run: a thread made for each frame would start without the
// scratch memory its thread keeps (the bands of the graph, the encoder's
// strips) and fault it in afresh, page by page.
class FrameThreads {
  public:
    FrameThreads() = default;
    FrameThreads(const FrameThreads&) = delete;
    FrameThreads& operator=(const FrameThreads&) = delete;
    // Waits for the tasks given, then for the threads.
    ~FrameThreads() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads) {
            t.join();
        }
    }
    // Runs task on an idle thread, or on a new one when none is idle.
    // Throws, leaving the task undone, when no thread can be made
    // (std::system_error) or the task cannot be held (std::bad_alloc).
    void run(std::function<void()> task) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_idle <= static_cast<int>(m_tasks.size())) {
                m_threads.emplace_back([this] { work(); });
            }
            m_tasks.push_back(std::move(task));
        }
        m_wake.notify_one();
    }

  private:
    void work() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            ++m_idle;
            m_wake.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
            --m_idle;
            if (m_tasks.empty()) {
                return;
            }
            std::function<void()> task = std::move(m_tasks.front());
            m_tasks.pop_front();
            lock.unlock();
            task();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    std::vector<std::thread> m_threads;
    int m_idle = 0;
    bool m_stop = false;
};

// How long frames put in place may wait for their folder's sync.
constexpr std::chrono::seconds k_folder_sync_interval{1};

// What rendering frames side by side may add to a run's memory beyond
// rendering them one after another. A run holds 56 MB and more (the
// libraries, the scene and its images, a frame's pixels), so this keeps it
// within a quarter more than on one core.
constexpr std::int64_t k_side_by_side_bytes = std::int64_t{16} << 20;
// A copy of the scene rendering a frame holds the frame's pixels and those
// of its layers placed and resampled at the frame's size: measured, up to
// about eight frames' worth.
constexpr std::int64_t k_frames_a_copy_holds = 8;
// How many frames ahead of the one rendering images are read, when frames
// render one at a time: the reads a renderer runs at once
// (RenderScene::k_reads_ahead_at_once) always find the next image asked,
// with one new image a frame.
constexpr int k_frames_read_ahead = 4;

enum Option {
    o_pal,
    o_ntsc,
    o_transparent,
    o_academy,
    o_film,
    o_academy_cineon,
    o_cinemascope_cineon,
    o_fullaperture_cineon,
    o_vistavision_cineon,
    o_replay,
    o_slide,
    o_output_dir,
    o_alias,
    o_low_quality_pigmora,
    o_slate,
    o_clapper,
    o_key_range,
    o_silent,
    o_verbose,
    o_width,
    o_height,
    o_par,
    o_color,
    o_gamma,
    o_tv,
    o_interlace,
    o_tiff,
    o_tiffuncompressed,
    o_tga,
    o_yuv625,
    o_yuv525,
    o_yiq625,
    o_yiq525,
    o_pict,
    o_tiff16,
    o_cineon_full,
    o_cineon_half,
    o_no_output,
};

struct OptionEntry {
    const char* name;
    bool takes_value;
    const char* missing_value_message;
};

// In matching order: a shortened argument selects the first option it is a
// leading part of.
const OptionEntry k_options[] = {
    {"-pal", false, nullptr},
    {"-ntsc", false, nullptr},
    {"-transparent", false, nullptr},
    {"-academy", false, nullptr},
    {"-film", false, nullptr},
    {"-academy_cineon", false, nullptr},
    {"-cinemascope_cineon", false, nullptr},
    {"-fullaperture_cineon", false, nullptr},
    {"-vistavision_cineon", false, nullptr},
    {"-replay", false, nullptr},
    {"-slide", false, nullptr},
    {"-o", true, "No path specified for -o option.\n"},
    {"-alias", false, nullptr},
    {"-low_quality_pigmora", false, nullptr},
    {"-slate", false, nullptr},
    {"-clapper", false, nullptr},
    {"-key_range", false, nullptr},
    {"-silent", false, nullptr},
    {"-verbose", false, nullptr},
    {"-width", true, "No value specified for width option.\n"},
    {"-height", true, "No value specified for height option.\n"},
    {"-par", true, "No value specified for par option.\n"},
    {"-color", true, "No path specified for -color option.\n"},
    {"-gamma", true, "No value specified for gamma option.\n"},
    {"-tv", false, nullptr},
    {"-interlace", false, nullptr},
    {"-tiff", false, nullptr},
    {"-tiffuncompressed", false, nullptr},
    {"-tga", false, nullptr},
    {"-yuv625", false, nullptr},
    {"-yuv525", false, nullptr},
    {"-yiq625", false, nullptr},
    {"-yiq525", false, nullptr},
    {"-pict", false, nullptr},
    {"-tiff16", false, nullptr},
    {"-cineon_full", false, nullptr},
    {"-cineon_half", false, nullptr},
    {"-no_output", false, nullptr},
};
constexpr int k_option_count = sizeof(k_options) / sizeof(k_options[0]);

int find_option(const char* argument) {
    const std::size_t n = std::strlen(argument);
    for (int i = 0; i < k_option_count; ++i) {
        const char* name = k_options[i].name;
        if (n <= std::strlen(name) && std::strncmp(argument, name, n) == 0) {
            return i;
        }
    }
    return -1;
}

struct FileTypeEntry {
    int type;
    const char* text;
    const char* writer_class;
    int variant;
    bool to_8_bits;
};

const FileTypeEntry k_file_types[] = {
    {CommandOutput::k_tiff, "tiff compressed", "TiffWriter", 1, true},
    {CommandOutput::k_tiff_uncompressed, "tiff not compressed", "TiffWriter", 0, true},
    {CommandOutput::k_tga, "TGA", "TargaWriter", 0, true},
    {CommandOutput::k_yuv625, "YUV 625", "YUVWriter", 0, false},
    {CommandOutput::k_yuv525, "YUV 525", "YUVWriter", 1, false},
    {CommandOutput::k_yiq625, "YIQ 625", "YIQWriter", 0, false},
    {CommandOutput::k_yiq525, "YIQ 525", "YIQWriter", 1, false},
    {CommandOutput::k_pict, "PICT", "PictWriter", 0, true},
    {CommandOutput::k_tiff16, "tiff 16bps", "TiffWriter", 0, false},
    {CommandOutput::k_cineon_full, "Cineon full", "CinesiteWriter", 0, false},
    {CommandOutput::k_cineon_half, "Cineon half", "CinesiteWriter", 0, false},
    {CommandOutput::k_no_output, "No frames will be output", nullptr, 0, false},
};

const FileTypeEntry* find_file_type(int type) {
    for (const FileTypeEntry& e : k_file_types) {
        if (e.type == type) {
            return &e;
        }
    }
    return nullptr;
}

const char* const k_cineon_variants[] = {"academy", "cinemascope", "fullaperture", "vistavision"};

int cineon_variant_index(const KRVString& variant) {
    for (int i = 0; i < 4; ++i) {
        if (variant == k_cineon_variants[i]) {
            return i;
        }
    }
    return -1;
}

// Width and height of each Cineon variant, full then half resolution.
const int k_cineon_sizes[2][4][2] = {
    {{3656, 2664}, {3656, 3112}, {4096, 3112}, {4096, 6144}},
    {{1828, 1332}, {1828, 1556}, {2048, 1556}, {2048, 3072}},
};

bool is_video_type(int type) {
    return type == CommandOutput::k_yuv625 || type == CommandOutput::k_yuv525 ||
           type == CommandOutput::k_yiq625 || type == CommandOutput::k_yiq525;
}

// A path given on the command line: absolute when it starts with '/',
// otherwise taken from the working folder (unchanged when that cannot be
// read).
KRVString path_from_argument(const char* value) {
    if (value[0] == '/') {
        return KRVString(value);
    }
    KRVString cwd = krv_getcwd();
    if (cwd.is_null()) {
        return KRVString(value);
    }
    std::string path = cwd.str();
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += value;
    return KRVString(path);
}

// A number that fills the whole of text.
bool read_whole_long(const char* text, long* value) {
    char* end = nullptr;
    errno = 0;
    *value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && errno == 0;
}

bool read_whole_double(const char* text, double* value) {
    char* end = nullptr;
    *value = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(*value);
}

// A frame number read by strtoul, kept within int: numbers past the int
// range count as the largest int (beyond any scene), and "-n" reads as -n.
int frame_number(unsigned long v) {
    const long s = static_cast<long>(v);
    if (s > INT_MAX) {
        return INT_MAX;
    }
    if (s < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(s);
}

// A side as the user reads it: whole pixels, or in exponent form for the
// absurd sizes a pixel aspect ratio can make.
std::string side_text(double side) {
    char text[64];
    std::snprintf(text, sizeof text, std::fabs(side) < 1e15 ? "%.0f" : "%.3g", side);
    return text;
}

// Four samples at the render depth: the graph composites with alpha
// whatever the file will hold.
std::int64_t frame_bytes(int width, int height, int bits) {
    return std::int64_t{width} * height * 4 * (bits == 16 ? 2 : 1);
}

const char* const k_usage[] = {
    "\nUsage: COrvane output_type [options] scene_file\n\n",
    "output_type must be 'image'.\n\n",
    "Options available are:\n",
    "-pal  \t\t - preset sizes.\n",
    "-ntsc\n-replay\n-film\n-slide\n-academy\n-academy_cineon\n-cinemascope_cineon\n-"
    "fullaperture_cineon\n-vistavision_cineon\n\n",
    "-width n \t - specify dimensions.  \n-height n \n",
    "-par n \t\t - specify pixel aspect ratio.\n\n",
    "-color file \t - specify color profile to use.\n\n",
    "-tiff \t\t - specify file type (for disk / urf option)\n",
    "-tiffuncompressed \n-tiff16 \n-tga \n-pict\n-yuv625 \n-yuv525 \n-yiq625 \n-yiq525 "
    "\n-cineon_full \n-cineon_half \n\n",
    "-alias \t\t - render aliased.\n",
    "-low_quality_pigmora \t - render pigmora frames at a lower quality, which is faster.\n ",
    "-transparent \t - render with alpha.\n",
    "-gamma n \t - specify the gamma value.\n",
    "-tv \t\t - interlace flicker removal filter.\n",
    "-silent \t - do not display messages.\n",
    "-verbose \t - do display messages.\n",
    "-o dir_name \t - specifies the directory to output to for render.\n\n",
    "Notes:\n",
    "The default is all frames.\n",
    "Ranges should be one of the forms: n n-m -n or n- \n",
    "Redundant arguments are ignored.\n",
    "Any argument may be shortened, as long as it remains unambiguous.\n\n",
    "Alternative Usage: COrvane list_refs [-1] scene_file\n",
    "This lists the files which the given scene references.  If the -1 argument \nis present, "
    "then only the directly referenced files are listed.  \nIf -1 is not present, indirectly "
    "referenced files are listed.\n\n",
};

}  // namespace

CommandOutput::CommandOutput() : m_console(&coutp), m_loader(&CommandOutputScene::load) {}

CommandOutput::~CommandOutput() = default;

void CommandOutput::keep_frame_memory() {
    // Frames of many megabytes would each be mapped and unmapped afresh.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
}

std::int64_t CommandOutput::inq_frame_memory_limit() {
    const int mb = std::clamp(KRVDefaults::inq_default(k_frame_memory_setting, 4096), 64, 1 << 24);
    return std::int64_t{mb} << 20;
}

const char* CommandOutput::inq_usage_text() {
    static const std::string text = [] {
        std::string t;
        for (const char* piece : k_usage) {
            t += piece;
        }
        return t;
    }();
    return text.c_str();
}

bool CommandOutput::inq_writer_for(int file_type, const KRVString& cineon_variant,
                                   const char** writer_class, int* variant) {
    const FileTypeEntry* entry = find_file_type(file_type);
    if (entry == nullptr || entry->writer_class == nullptr) {
        return false;
    }
    *writer_class = entry->writer_class;
    *variant = entry->variant;
    if (file_type == k_cineon_full || file_type == k_cineon_half) {
        const int index = cineon_variant_index(cineon_variant);
        *variant = index < 0 ? 0 : index * 2 + (file_type == k_cineon_half ? 1 : 0);
    }
    return true;
}

int CommandOutput::use_command_line_args(int argc, char** argv) {
    int result = 0;
    if (argc < 3) {
        if (!m_silent) {
            console() << inq_usage_text();
        }
        return 204;
    }
    for (int i = 2; i <= argc - 2; ++i) {
        char* argument = argv[i];
        if (argument[0] == '\0' || std::strcmp(argument, "-") == 0) {
            continue;
        }
        const char* ambiguity = nullptr;
        if (std::strcmp(argument, "-a") == 0) {
            ambiguity =
                "Ambiguous argument -a: -alias or -academy or -academy_cineon Output "
                "aborted.\n";
        } else if (std::strcmp(argument, "-t") == 0) {
            ambiguity =
                "Ambiguous argument -t: -tiff or -tiffuncompressed or -tga or "
                "-transparent or -tv - Output aborted.\n";
        }
        if (ambiguity != nullptr) {
            if (!m_silent) {
                console() << ambiguity;
            }
            result = 204;
            break;
        }
        const char* choices = nullptr;
        if (std::strcmp(argument, "-p") == 0 || std::strcmp(argument, "-pa") == 0) {
            choices = ": -pal or -par - Output aborted.\n";
        } else if (std::strcmp(argument, "-s") == 0) {
            choices = ": -silent or -slide - Output aborted.\n";
        } else if (std::strcmp(argument, "-sl") == 0) {
            choices = ": -slate or -slide - Output aborted.\n";
        }
        if (choices != nullptr) {
            if (!m_silent) {
                console() << "Ambiguous argument " << argument << choices;
            }
            result = 204;
            break;
        }
        const int option = find_option(argument);
        if (option < 0) {
            parse_limits_argument(argument, &m_first_frame, &m_last_frame);
            continue;
        }
        if (k_options[option].takes_value) {
            // The value may not be the last argument: that is the scene.
            if (i + 1 <= argc - 2) {
                ++i;
                apply_option(option, argv[i], &result);
            } else if (!m_silent) {
                console() << k_options[option].missing_value_message;
            }
            continue;
        }
        apply_option(option, nullptr, &result);
    }
    if (result == 0 && std::strcmp(argv[1], "image") != 0) {
        result = 201;
    }
    std::string scene = argv[argc - 1];
    if (scene.size() >= 2 && scene.front() == '"' && scene.back() == '"') {
        scene = scene.substr(1, scene.size() - 2);
    }
    m_scene_path = KRVString(scene);
    if (result != 204 && (m_file_type == k_cineon_full || m_file_type == k_cineon_half)) {
        const int index = cineon_variant_index(m_cineon_variant);
        if (index >= 0) {
            const int* size = k_cineon_sizes[m_file_type == k_cineon_half ? 1 : 0][index];
            m_width = size[0];
            m_height = size[1];
            m_pixel_aspect_ratio = 1.5;
            m_width_given = m_height_given = true;
        }
    }
    return result;
}

void CommandOutput::apply_option(int option, const char* value, int* result) {
    auto preset = [this](int width, int height, double ratio) {
        m_width = width;
        m_height = height;
        m_pixel_aspect_ratio = ratio;
        m_width_given = m_height_given = true;
    };
    auto invalid = [this](const char* name, const char* text) {
        if (!m_silent) {
            console() << "Invalid argument to " << name << ": " << text << " ignored.\n";
        }
    };
    long number = 0;
    double real = 0;
    switch (static_cast<Option>(option)) {
        case o_pal:
            preset(720, 576, 1.0666667);
            break;
        case o_ntsc:
            preset(720, 486, 0.9);
            break;
        case o_transparent:
            m_transparent = true;
            break;
        case o_academy:
        case o_film:
            preset(1814, 1318, 1.0);
            break;
        case o_academy_cineon:
            m_cineon_variant = "academy";
            break;
        case o_cinemascope_cineon:
            m_cineon_variant = "cinemascope";
            break;
        case o_fullaperture_cineon:
            m_cineon_variant = "fullaperture";
            break;
        case o_vistavision_cineon:
            m_cineon_variant = "vistavision";
            break;
        case o_replay:
            preset(400, 300, 1.0);
            break;
        case o_slide:
            preset(2048, 1366, 1.0);
            break;
        case o_output_dir:
            m_output_dir = path_from_argument(value);
            break;
        case o_alias:
            m_anti_aliased = false;
            break;
        case o_low_quality_pigmora:
            m_low_quality_pigmora = true;
            break;
        case o_slate:
        case o_clapper:
            *result = 204;
            break;
        case o_key_range:
            m_key_range = true;
            break;
        case o_silent:
            m_silent = true;
            m_verbose = false;
            break;
        case o_verbose:
            m_silent = false;
            m_verbose = true;
            break;
        case o_width:
            if (read_whole_long(value, &number) && number != 0 && number >= INT_MIN &&
                number <= INT_MAX) {
                m_width = static_cast<int>(number);
                m_width_given = true;
            } else {
                invalid("-width", value);
                m_width = 400;
            }
            break;
        case o_height:
            if (read_whole_long(value, &number) && number != 0 && number >= INT_MIN &&
                number <= INT_MAX) {
                m_height = static_cast<int>(number);
                m_height_given = true;
            } else {
                invalid("-height", value);
                m_height = 300;
            }
            break;
        case o_par:
            if (read_whole_double(value, &real) && real >= 0.001) {
                m_pixel_aspect_ratio = real;
            } else {
                invalid("-par", value);
                m_pixel_aspect_ratio = 1.0;
            }
            break;
        case o_color:
            m_colour_profile_path = path_from_argument(value);
            break;
        case o_gamma:
            if (read_whole_double(value, &real) && real >= 0.1 && real <= 10) {
                m_gamma = static_cast<float>(real);
            } else {
                invalid("-gamma", value);
                m_gamma = 0;
            }
            break;
        case o_tv:
            m_tv_filter = true;
            break;
        case o_interlace:
            m_interlace = true;
            break;
        case o_tiff:
            m_file_type = k_tiff;
            break;
        case o_tiffuncompressed:
            m_file_type = k_tiff_uncompressed;
            break;
        case o_tga:
            m_file_type = k_tga;
            break;
        case o_yuv625:
            m_file_type = k_yuv625;
            break;
        case o_yuv525:
            m_file_type = k_yuv525;
            break;
        case o_yiq625:
            m_file_type = k_yiq625;
            break;
        case o_yiq525:
            m_file_type = k_yiq525;
            break;
        case o_pict:
            m_file_type = k_pict;
            break;
        case o_tiff16:
            m_file_type = k_tiff16;
            break;
        case o_cineon_full:
            m_file_type = k_cineon_full;
            break;
        case o_cineon_half:
            m_file_type = k_cineon_half;
            break;
        case o_no_output:
            m_file_type = k_no_output;
            break;
    }
}

bool CommandOutput::parse_limits_argument(char* argument, int* first, int* last) {
    auto ignored = [&] {
        if (!m_silent) {
            console() << "Invalid argument: " << argument << " ignored.\n";
        }
    };
    char* end = nullptr;
    int a = frame_number(std::strtoul(argument, &end, 10));
    int b = a;
    const bool has_number = end != argument;
    if (!has_number) {
        ignored();
        a = b = 0;
    } else if (*end == '-') {
        char* start = end + 1;
        b = frame_number(std::strtoul(start, &end, 10));
        // Only digits may follow the '-': a second sign or spaces would be
        // taken by strtoul as part of the number.
        if (*end != '\0' || (end != start && (*start < '0' || *start > '9'))) {
            ignored();
            a = b = 0;
        }
    } else if (*end != '\0') {
        ignored();
        a = b = 0;
    } else if (argument[0] == '-' && a < 0) {
        // "-n": every frame up to n.
        b = -a;
        a = 1;
    }
    if (a == 0 && b == 0) {
        return false;
    }
    *first = a;
    *last = b;
    return true;
}

bool CommandOutput::create_output_dir() {
    if (m_output_dir.is_null()) {
        console() << "No output directory specified.\n";
        return false;
    }
    // Nested folders are made as needed, so a new project's frames can go
    // straight into shots/seq1/frames.
    const int made = makedirpath(m_output_dir, 511, false);
    if (made == krv_makedir_ok || made == krv_makedir_exists) {
        return true;
    }
    if (!m_silent) {
        console() << "Failed to create output directory: " << m_output_dir << "\n";
    }
    return false;
}

void CommandOutput::print_report() {
    KRVOStream& os = console();
    os << "Outputting from frame " << m_first_frame << " to frame " << m_last_frame << "\n";
    os << "Output type: "
       << "Rendered Frames\n";
    os << "Options: ";
    if (!m_anti_aliased) {
        os << "Aliased.  ";
    }
    if (m_transparent) {
        os << "Transparent.  ";
    }
    os << "\n";
    if (m_low_quality_pigmora) {
        os << "Lower quality Pigmora.\n";
    }
    os << "Width: " << m_width << ".  \n";
    os << "Height: " << m_height << ".  \n";
    os << "Pixel aspect ratio: " << KRVString(m_pixel_aspect_ratio) << ".  \n";
    os << "Color Profile: " << m_colour_profile_path << "\n";
    if (m_gamma > 0) {
        os << "Gamma: " << m_gamma << "\n";
    }
    if (m_tv_filter) {
        os << (is_video_type(m_file_type) ? "-tv ignored - automatic for YUV or YIQ.\n"
                                          : "TV filter enabled (interlace flicker removal).\n");
    }
    if (m_interlace) {
        os << "TV interlace enabled (for smooth movement).\n";
    }
    os << "Rendering with " << (m_file_type == k_tiff16 || m_gamma > 0 ? "16" : "8")
       << " bits per channel.\n";
    os << "Output directory: " << m_output_dir << "\n";
    const FileTypeEntry* type = find_file_type(m_file_type);
    os << "File type: " << (type != nullptr ? type->text : "") << "\n";
}

KRVString CommandOutput::failed_frame_text(int frame, const KRVString& why) {
    return KRVString("Failed to render frame " + std::to_string(frame) + ": " +
                     (why.is_null() ? "not enough memory for the frame" : why.str()) + "\n");
}

bool CommandOutput::finish_frame(KRVPixmap* pixmap) const {
    // The filter makes a new pixmap: it fails only when that memory cannot
    // be had.
    if (m_tv_filter && !PixOpInterlaceFilter().transform(*pixmap)) {
        return false;
    }
    inq_colour_manager()->add_gamma(pixmap);
    return true;
}

std::string CommandOutput::size_options_text(int given_width, int given_height) const {
    std::vector<std::string> parts;
    if (m_width_given) {
        parts.push_back("-width " + std::to_string(given_width));
    }
    if (m_height_given) {
        parts.push_back("-height " + std::to_string(given_height));
    }
    // The ratio counts only when one side follows from the other.
    if (m_width_given != m_height_given && m_pixel_aspect_ratio != 1.0) {
        parts.push_back("-par " + KRVString(m_pixel_aspect_ratio).str());
    }
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    }
    return text.empty() ? text : " (from " + text + ")";
}

bool CommandOutput::check_frame_size(double width, double height, int bits, int given_width,
                                     int given_height) {
    // Sides are rounded half away from zero, as the sizes that follow the
    // camera are.
    const double w = std::round(width), h = std::round(height);
    const bool sides_fit = w >= 1 && w <= k_max_frame_side && h >= 1 && h <= k_max_frame_side;
    if (!sides_fit) {
        console() << "Frame size " << side_text(w) << " x " << side_text(h)
                  << size_options_text(given_width, given_height)
                  << " is out of range: each side must be from 1 to " << k_max_frame_side
                  << " pixels - output aborted.\n";
        return false;
    }
    const std::int64_t need =
        frame_bytes(static_cast<int>(w), static_cast<int>(h), bits) * (m_interlace ? 3 : 2);
    const std::int64_t limit = inq_frame_memory_limit();
    if (need > limit) {
        console() << "Frame size " << side_text(w) << " x " << side_text(h)
                  << size_options_text(given_width, given_height) << " at " << bits
                  << " bits per channel needs " << ((need + (1 << 20) - 1) >> 20)
                  << " MB to render, more than the " << (limit >> 20) << " MB of the setting "
                  << k_frame_memory_setting << " - output aborted.\n";
        return false;
    }
    return true;
}

int CommandOutput::perform_output() {
    ColourManager* colours = inq_colour_manager();
    if (!(m_colour_profile_path == "none")) {
        colours->set_output_profile_path(m_colour_profile_path);
        if (colours->inq_error_state() != 0) {
            console() << "Failed to initialise CMS: " << colours->inq_error_msg() << "\n";
            return 207;
        }
        CMSBitmapProvider::install();
    }
    if (m_gamma != 0) {
        colours->set_output_gamma(1.0 / m_gamma);
    }
    if (!create_output_dir()) {
        return 1;
    }
    KRVPixmapWriter::remove_stale_temporaries(m_output_dir);
    std::unique_ptr<CommandOutputScene> scene = m_loader ? m_loader(m_scene_path) : nullptr;
    if (!scene) {
        console() << "Failed to load scene '" << m_scene_path << "'.\n";
        return 205;
    }
    if (!scene->inq_has_output_node()) {
        // Without an output node every frame would be skipped and the run
        // would look like a success that wrote nothing.
        console() << "The scene '" << m_scene_path
                  << "' has no output node: there is nothing to render.\n";
        return k_no_output_node;
    }
    const int length = scene->inq_length();
    if (m_first_frame < 1) {
        m_first_frame = 1;
    }
    if (m_last_frame < 1) {
        m_last_frame = length;
    }
    if (m_last_frame < m_first_frame || m_first_frame < 1 || m_last_frame > length) {
        if (!m_silent) {
            console() << "Invalid range - output aborted.\n";
        }
        return 206;
    }
    if (m_pixel_aspect_ratio < 0.001) {
        m_pixel_aspect_ratio = 1.0;
    }
    const double ratio = scene->inq_camera_aspect_ratio();
    // Worked out in double and checked before anything is allocated: a large
    // ratio can make a side far beyond what an int or the memory holds.
    double width = m_width, height = m_height;
    if (ratio > 0 && std::isfinite(ratio)) {
        if (m_width_given && !m_height_given) {
            height = m_width * m_pixel_aspect_ratio / ratio;
        } else if (m_height_given && !m_width_given) {
            width = ratio * m_height / m_pixel_aspect_ratio;
        }
    }
    const int bits = (m_file_type == k_tiff16 || m_gamma > 0) ? 16 : 8;
    if (!check_frame_size(width, height, bits, m_width, m_height)) {
        return 204;
    }
    m_width = static_cast<int>(std::round(width));
    m_height = static_cast<int>(std::round(height));
    if (!m_silent) {
        print_report();
    }
    if (m_tv_filter && is_video_type(m_file_type)) {
        m_tv_filter = false;
    }
    scene->make_renderer(m_width, m_height, m_pixel_aspect_ratio, m_anti_aliased ? 0 : 1, 0, bits,
                         m_low_quality_pigmora ? 1 : 0);
    if (m_transparent) {
        scene->set_background_colour(KRVColour(0.0, 0.0, 0.0, 0.0));
    }
    const std::int64_t bytes = frame_bytes(m_width, m_height, bits);
    const std::int64_t limit = inq_frame_memory_limit();
    const bool writes = find_file_type(m_file_type) != nullptr && m_file_type != k_no_output;
    const int threads = writes ? std::max(1, PixelParallel::inq_thread_limit()) : 1;
    const int frames = m_last_frame - m_first_frame + 1;
    // Much of a frame's evaluation (reading the sheet, working out the
    // graph, placing small layers) runs on one thread, and encoding the file
    // on one more, so the pixel kernels' threads alone leave cores idle:
    // whole frames render at once, each on a copy of the scene of its own.
    // Each holds at most two copies of its pixels (rendering; or finished
    // and converted for its writer), and all of them share the frame
    // memory. The second field of an interlaced frame is worked out by
    // moving the process-wide clock of the animation half a frame, so those
    // frames render one at a time.
    // A copy pays where frames are small, and there it costs little; a
    // large frame's layers already keep every thread busy, and each copy
    // would add several frames' worth of memory for little or nothing
    // (measured: a 2K frame of eight layers renders no faster with eight
    // copies than with one, in 1.5 times the memory).
    std::vector<std::unique_ptr<CommandOutputScene>> copies;
    if (threads > 1 && !m_interlace) {
        const std::int64_t side_by_side =
            1 + k_side_by_side_bytes / (k_frames_a_copy_holds * bytes);
        const int wanted = static_cast<int>(
            std::min<std::int64_t>({limit / (2 * bytes), side_by_side, threads, frames}));
        while (static_cast<int>(copies.size()) + 1 < wanted) {
            std::unique_ptr<CommandOutputScene> copy = scene->make_copy();
            if (!copy) {
                break;
            }
            copy->make_renderer(m_width, m_height, m_pixel_aspect_ratio, m_anti_aliased ? 0 : 1, 0,
                                bits, m_low_quality_pigmora ? 1 : 0);
            if (m_transparent) {
                copy->set_background_colour(KRVColour(0.0, 0.0, 0.0, 0.0));
            }
            copies.push_back(std::move(copy));
        }
    }
    // The first frames rendered side by side would otherwise wait in turn
    // while whichever needs an image first reads it alone.
    scene->preload_images(m_first_frame);
    // Never longer than at first: giving a copy back allocates nothing.
    std::vector<CommandOutputScene*> idle = {scene.get()};
    idle.reserve(1 + copies.size());
    for (auto& copy : copies) {
        idle.push_back(copy.get());
    }
    const bool whole_frames_at_once = idle.size() > 1;
    // One frame renders at a time otherwise; encoding a frame takes longer
    // than rendering it, so frames are written on threads of their own
    // while the next ones render: at most one frame per thread the pixel
    // kernels may use, and those being written share the frame memory with
    // the one being rendered (a frame being written may hold a converted
    // copy). One frame written while the next renders is what keeps the
    // threads busy; more are written at once only as far as they add no
    // more memory than frames side by side may.
    int max_in_flight = static_cast<int>(idle.size());
    if (!whole_frames_at_once) {
        const std::int64_t spare = limit - bytes * (m_interlace ? 3 : 2);
        const std::int64_t side_by_side =
            std::max<std::int64_t>(2, 1 + k_side_by_side_bytes / bytes);
        max_in_flight = static_cast<int>(
            std::clamp<std::int64_t>(std::min(spare / (2 * bytes), side_by_side), 1, threads));
    }
    // The frames' pixels are used again by the frames after them, so a run
    // holds no more pixel memory than its frames under way at once need:
    // one frame a copy of the scene, or the one being rendered and those
    // being written (an interlaced frame renders a second field too).
    const int frames_holding_pixels =
        whole_frames_at_once ? static_cast<int>(idle.size()) : max_in_flight + 1;
    auto frame_pool =
        std::make_shared<FrameBufferPool>(frames_holding_pixels * (m_interlace ? 2 : 1));
    for (CommandOutputScene* on : idle) {
        on->set_frame_pool(frame_pool);
    }

    // A frame in flight. Every frame's file is finished under a temporary
    // name and put in place here, in frame order, only while every frame
    // before it has succeeded: the first failure in frame order is the
    // result, and no frame after it is left on disk. No frame is started
    // once any failure is known.
    struct InFlight {
        int frame = 0;
        std::future<FrameOutcome> outcome;
        bool whole = false;  // rendered away from this thread
    };
    // The copies of the scene not rendering a frame. A frame gives its copy
    // back as soon as its file is written, before the frames ahead of it are
    // done: a slow frame holds up no copy but its own. Frames written and
    // waiting for their turn hold no pixels, only their file, so more of
    // them may wait than render.
    std::mutex idle_mutex;
    std::condition_variable copy_freed;
    const int max_waiting = std::max(max_in_flight, std::min(4 * max_in_flight, 64));
    std::deque<InFlight> in_flight;
    std::atomic<bool> failure_known{false};
    int result = 0;
    // Problems (unreadable images) are told once per run, not once a frame.
    std::set<std::string> told;
    auto tell_problems = [&](const std::vector<CommandOutputScene::Problem>& problems) {
        for (const CommandOutputScene::Problem& p : problems) {
            if (told.insert(p.subject.str()).second && !m_silent) {
                console() << p.message << "\n";
                // What the image library itself said as it failed is for
                // those who ask for it: it is the library's, not ours. So
                // is which reader program could not be started, and why.
                const std::string said =
                    m_verbose ? ImageReaderProcess::inq_library_text(p.subject.str()) : "";
                if (!said.empty()) {
                    console() << "The image library said: " << said << "\n";
                }
                std::string reader =
                    m_verbose ? ImageReaderProcess::inq_reader_detail(p.subject.str()) : "";
                if (!reader.empty()) {
                    reader[0] =
                        static_cast<char>(std::toupper(static_cast<unsigned char>(reader[0])));
                    console() << reader << "\n";
                }
            }
        }
    };
    // Frames are rendered and written on threads kept for the run, each
    // keeping its scratch memory from one frame to the next, and their files
    // forced to the disk on others; declared after everything the frames
    // use, so they are done before any of it goes.
    FrameThreads settle_threads;
    FrameThreads frame_threads;
    // Files are put in place without forcing their folder to the disk each
    // time (a few milliseconds a rename, on this thread, and the last frames'
    // renames follow one another at the end of the run): the folder is
    // synced once the renames of up to k_folder_sync_interval have gathered,
    // and always before the run gives its result, so a result of success
    // means every frame is on disk under its own name. A crash before then
    // may lose the newest names, never a file's bytes (each file is on disk
    // before its rename): the run had not answered, so nothing said those
    // frames were safe, and the next run sweeps away what is left under
    // temporary names. Renames still follow frame order, so where the file
    // system keeps its renames in order, the frames that survive a crash
    // are the first ones.
    std::string unsynced;  // a file put in place since the last sync
    auto last_sync = std::chrono::steady_clock::now();
    auto sync_folder = [&] {
        if (unsynced.empty()) {
            return;
        }
        std::string reason;
        if (!AtomicFileWrite::sync_folder_of(unsynced, &reason)) {
            console() << "Failed to write the folder '" << m_output_dir << "' to disk: " << reason
                      << "\n";
            // The frames are in place but may not survive a crash: the run
            // fails, unless an earlier failure already is its result.
            if (result == 0) {
                result = 210;
            }
        }
        unsynced.clear();
        last_sync = std::chrono::steady_clock::now();
    };
    auto collect_oldest = [&] {
        InFlight oldest = std::move(in_flight.front());
        in_flight.pop_front();
        FrameOutcome done = oldest.outcome.get();
        if (result != 0) {
            // Dropped with its unfinished file: the run ended before it.
            return;
        }
        if (oldest.whole && !m_silent) {
            // Told here rather than when it started, so that the run tells
            // the same as one that renders frame after frame.
            console() << "Rendering frame " << oldest.frame << "\n";
        }
        tell_problems(done.problems);
        console() << done.messages;
        result = done.code;
        if (result != 0 || !done.file) {
            return;
        }
        if (!done.file->commit(AtomicFileWrite::k_caller_syncs_folder)) {
            console() << "Failed to write '" << done.file->inq_final_path()
                      << "': " << done.file->inq_reason() << "\n";
            result = done.file->inq_failure() == AtomicFileWrite::k_cannot_rename ? 211 : 210;
            return;
        }
        unsynced = done.file->inq_final_path();
        if (std::chrono::steady_clock::now() - last_sync >= k_folder_sync_interval) {
            sync_folder();
        }
    };
    auto start = [&](int f, std::function<FrameOutcome()> work, bool whole) {
        // No exception leaves the run: memory that the work's own containers
        // could not get fails the frame like memory for its pixels.
        auto job = [work = std::move(work), f] {
            try {
                return work();
            } catch (const std::bad_alloc&) {
                FrameOutcome done;
                done.code = k_no_frame_memory;
                done.messages = failed_frame_text(f, KRVString()).str();
                return done;
            }
        };
        InFlight next{f, {}, whole};
        if (max_in_flight > 1) {
            // Waiting for the disk needs none of the frame's memory: the
            // frame's thread leaves it to a thread of its own and is free
            // for the next frame, so only threads that render keep scratch.
            auto promise = std::make_shared<std::promise<FrameOutcome>>();
            try {
                next.outcome = promise->get_future();
                frame_threads.run([job, promise, &settle_threads] {
                    std::shared_ptr<FrameOutcome> done;
                    try {
                        done = std::make_shared<FrameOutcome>(job());
                    } catch (...) {
                        promise->set_exception(std::current_exception());
                        return;
                    }
                    auto settle = [done, promise] {
                        if (done->code == 0) {
                            settle_pending(done->file.get());
                        }
                        promise->set_value(std::move(*done));
                    };
                    if (done->code == 0 && done->file) {
                        try {
                            settle_threads.run(settle);
                            return;
                        } catch (const std::exception&) {
                            // No thread for it: settled here.
                        }
                    }
                    settle();
                });
            } catch (const std::exception&) {
                // No thread to be had: the frame is done here.
                next.outcome = {};
            }
        }
        if (!next.outcome.valid()) {
            next.outcome = std::async(std::launch::deferred, [job] {
                FrameOutcome done = job();
                if (done.code == 0) {
                    settle_pending(done.file.get());
                }
                return done;
            });
            if (whole) {
                // Now, so that its copy of the scene is free again.
                next.outcome.wait();
            }
        }
        in_flight.push_back(std::move(next));
        if (whole) {
            // Put in place by free_copy, once no copy waits for a frame.
            return;
        }
        while (!in_flight.empty() && in_flight.front().outcome.wait_for(std::chrono::seconds(0)) !=
                                         std::future_status::timeout) {
            collect_oldest();
        }
    };
    // A frame that fails on this thread (rather than having nothing to
    // render) ends the run; frames before it that are still under way come
    // first.
    auto frame_failed = [&](int f, const KRVString& why) {
        while (!in_flight.empty()) {
            collect_oldest();
        }
        console() << failed_frame_text(f, why);
        if (result == 0) {
            result = k_no_frame_memory;
        }
    };
    // A free copy of the scene for the next frame, once one is free and
    // the frames waiting for their turn leave room; null when the run has
    // failed meanwhile.
    // Putting a file in place may wait for the disk (a rename, and now
    // and then its folder's sync), so a free copy goes to the next frame
    // first and finished frames are put in place while every copy is busy.
    auto free_copy = [&]() -> CommandOutputScene* {
        for (;;) {
            if (result != 0 || failure_known) {
                return nullptr;
            }
            if (static_cast<int>(in_flight.size()) >= max_waiting) {
                collect_oldest();
                continue;
            }
            {
                std::lock_guard<std::mutex> lock(idle_mutex);
                if (!idle.empty()) {
                    CommandOutputScene* on = idle.back();
                    idle.pop_back();
                    return on;
                }
            }
            if (!in_flight.empty() && in_flight.front().outcome.wait_for(std::chrono::seconds(0)) !=
                                          std::future_status::timeout) {
                collect_oldest();
                continue;
            }
            // Every copy is rendering; one that finishes gives its copy back
            // (and says so), whether it succeeded or not.
            std::unique_lock<std::mutex> lock(idle_mutex);
            copy_freed.wait(lock, [&] { return !idle.empty(); });
        }
    };
    // The last frame whose images were asked to be read ahead.
    int read_ahead_to = m_first_frame;
    for (int f = m_first_frame; f <= m_last_frame; ++f) {
        if (!whole_frames_at_once) {
            while (static_cast<int>(in_flight.size()) >= max_in_flight) {
                collect_oldest();
            }
        }
        if (result != 0 || failure_known) {
            break;
        }
        std::string path = m_output_dir.str();
        if (path.empty() || path.back() != '/') {
            path += '/';
        }
        path += KRVString(f, 4).str();
        if (whole_frames_at_once) {
            CommandOutputScene* on = free_copy();
            if (on == nullptr) {
                break;
            }
            start(
                f,
                [this, on, f, path = KRVString(path), &failure_known, &idle, &idle_mutex,
                 &copy_freed] {
                    FrameOutcome done;
                    try {
                        done = render_and_write(on, f, path);
                    } catch (const std::bad_alloc&) {
                        // Caught here, so that the copy is given back.
                        done.code = k_no_frame_memory;
                        done.messages = failed_frame_text(f, KRVString()).str();
                    }
                    if (done.code != 0) {
                        failure_known = true;
                    }
                    {
                        std::lock_guard<std::mutex> lock(idle_mutex);
                        idle.push_back(on);
                    }
                    copy_freed.notify_one();
                    // The copy renders the next frame while this one waits
                    // for the disk; the frame's pixels are gone already.
                    return done;
                },
                true);
            continue;
        }
        if (!m_silent) {
            console() << "Rendering frame " << f << "\n";
        }
        // The images of the next frames are decoded while this one renders:
        // a frame that waited for its own new images would leave the cores
        // its pixel kernels use idle meanwhile.
        while (read_ahead_to < m_last_frame && read_ahead_to - f < k_frames_read_ahead) {
            scene->read_ahead(++read_ahead_to);
        }
        scene->set_camera_view();
        std::unique_ptr<KRVPixmap> pixmap(scene->render_frame(f));
        tell_problems(scene->inq_frame_problems());
        if (!pixmap || !pixmap->inq_is_valid()) {
            const KRVString why = scene->inq_render_error();
            if (pixmap || !why.is_null()) {
                frame_failed(f, why);
            }
            continue;
        }
        if (!finish_frame(pixmap.get())) {
            frame_failed(f, KRVString());
            continue;
        }
        if (m_interlace) {
            scene->set_half_frame(true);
            if (!m_silent) {
                console() << "Rendering interlace frame " << f << ".5\n";
            }
            std::unique_ptr<KRVPixmap> second(scene->render_frame(f));
            scene->set_half_frame(false);
            tell_problems(scene->inq_frame_problems());
            if (!second || !second->inq_is_valid()) {
                const KRVString why = scene->inq_render_error();
                if (second || !why.is_null()) {
                    frame_failed(f, why);
                }
                continue;
            }
            if (!finish_frame(second.get()) ||
                !PixOpAddInterlace(second.get()).transform(*pixmap)) {
                frame_failed(f, KRVString());
                continue;
            }
        }
        start(
            f,
            [this, path = KRVString(path), frame = std::shared_ptr<KRVPixmap>(std::move(pixmap)),
             &failure_known] {
                FrameOutcome done;
                KRVTextOStream messages;
                done.code = write_frame(path, frame.get(), m_file_type, messages, &done.file);
                done.messages = messages.inq_text();
                if (done.code != 0) {
                    failure_known = true;
                }
                return done;
            },
            false);
    }
    while (!in_flight.empty()) {
        collect_oldest();
    }
    sync_folder();
    return result;
}

CommandOutput::FrameOutcome CommandOutput::render_and_write(CommandOutputScene* scene, int frame,
                                                            const KRVString& path) const {
    FrameOutcome done;
    scene->set_camera_view();
    std::unique_ptr<KRVPixmap> pixmap(scene->render_frame(frame));
    done.problems = scene->inq_frame_problems();
    if (!pixmap || !pixmap->inq_is_valid()) {
        const KRVString why = scene->inq_render_error();
        if (pixmap || !why.is_null()) {
            done.code = k_no_frame_memory;
            done.messages = failed_frame_text(frame, why);
        }
        return done;
    }
    if (!finish_frame(pixmap.get())) {
        done.code = k_no_frame_memory;
        done.messages = failed_frame_text(frame, KRVString());
        return done;
    }
    KRVTextOStream messages;
    done.code = write_frame(path, pixmap.get(), m_file_type, messages, &done.file);
    done.messages = messages.inq_text();
    return done;
}

int CommandOutput::write_file(const KRVString& path, KRVPixmap* pixmap, int file_type) {
    return write_frame(path, pixmap, file_type, console(), nullptr);
}

int CommandOutput::write_frame(const KRVString& path, KRVPixmap* pixmap, int file_type,
                               KRVOStream& messages,
                               std::unique_ptr<AtomicFileWrite>* pending) const {
    if (file_type == k_no_output) {
        return 1;
    }
    const FileTypeEntry* type = find_file_type(file_type);
    const char* writer_class = nullptr;
    int variant = 0;
    if (type == nullptr || !inq_writer_for(file_type, m_cineon_variant, &writer_class, &variant)) {
        messages << "Unsupported file format, cannot write file\n";
        return 213;
    }
    const KRVPixmapWriterDescriptor* descriptor = KRVPixmapWriterDescriptor::find(writer_class);
    if (descriptor == nullptr) {
        messages << "Can not write file '" << path << "', since failed to find image writer class '"
                 << writer_class << "'\n";
        return 213;
    }
    std::unique_ptr<KRVPixmapWriter> writer(descriptor->new_writer(variant));
    if (!writer) {
        return 0;
    }
    if (type->to_8_bits && pixmap != nullptr && pixmap->inq_is_valid() &&
        !PixOpConvertType(pixmap->inq_samples_per_pixel(), 8, true).transform(*pixmap)) {
        // The converted copy is the only allocation here.
        messages << "Failed to write '" << writer->inq_path_with_extension(path)
                 << "': not enough memory to convert the frame to 8 bits\n";
        return k_no_frame_memory;
    }
    if (pending == nullptr ? writer->write_pixmap(path, pixmap)
                           : writer->write_pixmap_pending(path, pixmap, pending)) {
        return 0;
    }
    const int failure = writer->inq_failure_type();
    int code = 0;
    if (failure == 1) {
        code = 208;
    } else if (failure >= 2 && failure <= 7) {
        code = 208 + failure;
    } else if (failure == 216) {
        code = 216;
    }
    if (code != 0) {
        // The code alone does not tell the user which file or why.
        messages << "Failed to write '" << writer->inq_path_with_extension(path)
                 << "': " << writer->inq_error_msg() << "\n";
    }
    return code;
}

void CommandOutput::settle_pending(const AtomicFileWrite* file) {
    if (file == nullptr) {
        return;
    }
    const int fd = ::open(file->inq_temp_path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
