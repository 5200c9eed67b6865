#include "platform/rasterkit/ImageReaderChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/rasterkit/ImageReaderMessage.h"

extern char** environ;

namespace {

int pidfd_open(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

constexpr auto k_slice = std::chrono::milliseconds(20);
// What a reader that loads the image library in the middle of a request is
// given from then on: loading takes what it takes on a busy machine, as at
// a start.
constexpr auto k_loading = std::chrono::seconds(60);
// What is kept of a process's output: enough for its last lines.
constexpr std::size_t k_output_kept = 4096;

}  // namespace

ImageReaderChild::~ImageReaderChild() {
    if (m_pid != 0 && m_owner == ::getpid()) {
        stop();
    } else {
        let_go();
    }
}

ImageReaderChild::Start ImageReaderChild::start(const std::string& program,
                                                const std::vector<std::string>& args,
                                                Clock::time_point deadline, const Between& between,
                                                std::string& failure) {
    return begin(&program, args, nullptr, false, deadline, between, failure);
}

ImageReaderChild::Start ImageReaderChild::start_from(ImageReaderChild& from, bool with_library,
                                                     Clock::time_point deadline,
                                                     const Between& between, std::string& failure) {
    return begin(nullptr, {}, &from, with_library, deadline, between, failure);
}

ImageReaderChild::Start ImageReaderChild::begin(const std::string* program,
                                                const std::vector<std::string>& args,
                                                ImageReaderChild* from, bool with_library,
                                                Clock::time_point deadline, const Between& between,
                                                std::string& failure) {
    const std::string what = program != nullptr ? "the image library's reader " + *program
                                                : "the image library's reader";
    int sv[2] = {-1, -1};
    int output[2] = {-1, -1};
    int error = 0;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0 ||
        ::pipe2(output, O_CLOEXEC) != 0) {
        error = errno;
    }
    const int memory_fd = error == 0 ? ::memfd_create("celvan-image-pixels", MFD_CLOEXEC) : -1;
    if (error == 0 && memory_fd < 0) {
        error = errno;
    }
    // Above 4, so that placing them at 1 to 4 in the child overwrites none.
    int child_side[3] = {-1, -1, -1};
    if (error == 0) {
        const int from_fds[3] = {sv[1], memory_fd, output[1]};
        for (int i = 0; i < 3 && error == 0; ++i) {
            child_side[i] = ::fcntl(from_fds[i], F_DUPFD_CLOEXEC, 10);
            if (child_side[i] < 0) {
                error = errno;
            }
        }
    }
    for (int fd : {sv[1], output[1]}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    pid_t child = 0;
    // A template that ends as it makes a reader may have made it before it
    // could say so: the copy is then this program's child all the same, and
    // is known by the process id it gives in its hello. Whether there is
    // one is told by the channel: its last other end went with the
    // template unless the copy holds it.
    bool orphan = false;
    if (error == 0 && from != nullptr) {
        child = from->make_reader(child_side, with_library, deadline, between, failure);
        if (child <= 0) {
            orphan = !from->is_running() && !from->inq_refused_copies();
            if (!orphan) {
                error = EINVAL;
            }
        }
    } else if (error == 0) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        // Whatever the library prints comes to the program, which keeps its
        // last line: an assertion's text is not for the user's terminal.
        posix_spawn_file_actions_adddup2(&actions, child_side[2], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, child_side[2], STDERR_FILENO);
        posix_spawn_file_actions_adddup2(&actions, child_side[0], 3);
        posix_spawn_file_actions_adddup2(&actions, child_side[1], 4);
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
        std::vector<std::string> words;
        words.push_back(*program);
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words) {
            argv.push_back(w.data());
        }
        argv.push_back(nullptr);
        error =
            ::posix_spawn(&child, program->c_str(), &actions, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) {
            failure = what + " cannot be started (" + std::strerror(error) + ")";
        }
    }
    for (int fd : child_side) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    if (error != 0 || (child <= 0 && !orphan)) {
        for (int fd : {sv[0], output[0], memory_fd}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        if (failure.empty()) {
            failure =
                what + " cannot be started (" + std::strerror(error != 0 ? error : EINVAL) + ")";
        }
        return Start::failed;
    }
    m_pid = child;
    m_owner = ::getpid();
    open_handle();
    m_channel = sv[0];
    m_pixels_fd = memory_fd;
    m_output = output[0];
    m_output_tail.clear();
    ::fcntl(m_output, F_SETFL, ::fcntl(m_output, F_GETFL) | O_NONBLOCK);
    // It says hello once it is ready for requests. An orphan's hello is
    // waited for without giving up, as a copy a template makes is.
    Between pump_only;
    if (orphan && between) {
        pump_only = [&between] {
            between();
            return true;
        };
    }
    ImageReaderMessage hello;
    std::uint64_t protocol = 0;
    std::uint64_t pid = 0;
    // An orphan's pixel memory outlives a failed wait for its hello (which
    // closes this object's descriptors): it may name the orphan.
    const int orphan_memory = orphan ? ::fcntl(memory_fd, F_DUPFD_CLOEXEC, 0) : -1;
    const Outcome outcome = receive(hello, deadline, orphan ? pump_only : between);
    const bool said_hello =
        outcome == Outcome::answered && hello.get_u64(protocol, 4) && hello.get_u64(pid, 4);
    if (orphan_memory >= 0) {
        if (!said_hello) {
            reap_unnamed(orphan_memory);
        }
        ::close(orphan_memory);
    }
    if (outcome == Outcome::abandoned) {
        failure = what + " was given up as it started";
        return Start::abandoned;
    }
    if (!said_hello) {
        if (orphan) {
            // None was made, or it ended before its hello (killed with the
            // template), and was reaped above. The template's failure
            // stands.
            stop();
            return Start::failed;
        }
        stop();
        failure = what + " stopped as it started";
        return outcome == Outcome::ended || outcome == Outcome::not_taken ? Start::ended
                                                                          : Start::failed;
    }
    if (orphan) {
        // Taken on only as a child of this program, which it must be.
        siginfo_t info{};
        if (pid == 0 || pid > static_cast<std::uint64_t>(INT32_MAX) ||
            ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
            stop();
            return Start::failed;
        }
        m_pid = static_cast<pid_t>(pid);
        open_handle();
        failure.clear();
    }
    if (protocol != ImageReaderMessage::k_protocol) {
        stop();
        failure = what + " belongs to another build";
        return Start::failed;
    }
    return Start::started;
}

void ImageReaderChild::reap_unnamed(int memory) {
    struct stat held {};
    std::uint64_t pid = 0;
    if (::fstat(memory, &held) != 0 || held.st_size < static_cast<off_t>(sizeof pid) ||
        ::pread(memory, &pid, sizeof pid, 0) != static_cast<ssize_t>(sizeof pid) || pid == 0 ||
        pid > static_cast<std::uint64_t>(INT32_MAX)) {
        return;
    }
    // Only a child of this program not reaped yet: its number is its own
    // until it is reaped here.
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        return;
    }
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    int status = 0;
    while (::waitpid(static_cast<pid_t>(pid), &status, 0) < 0 && errno == EINTR) {
    }
}

pid_t ImageReaderChild::make_reader(const int fds[3], bool with_library, Clock::time_point deadline,
                                    const Between& between, std::string& failure) {
    if (m_pid == 0 || m_owner != ::getpid()) {
        failure = "the image library's reader cannot be made (its template has ended)";
        return 0;
    }
    // Windows paint meanwhile, but the wait is not given up: a copy the
    // template is making would be a child nobody knew of.
    Between pump_only;
    if (between) {
        pump_only = [&between] {
            between();
            return true;
        };
    }
    ImageReaderMessage answer;
    std::uint64_t pid = 0;
    if (!ImageReaderMessage::send_descriptors(m_channel, fds, with_library) ||
        receive(answer, deadline, pump_only) != Outcome::answered || !answer.get_u64(pid) ||
        pid > static_cast<std::uint64_t>(INT32_MAX)) {
        // A template that does not answer as one is of no more use.
        stop();
        failure = "the image library's reader cannot be made (its template stopped)";
        return 0;
    }
    if (pid == 0) {
        // The system refused it the copy: it will refuse the next as well.
        m_refused_copies = true;
        stop();
        failure = "the image library's reader cannot be made (its template cannot copy itself)";
        return 0;
    }
    return static_cast<pid_t>(pid);
}

ImageReaderChild::Outcome ImageReaderChild::exchange(const ImageReaderMessage& request,
                                                     ImageReaderMessage& answer,
                                                     Clock::duration quiet,
                                                     const Between& between,
                                                     const std::function<void()>& meanwhile) {
    if (!request.send(m_channel)) {
        // Its end of the channel closed before the request went: it ended.
        stop();
        return Outcome::not_taken;
    }
    if (meanwhile) {
        meanwhile();
    }
    Clock::time_point deadline = Clock::now() + quiet;
    Outcome outcome = receive(answer, deadline, between);
    // Said once a request at most; a reader saying it again is given no
    // more time.
    bool extended = false;
    while (outcome == Outcome::answered) {
        if (answer.is_only(ImageReaderMessage::progress)) {
            deadline = std::max(deadline, Clock::now() + quiet);
        } else if (answer.is_only(ImageReaderMessage::loading)) {
            if (!extended) {
                deadline = std::max(deadline, Clock::now() + k_loading);
                extended = true;
            }
        } else {
            break;
        }
        outcome = receive(answer, deadline, between);
    }
    return outcome;
}

ImageReaderChild::Outcome ImageReaderChild::receive(ImageReaderMessage& answer,
                                                    Clock::time_point deadline,
                                                    const Between& between) {
    Clock::time_point next_pause = Clock::now() + k_slice;
    bool given_up = false;
    // Waits until the channel may be read, taking in the process's output
    // meanwhile (a process whose pipe fills up would stop).
    auto wait = [&] {
        for (;;) {
            const Clock::time_point now = Clock::now();
            if (now >= deadline) {
                return false;
            }
            if (between && now >= next_pause) {
                if (!between()) {
                    given_up = true;
                    return false;
                }
                next_pause = Clock::now() + k_slice;
                continue;
            }
            const Clock::time_point until = between ? std::min(deadline, next_pause) : deadline;
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
            pollfd fds[2] = {{m_channel, POLLIN, 0}, {m_output, POLLIN, 0}};
            const int ready = ::poll(fds, m_output >= 0 ? 2 : 1,
                                     static_cast<int>(std::min<long long>(ms, 1 << 30)));
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready < 0) {
                return true;  // recv tells what is wrong
            }
            if (m_output >= 0 && fds[1].revents != 0) {
                drain_output();
            }
            if (fds[0].revents != 0) {
                return true;
            }
        }
    };
    switch (answer.receive(m_channel, wait)) {
        case ImageReaderMessage::Received::ok:
            return Outcome::answered;
        case ImageReaderMessage::Received::not_taken:
            stop();
            return Outcome::not_taken;
        case ImageReaderMessage::Received::timed_out:
            stop();
            return given_up ? Outcome::abandoned : Outcome::timed_out;
        case ImageReaderMessage::Received::closed:
            break;
    }
    stop();
    return Outcome::ended;
}

const std::uint8_t* ImageReaderChild::pixels(std::uint64_t size, std::string& failure) {
    // The memory must hold what the answer claims: pages past its end
    // would end this program (SIGBUS) when copied.
    struct stat held {};
    if (::fstat(m_pixels_fd, &held) != 0 || held.st_size < 0 ||
        static_cast<std::uint64_t>(held.st_size) < size) {
        stop();
        failure = "the image library stopped while decoding it";
        return nullptr;
    }
    if (size != m_pixels_size) {
        if (m_pixels != nullptr) {
            ::munmap(m_pixels, m_pixels_size);
        }
        m_pixels = nullptr;
        m_pixels_size = 0;
        // Mapped whole at once: the band is copied out in full, and one
        // call maps its thousands of pages for less than a fault on each.
        void* base = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ,
                            MAP_SHARED | MAP_POPULATE, m_pixels_fd, 0);
        if (base == MAP_FAILED) {
            failure = "its pixels cannot be mapped (" + std::string(std::strerror(errno)) + ")";
            return nullptr;
        }
        m_pixels = base;
        m_pixels_size = static_cast<std::size_t>(size);
    }
    return static_cast<const std::uint8_t*>(m_pixels);
}

void ImageReaderChild::release_pixels() {
    if (m_pixels != nullptr) {
        ::munmap(m_pixels, m_pixels_size);
    }
    m_pixels = nullptr;
    m_pixels_size = 0;
}

bool ImageReaderChild::has_ended() {
    if (m_pid == 0) {
        return true;
    }
    if (m_handle >= 0) {
        siginfo_t info{};
        if (::waitid(P_PIDFD, static_cast<id_t>(m_handle), &info, WEXITED | WNOHANG) == 0 &&
            info.si_pid == 0) {
            return false;
        }
        // Reaped now, or (ECHILD) by someone else already: another thread
        // that holds a handle on it, as the pool's watch on its template.
    } else {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == 0) {
            return false;
        }
    }
    m_pid = 0;
    drain_output();
    close_all();
    return true;
}

bool ImageReaderChild::is_stopped() const {
    if (m_pid == 0) {
        return false;
    }
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(m_pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char stat[256];
    const ssize_t got = ::read(fd, stat, sizeof stat - 1);
    ::close(fd);
    if (got <= 0) {
        return false;
    }
    stat[got] = '\0';
    // "pid (name) state ...": the name may hold anything but ends at the
    // last bracket.
    const char* close = std::strrchr(stat, ')');
    return close != nullptr && close[1] == ' ' && (close[2] == 'T' || close[2] == 't');
}

void ImageReaderChild::stop() {
    if (m_pid != 0) {
        signal_stop();
        reap();
    }
    close_all();
}

void ImageReaderChild::signal_stop() {
    if (m_handle >= 0) {
        // Through the handle: it reaches this process, or nothing if it was
        // reaped elsewhere (never another that took its number since).
        signal_handle(m_handle);
    } else if (m_pid != 0) {
        ::kill(m_pid, SIGKILL);
    }
}

void ImageReaderChild::signal_handle(int handle) {
    ::syscall(SYS_pidfd_send_signal, handle, SIGKILL, nullptr, 0);
}

void ImageReaderChild::reap_handle(int handle) {
    siginfo_t info{};
    while (::waitid(P_PIDFD, static_cast<id_t>(handle), &info, WEXITED) < 0 && errno == EINTR) {
    }
}

int ImageReaderChild::duplicate_handle() const {
    return m_handle >= 0 ? ::fcntl(m_handle, F_DUPFD_CLOEXEC, 0) : -1;
}

void ImageReaderChild::open_handle() {
    if (m_handle >= 0) {
        ::close(m_handle);
    }
    // The process is this program's child and not reaped yet (only this
    // object reaps it), so its number is still its own.
    m_handle = m_pid > 0 ? pidfd_open(m_pid) : -1;
}

void ImageReaderChild::let_go() {
    m_pid = 0;
    close_all();
}

std::string ImageReaderChild::inq_last_line() const {
    std::size_t end = m_output_tail.find_last_not_of(" \t\r\n");
    if (end == std::string::npos) {
        return {};
    }
    const std::size_t start = m_output_tail.rfind('\n', end);
    return m_output_tail.substr(start == std::string::npos ? 0 : start + 1,
                                end + 1 - (start == std::string::npos ? 0 : start + 1));
}

void ImageReaderChild::reap() {
    if (m_handle >= 0) {
        reap_handle(m_handle);
    } else {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    m_pid = 0;
    // What it wrote before it ended is all in the pipe now.
    drain_output();
}

void ImageReaderChild::drain_output() {
    if (m_output < 0) {
        return;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(m_output, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got == 0) {
            // Every writer has gone: nothing more will come.
            ::close(m_output);
            m_output = -1;
            return;
        }
        if (got < 0) {
            return;
        }
        m_output_tail.append(buffer, static_cast<std::size_t>(got));
        if (m_output_tail.size() > 2 * k_output_kept) {
            m_output_tail.erase(0, m_output_tail.size() - k_output_kept);
        }
    }
}

void ImageReaderChild::close_all() {
    release_pixels();
    for (int* fd : {&m_channel, &m_pixels_fd, &m_output, &m_handle}) {
        if (*fd >= 0) {
            ::close(*fd);
        }
        *fd = -1;
    }
}
