// The process a program reads image files in through the image library
// (see platform/rasterkit/ImageReaderProcess.h). The program starts it with
// its end of the channel as descriptor 3 and the shared pixel memory (a
// memfd) as descriptor 4. It says hello, then answers one request at a time
// until the program closes its end of the channel. Whatever the library
// does here (an assertion, a fault, a stall, memory without end) ends this
// process, never the program.
//
// PNG and OpenEXR files are decoded here through their own libraries
// directly (PngDirectReader, ExrDirectReader), as the image library would
// decode them; the library's plug-in beside this program is opened only
// when a request first needs it (another format, or a file a direct reader
// hands on). Loading the library's hundreds of shared objects takes far
// longer, and far more memory, than decoding a frame's layers.
//
// Started with the argument "template", it says hello and then only makes
// readers: for each set of descriptors the program sends (channel, pixel
// memory, output), a copy of itself that answers requests on them. When
// the program asks for it with the descriptors, the template opens the
// plug-in first, so that this reader and every later one has the library
// loaded: copying a process that has it takes a moment, and the copies
// share the one load's memory. A copy made before that never loads the
// library itself: it answers a request that needs it with needs_library,
// and the program sends the request to a copy that has it. A reader
// started on its own (where no template can be had) loads it in place.
//
// While it answers a request, it tells the program, every quarter of a
// second, that the request makes progress, when its decoders have counted
// steps since (DecodeProgress: rows, runs of rows, tiles; the library's
// readers count each piece they decode). The program gives up a request
// that shows none for its time limit: a decoder stalled, or this process
// stopped, is told from one that is slow.

#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/rasterkit/ImageFileBackend.h"
#include "platform/rasterkit/ImageReaderMessage.h"
#include "platform/rasterkit/imageio/DecodeProgress.h"
#include "platform/rasterkit/imageio/ExrDirectReader.h"
#include "platform/rasterkit/imageio/PngDirectReader.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define CELVAN_READER_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CELVAN_READER_SANITIZED 1
#endif

namespace {

constexpr int k_channel = 3;
constexpr int k_pixels = 4;

using Clock = std::chrono::steady_clock;

// How often the watch looks whether the request under way makes progress.
constexpr int k_beat_ms = 250;
// A decode inside the image library that counts no steps of its own (some
// of its readers decode a whole image in one call) counts the processor
// time it takes as progress, for this long at most: one that runs on past
// it (a decoder gone round in a loop) is given up as a stall is.
constexpr auto k_most_library_busy = std::chrono::minutes(2);

// Everything this process sends on the channel goes under this lock, one
// frame at a time: answers from the main thread, progress from the watch.
std::mutex g_sending;
// A request is being answered (set by the main thread; cleared under
// g_sending as its answer goes, so no progress follows an answer).
std::atomic<bool> g_busy{false};
// When the request under way first called into the image library; zero
// while it has not.
std::atomic<Clock::rep> g_library_since{0};
// Which request is under way (counted), and the steps and processor time
// done before it: what the previous request did is not this one's progress.
std::atomic<std::uint64_t> g_request{0};
std::atomic<std::uint64_t> g_request_steps{0};
std::atomic<double> g_request_busy{0};

bool send(const ImageReaderMessage& message) {
    std::lock_guard<std::mutex> hold(g_sending);
    return message.send(k_channel);
}

double processor_seconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Tells the program that the request under way makes progress, when it has
// since the last beat: its decoders counted steps, or, inside the image
// library (for a while), the process worked.
class Beat {
  public:
    void operator()() {
        const std::uint64_t steps = DecodeProgress::inq_steps();
        const double busy = processor_seconds();
        const Clock::rep since = g_library_since.load();
        const std::uint64_t request = g_request.load();
        if (request != m_request) {
            m_request = request;
            m_steps = g_request_steps.load();
            m_busy = g_request_busy.load();
        }
        const bool progress =
            g_busy.load() &&
            (steps != m_steps ||
             (since != 0 && busy - m_busy > 0.02 &&
              Clock::now() - Clock::time_point(Clock::duration(since)) < k_most_library_busy));
        m_steps = steps;
        m_busy = busy;
        if (!progress) {
            return;
        }
        ImageReaderMessage note;
        note.put_u8(ImageReaderMessage::progress);
        std::lock_guard<std::mutex> hold(g_sending);
        if (g_busy.load() && !note.send(k_channel)) {
            ::_exit(0);
        }
    }

  private:
    std::uint64_t m_request = 0;
    std::uint64_t m_steps = 0;
    double m_busy = 0;
};

// Ends this process as soon as the program's end of the channel closes,
// whatever the main thread is doing (it may be stuck in a decode): the
// program has ended, or was killed. Meanwhile it beats: see Beat.
void watch_program() {
    std::thread([] {
        Beat beat;
        for (;;) {
            pollfd p{k_channel, 0, 0};
            const int ready = ::poll(&p, 1, k_beat_ms);
            if ((ready < 0 && errno != EINTR) ||
                (ready > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)) {
                ::_exit(0);
            }
            if (ready == 0) {
                beat();
            }
        }
    }).detach();
}

const ImageFileBackend* load_backend(std::string& failure) {
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        failure = "the image library's plug-in cannot be found";
        return nullptr;
    }
    std::string path(self, static_cast<std::size_t>(n));
    path = path.substr(0, path.rfind('/') + 1) + "oiioimagefiles.so";
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        failure =
            "the image library's plug-in cannot be opened (" + std::string(why ? why : path) + ")";
        return nullptr;
    }
    using Entry = const ImageFileBackend* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(handle, CELVAN_IMAGE_FILE_BACKEND_ENTRY));
    const ImageFileBackend* calls = entry ? entry() : nullptr;
    if (calls == nullptr || calls->version != ImageFileBackend::k_version) {
        failure = "the image library's plug-in " + path + " belongs to another build";
        return nullptr;
    }
    calls->set_progress(&DecodeProgress::tick);
    return calls;
}

// The image library's plug-in, opened when first needed and kept; a
// failure to open it is kept too, and answers every request that needs it.
class Library {
  public:
    const ImageFileBackend* calls() {
        if (!m_tried) {
            m_tried = true;
            m_calls = load_backend(m_failure);
        }
        return m_calls;
    }
    bool loaded() const { return m_calls != nullptr; }
    bool tried() const { return m_tried; }
    const std::string& failure() const { return m_failure; }

  private:
    bool m_tried = false;
    const ImageFileBackend* m_calls = nullptr;
    std::string m_failure;
};

Library g_library;

// Set in a reader copied from the template before the template loaded the
// library: such a reader never loads it itself (the template's copies share
// its one load), and answers a request that needs it with needs_library,
// which the program sends on to a reader that has it.
bool g_without_library = false;

// The memory this process may take: the program sends it with each request
// (it follows the image memory setting). Sanitizers reserve terabytes of
// address space for themselves, so builds with them go without.
void set_memory_limit(std::uint64_t bytes) {
#ifndef CELVAN_READER_SANITIZED
    static std::uint64_t current = 0;
    if (bytes == 0 || bytes == current) {
        return;
    }
    rlimit limit{};
    if (::getrlimit(RLIMIT_DATA, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max == RLIM_INFINITY
                             ? static_cast<rlim_t>(bytes)
                             : std::min<rlim_t>(static_cast<rlim_t>(bytes), limit.rlim_max);
        if (::setrlimit(RLIMIT_DATA, &limit) == 0) {
            current = bytes;
        }
    }
#else
    (void)bytes;
#endif
}

// The shared pixel memory, sized here: the program maps what this process
// says it holds. Grown for a read that needs more; a large one is given
// back before the next request. The program asks for at most a band at a
// time, which is kept from one request to the next.
class SharedPixels {
  public:
    static constexpr std::size_t k_kept = ImageReaderMessage::k_band_bytes;

    void* reserve(std::size_t need) {
        std::size_t want = m_size;
        if (need > m_size || (m_size > k_kept && need * 2 < m_size)) {
            want = (need + (1u << 20) - 1) & ~std::size_t((1u << 20) - 1);
        }
        return resize(want) ? m_base : nullptr;
    }
    void trim() {
        if (m_size > k_kept) {
            resize(0);
        }
    }
    std::size_t size() const { return m_size; }

  private:
    bool resize(std::size_t want) {
        if (want == m_size) {
            return true;
        }
        if (m_base != nullptr) {
            ::munmap(m_base, m_size);
            m_base = nullptr;
        }
        m_size = 0;
        if (::ftruncate(k_pixels, static_cast<off_t>(want)) != 0) {
            return false;
        }
        if (want > 0) {
            // Its pages are made at once (a decode writes every one of
            // them): one call instead of a fault on each page.
            void* base = ::mmap(nullptr, want, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE,
                                k_pixels, 0);
            if (base == MAP_FAILED) {
                ::ftruncate(k_pixels, 0);
                return false;
            }
            m_base = base;
        }
        m_size = want;
        return true;
    }

    void* m_base = nullptr;
    std::size_t m_size = 0;
};

#ifdef CELVAN_IMAGE_READER_TRIAL
// The test build of the reader (imagereader_trial, never installed) acts
// out the fault named by its last argument: "stall" never answers a
// request for a file; "stallread" answers opens but never a pixel read;
// "slowread" works on each pixel read, counting steps as a decoder does,
// until a file named as the image with ".go" added is there;
// "quit" ends as it starts, before its hello (a template too); "hoard"
// answers an open by taking memory until it is refused, and says how much
// it got; "nocopy", run as a template, answers that it cannot copy itself,
// as where the system refuses it; "orphan", run as a template, ends as
// soon as it has made a reader, before it can name it; "orphanquit" does
// so too, and the reader it made ends before its hello; "slowload" takes
// two seconds more to load the library, as a busy machine may. The shipped
// reader has none of this: nothing a user's environment holds can make it
// fail.
enum class Trial {
    none,
    stall,
    stall_read,
    slow_read,
    quit,
    hoard,
    no_copy,
    orphan,
    orphan_quit,
    slow_load
};

Trial trial_from_arguments(int argc, char** argv) {
    static const struct {
        const char* name;
        Trial trial;
    } k_trials[] = {{"stall", Trial::stall},           {"stallread", Trial::stall_read},
                    {"slowread", Trial::slow_read},    {"quit", Trial::quit},
                    {"hoard", Trial::hoard},           {"nocopy", Trial::no_copy},
                    {"slowload", Trial::slow_load},    {"orphan", Trial::orphan},
                    {"orphanquit", Trial::orphan_quit}};
    for (const auto& t : k_trials) {
        if (argc > 1 && std::strcmp(argv[argc - 1], t.name) == 0) {
            return t.trial;
        }
    }
    return Trial::none;
}

Trial g_trial = Trial::none;

[[noreturn]] void stall() {
    for (;;) {
        ::pause();
    }
}

std::string hoarded() {
    constexpr std::size_t k_chunk = 64u << 20;
    constexpr std::size_t k_most = 1024;  // 64 GB
    std::vector<void*> held;
    while (held.size() < k_most) {
        void* p = std::malloc(k_chunk);
        if (p == nullptr) {
            break;
        }
        held.push_back(p);
    }
    const std::size_t mb = held.size() * (k_chunk >> 20);
    for (void* p : held) {
        std::free(p);
    }
    return "it held " + std::to_string(mb) + " MB";
}
#endif

class Reader {
  public:
    // Answers one request; false when it cannot be understood.
    bool answer(ImageReaderMessage& request, ImageReaderMessage& answer) {
        std::uint8_t kind = 0;
        if (!request.get_u8(kind)) {
            return false;
        }
        if (kind != ImageReaderMessage::read_pixels) {
            m_pixels.trim();
        }
        switch (kind) {
            case ImageReaderMessage::open_image:
                return open(request, answer);
            case ImageReaderMessage::read_pixels:
                return read(request, answer);
            case ImageReaderMessage::invalidate: {
                std::string path;
                if (!request.get_string(path)) {
                    return false;
                }
                m_open.erase(path);
                m_direct.forget(path);
                m_exr.forget(path);
                if (g_library.loaded()) {
                    g_library.calls()->invalidate(path);
                }
                answer.put_u8(ImageReaderMessage::done);
                return true;
            }
            case ImageReaderMessage::invalidate_all:
                m_open.clear();
                m_direct.forget_all();
                m_exr.forget_all();
                if (g_library.loaded()) {
                    g_library.calls()->invalidate_all();
                }
                answer.put_u8(ImageReaderMessage::done);
                return true;
            default:
                return false;
        }
    }

  private:
    // The settings every request for a file carries.
    bool settings(ImageReaderMessage& request) {
        std::uint64_t memory = 0;
        double cache_mb = 0;
        if (!request.get_u64(memory) || !request.get_f64(cache_mb)) {
            return false;
        }
        set_memory_limit(memory);
        if (cache_mb > 0) {
            m_cache_mb = cache_mb;
        }
        keep_within_cache();
        return true;
    }

    // This reader's share of the library's cache bounds what either cache
    // keeps between requests: PNGs decoded here keep it while the library
    // is not loaded, the library's cache once it is.
    void keep_within_cache() {
        if (g_library.loaded() && m_cache_mb > 0 && m_cache_mb != m_library_cache_mb) {
            g_library.calls()->set_cache_megabytes(m_cache_mb);
            m_library_cache_mb = m_cache_mb;
        }
        const double mb = m_cache_mb > 0 ? std::max(16.0, m_cache_mb) : 256.0;
        m_direct.set_capacity(g_library.loaded() ? 0 : static_cast<std::uint64_t>(mb * 1048576.0));
    }

    // The library, opened now if it was not; null, with why in message,
    // when it cannot be. Null with elsewhere set in a reader that is not to
    // load it (g_without_library).
    const ImageFileBackend* library(const std::string& path, std::string& message,
                                    bool& elsewhere) {
        elsewhere = false;
        if (!g_library.tried()) {
            if (g_without_library) {
                elsewhere = true;
                return nullptr;
            }
            // The program waits for the answer as long as for a start.
            ImageReaderMessage note;
            note.put_u8(ImageReaderMessage::loading);
            if (!send(note)) {
                ::_exit(0);
            }
#ifdef CELVAN_IMAGE_READER_TRIAL
            if (g_trial == Trial::slow_load) {
                std::this_thread::sleep_for(std::chrono::seconds(2));
            }
#endif
        }
        const bool was_loaded = g_library.loaded();
        const ImageFileBackend* calls = g_library.calls();
        if (g_library_since.load() == 0) {
            g_library_since = Clock::now().time_since_epoch().count();
        }
        if (calls == nullptr) {
            message = "Could not read '" + path + "': " + g_library.failure();
        } else if (!was_loaded) {
            keep_within_cache();
        }
        return calls;
    }

    bool open(ImageReaderMessage& request, ImageReaderMessage& answer) {
        std::string path, format;
        std::uint64_t budget = 0;
        if (!request.get_string(path) || !request.get_string(format) || !request.get_u64(budget) ||
            !settings(request)) {
            return false;
        }
#ifdef CELVAN_IMAGE_READER_TRIAL
        if (g_trial == Trial::stall) {
            stall();
        }
        if (g_trial == Trial::hoard) {
            answer.put_u8(ImageReaderMessage::failed);
            answer.put_string("Could not read '" + path + "': " + hoarded());
            answer.put_info(ImageFileInfo());
            return true;
        }
#endif
        ImageFileInfo info;
        std::string message;
        const bool direct = (format == "png" && m_direct.open(path, budget, info)) ||
                            (format == "openexr" && m_exr.open(path, budget, info));
        bool ok = direct;
        bool elsewhere = false;
        if (!ok) {
            m_direct.forget(path);
            m_exr.forget(path);
            if (const ImageFileBackend* calls = library(path, message, elsewhere)) {
                ok = calls->open_image(path, format, info, message, budget);
            }
        }
        m_open.erase(path);
        if (ok) {
            // What is kept of files opened stays bounded: those let go of
            // are answered not_open, and the program opens them again.
            if (m_open.size() >= k_most_open) {
                m_open.clear();
            }
            m_open[path] = Opened{format, budget, direct};
        }
        answer.put_u8(ok          ? ImageReaderMessage::done
                      : elsewhere ? ImageReaderMessage::needs_library
                                  : ImageReaderMessage::failed);
        answer.put_string(message);
        answer.put_info(info);
        return true;
    }

    bool read(ImageReaderMessage& request, ImageReaderMessage& answer) {
        std::string path;
        std::int32_t level = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0, spp = 0, bits = 0;
        if (!request.get_string(path) || !request.get_i32(level) || !request.get_i32(x0) ||
            !request.get_i32(y0) || !request.get_i32(x1) || !request.get_i32(y1) ||
            !request.get_i32(spp) || !request.get_i32(bits) || !settings(request)) {
            return false;
        }
#ifdef CELVAN_IMAGE_READER_TRIAL
        if (g_trial == Trial::stall || g_trial == Trial::stall_read) {
            stall();
        }
        while (g_trial == Trial::slow_read && ::access((path + ".go").c_str(), F_OK) != 0) {
            DecodeProgress::tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
#endif
        const std::uint64_t width = x1 > x0 ? static_cast<std::uint64_t>(x1) - x0 : 0;
        const std::uint64_t height = y1 > y0 ? static_cast<std::uint64_t>(y1) - y0 : 0;
        const std::uint64_t row = width * (spp > 0 ? spp : 0) * (bits / 8);
        if (width == 0 || height == 0 || spp < 1 || spp > 4 || (bits != 8 && bits != 16) ||
            row * height > ImageFileAccess::max_decoded_bytes) {
            return false;
        }
        std::string message;
        std::uint8_t result = ImageReaderMessage::failed;
        auto opened = m_open.find(path);
        if (opened != m_open.end() && opened->second.direct &&
            !(opened->second.format == "openexr" ? m_exr.is_open(path) : m_direct.is_open(path))) {
            // The direct reader let go of it, keeping fewer files.
            m_open.erase(opened);
            opened = m_open.end();
        }
        if (opened == m_open.end()) {
            result = ImageReaderMessage::not_open;
        } else if (void* dest = m_pixels.reserve(static_cast<std::size_t>(row * height))) {
            const bool direct = opened->second.direct;
            const PngDirectReader::Read served =
                direct ? read_direct(path, opened->second.format, level, x0, y0, x1, y1, spp, bits,
                                     dest, static_cast<std::size_t>(row), message)
                       : PngDirectReader::Read::handed_on;
            bool elsewhere = false;
            if (served == PngDirectReader::Read::done) {
                result = ImageReaderMessage::done;
            } else if (served == PngDirectReader::Read::refused) {
                message = "Could not read '" + path + "': " + message;
            } else if (const ImageFileBackend* calls = library(path, message, elsewhere)) {
                // A PNG the direct reader handed on is opened in the library
                // as any file is, and answers with its pixels or its words.
                ImageFileInfo info;
                if (direct && !calls->open_image(path, opened->second.format, info, message,
                                                 opened->second.budget)) {
                    m_open.erase(opened);
                } else {
                    opened->second.direct = false;
                    if (calls->read_pixels(path, level, x0, y0, x1, y1, spp, bits, dest,
                                           static_cast<std::size_t>(row), message)) {
                        result = ImageReaderMessage::done;
                    }
                }
            } else if (elsewhere) {
                result = ImageReaderMessage::needs_library;
            }
        } else {
            message = "Could not read '" + path + "': there is no memory for its pixels (" +
                      std::strerror(errno) + ")";
        }
        answer.put_u8(result);
        answer.put_string(message);
        answer.put_u64(m_pixels.size());
        return true;
    }

    PngDirectReader::Read read_direct(const std::string& path, const std::string& format, int level,
                                      int x0, int y0, int x1, int y1, int spp, int bits, void* dest,
                                      std::size_t row, std::string& refusal) {
        if (format == "openexr") {
            // Never refused here: what the direct reader doubts, the
            // library judges.
            return m_exr.read(path, level, x0, y0, x1, y1, spp, bits, dest, row) ==
                           ExrDirectReader::Read::done
                       ? PngDirectReader::Read::done
                       : PngDirectReader::Read::handed_on;
        }
        try {
            return m_direct.read(path, level, x0, y0, x1, y1, spp, bits, dest, row, refusal);
        } catch (const std::bad_alloc&) {
            // The library may yet manage in less.
            m_direct.forget(path);
            return PngDirectReader::Read::handed_on;
        }
    }

    struct Opened {
        std::string format;
        std::uint64_t budget = 0;
        bool direct = false;  // opened by the direct reader of its format
    };
    static constexpr std::size_t k_most_open = 4 * PngDirectReader::k_most_files;

    double m_cache_mb = 0;                           // this reader's share of the library's cache
    double m_library_cache_mb = 0;                   // what the library's cache was last given
    std::unordered_map<std::string, Opened> m_open;  // files opened here, whose pixels may be read
    PngDirectReader m_direct;
    ExrDirectReader m_exr;
    SharedPixels m_pixels;
};

// Tells the program, on the channel, which protocol this build speaks and
// this process's id (a reader whose template ended before it could name it
// is known by it); ends this process when the program has gone.
void say_hello() {
    ImageReaderMessage hello;
    hello.put_u64(ImageReaderMessage::k_protocol, 4);
    hello.put_u64(static_cast<std::uint64_t>(::getpid()), 4);
    if (!send(hello)) {
        ::_exit(0);
    }
}

// Says hello on the channel, then answers requests until the program
// closes its end.
[[noreturn]] void serve() {
    say_hello();
    Reader reader;
    ImageReaderMessage request;
    while (request.receive(k_channel, std::nullopt) == ImageReaderMessage::Received::ok) {
        ImageReaderMessage answer;
        g_library_since = 0;
        g_request_steps = DecodeProgress::inq_steps();
        g_request_busy = processor_seconds();
        ++g_request;
        g_busy = true;
        const bool understood = reader.answer(request, answer);
        bool sent = false;
        {
            std::lock_guard<std::mutex> hold(g_sending);
            g_busy = false;
            sent = understood && answer.send(k_channel);
        }
        if (!sent) {
            // A request that cannot be understood comes from no program of
            // this build: nothing more is read from it.
            ::_exit(1);
        }
    }
    // The program has gone: nothing here is worth the library's clean-up.
    ::_exit(0);
}

// Writes a reader's process id at the start of its pixel memory (the
// program's memfd, which holds no pixels yet): a reader that ends, killed,
// before its hello, made by a template killed before it answered, is known
// to the program by it, which reaps it. Both the template and the reader
// write it, as soon as each can.
void tell_process_id(int pixels, std::uint64_t pid) {
    const ssize_t written = ::pwrite(pixels, &pid, sizeof pid, 0);
    (void)written;
}

// The template: makes a reader for each set of descriptors the program
// sends, and answers with its process id (0 when none could be made). The
// library is opened first when the program asks for it: every reader made
// afterwards has it. A failure to open it is the reader's to report.
[[noreturn]] void make_readers(char* as_template) {
    say_hello();
    int fds[3] = {-1, -1, -1};
    bool with_library = false;
    while (ImageReaderMessage::receive_descriptors(k_channel, fds, with_library)) {
        if (with_library && !g_library.tried()) {
#ifdef CELVAN_IMAGE_READER_TRIAL
            if (g_trial == Trial::slow_load) {
                std::this_thread::sleep_for(std::chrono::seconds(2));
            }
#endif
            g_library.calls();
        }
        // The reader is made the program's child, not this process's: the
        // program reaps it and stops it as any reader it started, and it
        // outlives this process. Made by the system call itself, as the C
        // library's fork cannot make a sibling; the copy is sound because
        // this process's other threads (its watch and the library's idle
        // pools) hold no lock while they wait, and the copy starts none of
        // this process's work.
#ifdef CELVAN_IMAGE_READER_TRIAL
        const bool refused = g_trial == Trial::no_copy;
#else
        constexpr bool refused = false;
#endif
        const long child =
            refused ? -1
                    : ::syscall(SYS_clone, CLONE_PARENT | SIGCHLD, nullptr, nullptr, nullptr, 0);
        if (child == 0) {
            // Its process id where the program finds it should this process
            // and the template both end before either could name it.
            tell_process_id(fds[1], static_cast<std::uint64_t>(::getpid()));
#ifdef CELVAN_IMAGE_READER_TRIAL
            if (g_trial == Trial::orphan_quit) {
                ::_exit(1);
            }
#endif
            // The descriptors the program sent are above 4 (0 to 4 are
            // open here), so placing them overwrites none of them.
            if (::dup2(fds[2], STDOUT_FILENO) < 0 || ::dup2(fds[2], STDERR_FILENO) < 0 ||
                ::dup2(fds[0], k_channel) < 0 || ::dup2(fds[1], k_pixels) < 0) {
                ::_exit(1);
            }
            ::closefrom(k_pixels + 1);
            // Listed as a reader, not as the template it was copied from.
            std::memset(as_template, 0, std::strlen(as_template));
            g_without_library = !g_library.tried();
            watch_program();
            serve();
        }
        if (child > 0) {
            tell_process_id(fds[1], static_cast<std::uint64_t>(child));
        }
#ifdef CELVAN_IMAGE_READER_TRIAL
        if (g_trial == Trial::orphan || g_trial == Trial::orphan_quit) {
            ::_exit(0);
        }
#endif
        for (int fd : fds) {
            ::close(fd);
        }
        ImageReaderMessage made;
        made.put_u64(child > 0 ? static_cast<std::uint64_t>(child) : 0);
        if (!send(made)) {
            ::_exit(0);
        }
    }
    ::_exit(0);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef CELVAN_IMAGE_READER_TRIAL
    g_trial = trial_from_arguments(argc, argv);
    if (g_trial == Trial::quit) {
        ::_exit(1);
    }
#endif
    const bool as_template = argc > 1 && std::strcmp(argv[1], "template") == 0;
    // A memfd grown past a file-size limit the program was given fails
    // here, rather than ending this process.
    ::signal(SIGXFSZ, SIG_IGN);
    watch_program();
    if (as_template) {
        make_readers(argv[1]);
    }
    serve();
}
