#include "platform/rasterkit/ImageReaderProcess.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/ImageReaderMessage.h"

extern char** environ;

namespace {

constexpr double k_open_seconds = 10;
constexpr double k_read_seconds = 60;
// How often a waiting user-interface thread is let paint.
constexpr auto k_pump_slice = std::chrono::milliseconds(20);
// What the library itself may take beside the pixels and its cache.
constexpr std::uint64_t k_library_bytes = 1ull << 30;

using Clock = std::chrono::steady_clock;

// Where the build and an install both put the reader: beside the image
// library's plug-in, in the folder beside the one holding this library.
std::string reader_path(bool trial) {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ImageReaderProcess::open_image), &info) == 0 ||
        info.dli_fname == nullptr) {
        return {};
    }
    std::error_code ec;
    std::filesystem::path lib = std::filesystem::canonical(info.dli_fname, ec);
    if (ec) {
        return {};
    }
    return (lib.parent_path() / "celvan" / "imageio" /
            (trial ? "imagereader_trial" : "imagereader"))
        .string();
}

std::string stopped(const std::string& path) {
    return "Could not read '" + path + "': the image library stopped while decoding it";
}

struct Opened {
    std::string format;
    std::uint64_t budget = 0;
};

// Everything about the process, under one lock: requests go one at a time.
struct Reader {
    std::mutex mutex;
    pid_t pid = 0;
    pid_t owner = 0;  // the program that started it
    int channel = -1;
    int pixels_fd = -1;
    void* pixels = nullptr;  // the shared memory as mapped here
    std::size_t pixels_size = 0;
    // The files this process was asked to open (so a new one opens them
    // again), and those the running one has been sent.
    std::unordered_map<std::string, Opened> opened;
    std::unordered_set<std::string> sent;
    double cache_mb = 0;
    std::uint64_t memory = 0;
    double open_seconds = k_open_seconds;
    double read_seconds = k_read_seconds;
    // The test build of the reader and its fault, when tests asked for it.
    bool trial = false;
    std::string fault;
    int starts = 0;

    void unmap() {
        if (pixels != nullptr) {
            ::munmap(pixels, pixels_size);
        }
        pixels = nullptr;
        pixels_size = 0;
    }

    void close_channel() {
        if (channel >= 0) {
            ::close(channel);
        }
        if (pixels_fd >= 0) {
            ::close(pixels_fd);
        }
        channel = -1;
        pixels_fd = -1;
        unmap();
        sent.clear();
    }

    // Ends the process and reaps it.
    void stop() {
        if (pid == 0) {
            return;
        }
        ::kill(pid, SIGKILL);
        close_channel();
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        pid = 0;
    }

    // In a copy of the program made by fork, the process belongs to the
    // original: the copy lets go of it, touching nothing of it.
    void let_go_of_inherited() {
        if (pid != 0 && owner != ::getpid()) {
            close_channel();
            pid = 0;
        }
    }

    std::uint64_t memory_limit() const {
        if (memory == 0) {
            return 0;
        }
        // The library's cache holds 256 MB until it is told otherwise.
        return memory + static_cast<std::uint64_t>(cache_mb > 0 ? cache_mb : 256) * (1u << 20) +
               k_library_bytes;
    }

    static Clock::time_point deadline(double seconds) {
        return Clock::now() +
               std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }

    bool start(std::string& failure);
    bool exchange(const ImageReaderMessage& request, ImageReaderMessage& answer,
                  Clock::time_point until);
    bool open(const std::string& path, const Opened& how, ImageFileInfo& info,
              std::string& message);
};

// The wait pump, and the thread it runs on.
struct Pump {
    std::mutex mutex;
    ImageReaderProcess::WaitPump calls;
    std::thread::id thread;
};

Pump& wait_pump() {
    static Pump* p = new Pump;
    return *p;
}

// Whether this thread is inside a waiting() call, and whether it holds the
// reader: a request made then must neither pump again nor wait for itself.
thread_local bool t_pumping = false;
thread_local bool t_holds_reader = false;

// One request's wait as the pump sees it: every wait of the request (for
// the reader to start, for its answers) adds to one time waited, and ended
// is told once at the end of the request.
class PumpedWait {
  public:
    PumpedWait() : m_began(Clock::now()) {
        Pump& p = wait_pump();
        std::lock_guard<std::mutex> lock(p.mutex);
        if (!t_pumping && p.calls.waiting && p.thread == std::this_thread::get_id()) {
            m_calls = p.calls;
        }
        m_outer = t_wait;
        t_wait = this;
    }
    ~PumpedWait() {
        t_wait = m_outer;
        if (m_pumped && m_calls.ended) {
            t_pumping = true;
            m_calls.ended();
            t_pumping = false;
        }
    }
    PumpedWait(const PumpedWait&) = delete;
    PumpedWait& operator=(const PumpedWait&) = delete;

    // The wait of this thread's request, if it pumps.
    static PumpedWait* pumping() {
        return t_wait != nullptr && t_wait->m_calls.waiting ? t_wait : nullptr;
    }

    void pump() {
        m_pumped = true;
        t_pumping = true;
        m_calls.waiting(std::chrono::duration<double>(Clock::now() - m_began).count());
        t_pumping = false;
    }

  private:
    static thread_local PumpedWait* t_wait;
    ImageReaderProcess::WaitPump m_calls;
    Clock::time_point m_began;
    PumpedWait* m_outer = nullptr;
    bool m_pumped = false;
};

thread_local PumpedWait* PumpedWait::t_wait = nullptr;

// Waits for the reader's answer until the deadline. On the thread that set
// the wait pump (and not from inside it), waits in slices, letting the
// pump paint between them.
ImageReaderMessage::Received receive(ImageReaderMessage& answer, int channel,
                                     Clock::time_point until) {
    PumpedWait* wait = PumpedWait::pumping();
    if (wait == nullptr) {
        return answer.receive(channel, until);
    }
    return answer.receive(channel, [&] {
        for (;;) {
            const Clock::time_point now = Clock::now();
            if (now >= until) {
                return false;
            }
            const auto slice = std::min<Clock::duration>(until - now, k_pump_slice);
            pollfd p_fd{channel, POLLIN, 0};
            const int ready = ::poll(
                &p_fd, 1,
                static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(slice).count()));
            if (ready != 0 && !(ready < 0 && errno == EINTR)) {
                return true;
            }
            wait->pump();
        }
    });
}

Reader& reader() {
    // Never destroyed: images may be read from any thread until exit.
    static Reader* r = new Reader;
    return *r;
}

// A program that exits ends its reader process there and then, rather than
// leaving it to notice the closed channel a moment later. A thread still in
// a request at exit keeps the lock; the process then ends by the channel.
void stop_at_exit() {
    Reader& r = reader();
    std::unique_lock<std::mutex> lock(r.mutex, std::try_to_lock);
    if (lock.owns_lock()) {
        r.let_go_of_inherited();
        r.stop();
    }
}

bool Reader::start(std::string& failure) {
    if (pid != 0) {
        // One that ended between requests (killed from outside) is replaced
        // before it is asked anything.
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == 0) {
            return true;
        }
        close_channel();
        pid = 0;
    }
    const std::string path = reader_path(trial);
    if (path.empty()) {
        failure = "the image library's reader cannot be found";
        return false;
    }
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
        failure = "the image library's reader cannot be started (" +
                  std::string(std::strerror(errno)) + ")";
        return false;
    }
    int error = 0;
    const int memory_fd = ::memfd_create("celvan-image-pixels", MFD_CLOEXEC);
    if (memory_fd < 0) {
        error = errno;
    }
    // Above 4, so that placing them at 3 and 4 in the child overwrites
    // neither.
    const int child_channel = ::fcntl(sv[1], F_DUPFD_CLOEXEC, 10);
    const int child_pixels = memory_fd >= 0 ? ::fcntl(memory_fd, F_DUPFD_CLOEXEC, 10) : -1;
    if (error == 0 && (child_channel < 0 || child_pixels < 0)) {
        error = errno;
    }
    ::close(sv[1]);
    pid_t child = 0;
    if (error == 0) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        // Whatever the library prints goes with the program's messages,
        // never into its standard output.
        if (::fcntl(STDERR_FILENO, F_GETFD) >= 0) {
            posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
        }
        posix_spawn_file_actions_adddup2(&actions, child_channel, 3);
        posix_spawn_file_actions_adddup2(&actions, child_pixels, 4);
        posix_spawn_file_actions_addclosefrom_np(&actions, 5);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none, defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD}) {
            sigaddset(&defaults, sig);
        }
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        std::string program = path;
        std::string fault_argument = fault;
        char* argv[] = {program.data(), trial ? fault_argument.data() : nullptr, nullptr};
        error = ::posix_spawn(&child, path.c_str(), &actions, &attributes, argv, environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    for (int fd : {child_channel, child_pixels}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    if (error != 0 || child <= 0) {
        ::close(sv[0]);
        if (memory_fd >= 0) {
            ::close(memory_fd);
        }
        failure = "the image library's reader " + path + " cannot be started (" +
                  std::strerror(error != 0 ? error : EINVAL) + ")";
        return false;
    }
    static const bool stops_at_exit = std::atexit(stop_at_exit) == 0;
    (void)stops_at_exit;
    pid = child;
    owner = ::getpid();
    channel = sv[0];
    pixels_fd = memory_fd;
    ++starts;
    // It says hello once the library's plug-in is open.
    ImageReaderMessage hello;
    std::uint64_t protocol = 0;
    // The time limit of requests may be short (tests give it a stall);
    // opening the library takes what it takes.
    if (receive(hello, channel, deadline(k_read_seconds)) != ImageReaderMessage::Received::ok ||
        !hello.get_u64(protocol, 4)) {
        stop();
        failure = "the image library's reader " + path + " stopped as it started";
        return false;
    }
    if (protocol != ImageReaderMessage::k_protocol) {
        stop();
        failure = "the image library's reader " + path + " belongs to another build";
        return false;
    }
    return true;
}

bool Reader::exchange(const ImageReaderMessage& request, ImageReaderMessage& answer,
                      Clock::time_point until) {
    if (!request.send(channel) ||
        receive(answer, channel, until) != ImageReaderMessage::Received::ok) {
        stop();
        return false;
    }
    return true;
}

bool Reader::open(const std::string& path, const Opened& how, ImageFileInfo& info,
                  std::string& message) {
    std::string failure;
    if (!start(failure)) {
        message = "Could not read '" + path + "': " + failure;
        return false;
    }
    ImageReaderMessage request;
    request.put_u8(ImageReaderMessage::open_image);
    request.put_string(path);
    request.put_string(how.format);
    request.put_u64(how.budget);
    request.put_u64(memory_limit());
    request.put_f64(cache_mb);
    sent.insert(path);
    ImageReaderMessage answer;
    std::uint8_t result = 0;
    ImageFileInfo told;
    if (!exchange(request, answer, deadline(open_seconds))) {
        message = stopped(path);
        return false;
    }
    if (!answer.get_u8(result) || !answer.get_string(message) || !answer.get_info(told)) {
        stop();
        message = stopped(path);
        return false;
    }
    if (result != ImageReaderMessage::done) {
        return false;
    }
    info = std::move(told);
    return true;
}

// Marks this thread as holding the reader for the life of a request.
struct Holding {
    Holding() { t_holds_reader = true; }
    ~Holding() { t_holds_reader = false; }
};

}  // namespace

bool ImageReaderProcess::open_image(const std::string& path, const std::string& format,
                                    std::uint64_t budget, std::uint64_t memory, ImageFileInfo& info,
                                    std::string& message) {
    if (t_holds_reader) {
        // Asked from inside the wait pump while this thread's own request
        // holds the reader: waiting for it would wait for ever.
        message = "Could not read '" + path + "': the image library's reader is busy";
        return false;
    }
    Reader& r = reader();
    std::lock_guard<std::mutex> lock(r.mutex);
    Holding holding;
    PumpedWait wait;
    r.let_go_of_inherited();
    r.memory = memory;
    const Opened how{format, budget};
    if (!r.open(path, how, info, message)) {
        r.opened.erase(path);
        return false;
    }
    r.opened[path] = how;
    return true;
}

bool ImageReaderProcess::read_pixels(const std::string& path, int level, int x0, int y0, int x1,
                                     int y1, int spp, int bits, void* dest,
                                     std::size_t dest_row_bytes, std::string& message) {
    if (t_holds_reader) {
        message = "Could not read '" + path + "': the image library's reader is busy";
        return false;
    }
    Reader& r = reader();
    std::lock_guard<std::mutex> lock(r.mutex);
    Holding holding;
    PumpedWait wait;
    r.let_go_of_inherited();
    const auto known = r.opened.find(path);
    if (known == r.opened.end()) {
        message = "Could not read '" + path + "': it was not opened";
        return false;
    }
    if (x1 <= x0 || y1 <= y0) {
        return true;
    }
    const Opened how = known->second;
    const std::size_t row = static_cast<std::size_t>(x1 - x0) * spp * (bits / 8);
    const std::size_t rows = static_cast<std::size_t>(y1 - y0);
    const double pixels = static_cast<double>(x1 - x0) * (y1 - y0);
    // A process started since the file was opened has not seen it: it is
    // opened there first, once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string failure;
        if (!r.start(failure)) {
            message = "Could not read '" + path + "': " + failure;
            return false;
        }
        if (r.sent.count(path) == 0) {
            ImageFileInfo info;
            if (!r.open(path, how, info, message)) {
                r.opened.erase(path);
                return false;
            }
        }
        ImageReaderMessage request;
        request.put_u8(ImageReaderMessage::read_pixels);
        request.put_string(path);
        for (int v : {level, x0, y0, x1, y1, spp, bits}) {
            request.put_i32(v);
        }
        request.put_u64(r.memory_limit());
        request.put_f64(r.cache_mb);
        ImageReaderMessage answer;
        if (!r.exchange(request, answer, r.deadline(r.read_seconds + pixels / 1e6))) {
            message = stopped(path);
            return false;
        }
        std::uint8_t result = 0;
        std::uint64_t size = 0;
        if (!answer.get_u8(result) || !answer.get_string(message) || !answer.get_u64(size) ||
            (result == ImageReaderMessage::done && size < row * rows)) {
            r.stop();
            message = stopped(path);
            return false;
        }
        if (result == ImageReaderMessage::not_open) {
            r.sent.erase(path);
            continue;
        }
        if (result != ImageReaderMessage::done) {
            return false;
        }
        // The memory must hold what the answer claims: pages past its end
        // would end this program (SIGBUS) when copied.
        struct stat held {};
        if (::fstat(r.pixels_fd, &held) != 0 || held.st_size < 0 ||
            static_cast<std::uint64_t>(held.st_size) < size) {
            r.stop();
            message = stopped(path);
            return false;
        }
        if (size != r.pixels_size) {
            r.unmap();
            void* base = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED,
                                r.pixels_fd, 0);
            if (base == MAP_FAILED) {
                message = "Could not read '" + path + "': its pixels cannot be mapped (" +
                          std::strerror(errno) + ")";
                return false;
            }
            r.pixels = base;
            r.pixels_size = static_cast<std::size_t>(size);
        }
        const auto* from = static_cast<const std::uint8_t*>(r.pixels);
        auto* to = static_cast<std::uint8_t*>(dest);
        for (std::size_t y = 0; y < rows; ++y) {
            std::memcpy(to + y * dest_row_bytes, from + y * row, row);
        }
        return true;
    }
    message = "Could not read '" + path + "': it was not opened";
    return false;
}

void ImageReaderProcess::invalidate(const std::string& path) {
    if (t_holds_reader) {
        return;
    }
    Reader& r = reader();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.let_go_of_inherited();
    r.opened.erase(path);
    // A process that never saw the file holds nothing of it.
    if (r.pid == 0 || r.sent.erase(path) == 0) {
        return;
    }
    ImageReaderMessage request;
    request.put_u8(ImageReaderMessage::invalidate);
    request.put_string(path);
    ImageReaderMessage answer;
    r.exchange(request, answer, r.deadline(r.open_seconds));
}

void ImageReaderProcess::invalidate_all() {
    if (t_holds_reader) {
        return;
    }
    Reader& r = reader();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.let_go_of_inherited();
    r.opened.clear();
    if (r.pid == 0) {
        return;
    }
    r.sent.clear();
    ImageReaderMessage request;
    request.put_u8(ImageReaderMessage::invalidate_all);
    ImageReaderMessage answer;
    r.exchange(request, answer, r.deadline(r.open_seconds));
}

void ImageReaderProcess::set_cache_megabytes(double mb) {
    Reader& r = reader();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.cache_mb = std::max(16.0, mb);
}

void ImageReaderProcess::set_time_limits(double open_seconds, double read_seconds) {
    Reader& r = reader();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.open_seconds = open_seconds > 0 ? open_seconds : k_open_seconds;
    r.read_seconds = read_seconds > 0 ? read_seconds : k_read_seconds;
}

void ImageReaderProcess::set_wait_pump(WaitPump calls) {
    Pump& p = wait_pump();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.thread = std::this_thread::get_id();
    if (!calls.waiting) {
        calls.ended = nullptr;
    }
    p.calls = std::move(calls);
}

void ImageReaderProcess::use_trial_reader_for_tests(const std::string& fault) {
    Reader& r = reader();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.trial = !fault.empty();
    r.fault = fault;
}

void ImageReaderProcess::stop_all_for_tests() {
    Reader& r = reader();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.let_go_of_inherited();
    r.stop();
}

int ImageReaderProcess::inq_running() {
    Reader& r = reader();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.let_go_of_inherited();
    return r.pid != 0 ? 1 : 0;
}

int ImageReaderProcess::inq_process_id() {
    Reader& r = reader();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.let_go_of_inherited();
    return static_cast<int>(r.pid);
}

int ImageReaderProcess::inq_starts() {
    Reader& r = reader();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.starts;
}
