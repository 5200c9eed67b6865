/*
 * Starts one program without a shell, feeds it a text and gathers both of its output streams until
 * it ends or a time limit passes. Three pipes join the two processes and a single poll loop serves
 * them together, so a full pipe in one direction does not stall the others. After the loop the
 * process is waited for, and killed first when its time has run out. Result is filled in along the
 * way, so a field that is not reached keeps its default.
 */
#include "batch/slurm/SlurmCommand.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

constexpr std::size_t k_output_cap = 1 << 20;

class Pipe {
  public:
    Pipe() {
        // Close-on-exec keeps these descriptors out of the program, which gets only the dup2
        // copies on 0, 1 and 2. If it inherited the write end of its own input, it would never see
        // the end of that input.
        if (::pipe2(m_fd, O_CLOEXEC) != 0) {
            m_fd[0] = m_fd[1] = -1;
        }
    }
    ~Pipe() {
        close_end(0);
        close_end(1);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    bool ok() const { return m_fd[0] >= 0; }
    int end(int i) const { return m_fd[i]; }
    void close_end(int i) {
        if (m_fd[i] >= 0) {
            ::close(m_fd[i]);
            // The -1 marks the end as closed for the poll loop and makes a second call harmless,
            // even when the system has since reused the number.
            m_fd[i] = -1;
        }
    }

  private:
    int m_fd[2];
};

// Writing to a program that has already ended must not end this process
// with SIGPIPE: the signal is held for this thread while the program runs
// and a SIGPIPE it raised is taken back afterwards.
class HoldSigpipe {
  public:
    HoldSigpipe() {
        sigset_t pipe_only;
        sigemptyset(&pipe_only);
        sigaddset(&pipe_only, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        // A SIGPIPE already pending before the hold was not raised by our writes, so the
        // destructor must leave it in place.
        m_was_pending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_only, &m_old);
    }
    ~HoldSigpipe() {
        if (!m_was_pending) {
            sigset_t pipe_only;
            sigemptyset(&pipe_only);
            sigaddset(&pipe_only, SIGPIPE);
            const timespec no_wait{0, 0};
            while (sigtimedwait(&pipe_only, nullptr, &no_wait) == SIGPIPE) {
            }
        }
        // The old mask comes back only after the pending SIGPIPE is taken; the other way round,
        // the signal would be delivered here.
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    HoldSigpipe(const HoldSigpipe&) = delete;
    HoldSigpipe& operator=(const HoldSigpipe&) = delete;

  private:
    sigset_t m_old;
    bool m_was_pending = false;
};

// Bytes beyond the cap are dropped: with 1048570 held and 4096 arriving, 6 are added and later
// calls add nothing. The caller keeps reading all the same, so the program does not block on a
// full pipe.
void append_capped(std::string* to, const char* bytes, std::size_t n) {
    if (to->size() < k_output_cap) {
        to->append(bytes, std::min(n, k_output_cap - to->size()));
    }
}

}  // namespace

SlurmCommand::Result SlurmCommand::run(const std::string& program,
                                       const std::vector<std::string>& args,
                                       const std::string& input, double timeout_seconds) {
    Result result;
    Pipe in, out, err;
    if (!in.ok() || !out.ok() || !err.ok()) {
        result.why = std::string("cannot make pipes: ") + std::strerror(errno);
        return result;
    }
    HoldSigpipe hold;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.end(0), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out.end(1), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.end(1), STDERR_FILENO);
    // This takes effect before the program is executed, so a relative program path holding a '/'
    // is looked up from the root folder.
    posix_spawn_file_actions_addchdir_np(&actions, "/");
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The program gets the usual signal mask and a default SIGPIPE, whatever
    // this thread holds or ignores.
    sigset_t none, pipe_only;
    sigemptyset(&none);
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &pipe_only);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // The pointers lead into program and args, which outlive the spawn call; the list must end
    // with a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc =
        program.find('/') == std::string::npos
            ? posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ)
            : posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The spawn calls return the error number themselves instead of setting errno.
    if (rc != 0) {
        result.why = program + ": " + std::strerror(rc);
        return result;
    }
    result.started = true;
    // The program's ends must be closed here: while this process held a write end of out or err,
    // reading it would never reach the end of the stream.
    in.close_end(0);
    out.close_end(1);
    err.close_end(1);
    // A writable pipe may have room for only part of the input. A blocking write of the rest could
    // hang while the program itself waits for its output to be read.
    for (int fd : {in.end(1), out.end(0), err.end(0)}) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }

    using Clock = std::chrono::steady_clock;
    // The steady clock keeps the limit independent of changes to the system time. A negative
    // timeout counts as zero, which ends the loop on its first pass.
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(std::max(0.0, timeout_seconds)));
    std::size_t written = 0;
    if (input.empty()) {
        in.close_end(1);
    }
    // The loop runs until both outputs reach their end, not until the input is written, since a
    // program may answer without reading everything.
    while (out.end(0) >= 0 || err.end(0) >= 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            result.timed_out = true;
            break;
        }
        pollfd fds[3];
        int n = 0;
        for (int fd : {in.end(1), out.end(0), err.end(0)}) {
            if (fd >= 0) {
                fds[n++] = pollfd{fd, static_cast<short>(fd == in.end(1) ? POLLOUT : POLLIN), 0};
            }
        }
        // Waiting at most a second at a time also keeps the value within int for a long timeout;
        // the time left is worked out anew on each pass.
        const int ready = ::poll(fds, n, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) {
            break;
        }
        for (int i = 0; i < n && ready > 0; ++i) {
            if (fds[i].revents == 0) {
                continue;
            }
            if (fds[i].fd == in.end(1)) {
                const ssize_t w =
                    ::write(in.end(1), input.data() + written, input.size() - written);
                if (w > 0) {
                    written += static_cast<std::size_t>(w);
                }
                // A program that stops reading early (or has ended) gets no
                // more; its answer says what it made of that.
                if (written == input.size() || (w < 0 && errno != EAGAIN && errno != EINTR)) {
                    in.close_end(1);
                }
                continue;
            }
            char buffer[4096];
            const ssize_t r = ::read(fds[i].fd, buffer, sizeof buffer);
            if (r > 0) {
                append_capped(fds[i].fd == out.end(0) ? &result.out : &result.err, buffer,
                              static_cast<std::size_t>(r));
            } else if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
                (fds[i].fd == out.end(0) ? out : err).close_end(0);
            }
        }
    }
    // A program that closed its outputs but still reads its input gets the end of the input here,
    // so it can finish.
    in.close_end(1);

    if (result.timed_out) {
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    // Without a timeout this asks every 10 ms, because a blocking wait could overrun the deadline.
    // Once the program has been killed the wait blocks, which collects its status and leaves no
    // zombie.
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, result.timed_out ? 0 : WNOHANG);
        if (done == pid) {
            break;
        }
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            result.why = program + ": lost track of the process";
            return result;
        }
        // Both outputs closed, yet the program runs on.
        if (Clock::now() >= deadline) {
            result.timed_out = true;
            ::kill(pid, SIGKILL);
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (result.timed_out) {
        result.why = program + " did not answer within " +
                     std::to_string(static_cast<long long>(timeout_seconds)) + " s";
        return result;
    }
    if (WIFEXITED(status)) {
        // A nonzero exit status leaves why empty: the caller has to look at exit_code and err.
        result.exit_code = WEXITSTATUS(status);
    } else {
        result.why = program + " was ended by signal " + std::to_string(WTERMSIG(status));
    }
    return result;
}
