#pragma once
// ImageReaderChild: one reader process (ImageReaderProcess.h) as the
// program sees it: the process, the channel to it, the memory its pixels
// come back in and the pipe its standard output and standard error go to.
// Not thread-safe: ImageReaderProcess gives each to one thread at a time.
//
// Whatever fails here is a fault of the process, never of the program: an
// answer that is not one, a process that ended, shared memory shorter than
// its answer claims. The process is then stopped and reaped before the call
// returns, so none is left behind as a zombie.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ImageReaderMessage;

class ImageReaderChild {
  public:
    using Clock = std::chrono::steady_clock;
    // Called about every 20 ms while a call waits for the process, when
    // given (the user-interface thread paints meanwhile); answering false
    // gives the wait up (the caller abandoned the request).
    using Between = std::function<bool()>;

    ImageReaderChild() = default;
    // Stops and reaps the process, unless a copy of the program made by
    // fork holds this object: the process is the original's.
    ~ImageReaderChild();
    ImageReaderChild(const ImageReaderChild&) = delete;
    ImageReaderChild& operator=(const ImageReaderChild&) = delete;

    // Starts program with args and waits until deadline for it to say
    // hello. failed, with the reason (as "the image library's reader
    // <program> cannot be started (...)"), when it cannot be started or
    // answers as no reader of this build; ended when it ended (was killed)
    // before it said hello; abandoned when between gave the wait up (the
    // process is then stopped).
    enum class Start { started, failed, ended, abandoned };
    Start start(const std::string& program, const std::vector<std::string>& args,
                Clock::time_point deadline, const Between& between, std::string& failure);
    // As start, for a reader made by from, a template (a reader started with
    // the argument "template"): a copy of it, and a child of this program as
    // a started one is. With with_library the template loads the image
    // library first (once), so the copy has it loaded. Fails when from does
    // not answer as a template by deadline (from is then stopped).
    Start start_from(ImageReaderChild& from, bool with_library, Clock::time_point deadline,
                     const Between& between, std::string& failure);

    // How a request went.
    enum class Outcome {
        answered,   // answer holds the process's answer
        not_taken,  // the process had ended before it took the request
        ended,      // it took the request and ended without answering
        timed_out,  // no answer by the deadline: the process was stopped
        abandoned,  // between gave the wait up: the process was stopped, as
                    // what it holds of a request half done cannot be trusted
    };
    // Sends request and waits for the answer while the process shows it is
    // working on it: given up (timed_out) once it has said nothing for
    // quiet; each word of progress it sends starts that time again, and
    // its word that it loads the image library for the request gives it as
    // long as a start (a minute from then), once. On anything but answered
    // the process is stopped and reaped. meanwhile, when given, runs once
    // the request has gone, before the wait: this thread's own work while
    // the process works on the request.
    Outcome exchange(const ImageReaderMessage& request, ImageReaderMessage& answer,
                     Clock::duration quiet, const Between& between,
                     const std::function<void()>& meanwhile = {});

    // The first size bytes of the shared memory the last answer filled, as
    // mapped here; nullptr, with the reason, when the memory does not hold
    // them (the process then is stopped: it lied).
    const std::uint8_t* pixels(std::uint64_t size, std::string& failure);
    // Lets go of the mapping pixels made, once its bands are copied: mapped
    // between reads, each reader's band would count among the program's
    // memory for as long as the program runs.
    void release_pixels();

    // Whether the process has ended by itself (killed from outside): it is
    // then reaped.
    bool has_ended();
    // Whether the process is stopped (by SIGSTOP or a debugger): it answers
    // nothing until it is let go on.
    bool is_stopped() const;
    // Ends the process and reaps it.
    void stop();
    // Only signals the process to end (stop reaps it): several can then end
    // at once.
    void signal_stop();
    // A descriptor of its own (a pidfd) on the process, for another thread
    // to stop and reap it by, even while this object is in use: signalled,
    // it reaches this process or nothing (never one that took its number
    // since), and waited on (waitid with P_PIDFD) it reaps it or finds it
    // reaped. The caller closes it. -1 when none can be had.
    int duplicate_handle() const;
    // Through such a handle: signals the process to end (reaching nothing
    // once it was reaped), and reaps it, waiting until it has ended (at
    // once when it was reaped elsewhere).
    static void signal_handle(int handle);
    static void reap_handle(int handle);
    // In a copy of the program made by fork: lets go of the process (it is
    // the original's), closing what this copy holds of it, signalling
    // nothing.
    void let_go();

    bool is_running() const { return m_pid != 0; }
    // As a template: whether it answered that it cannot copy itself (the
    // system refused it), which a template started anew would answer too.
    bool inq_refused_copies() const { return m_refused_copies; }
    pid_t inq_process_id() const { return m_pid; }
    // The last line the process wrote (the library's own text, such as an
    // assertion's); empty when none.
    std::string inq_last_line() const;

  private:
    Start begin(const std::string* program, const std::vector<std::string>& args,
                ImageReaderChild* from, bool with_library, Clock::time_point deadline,
                const Between& between, std::string& failure);
    // As a template: makes a reader on fds (channel, pixel memory, output),
    // loading the library first with with_library; its process id, or 0
    // with the reason.
    pid_t make_reader(const int fds[3], bool with_library, Clock::time_point deadline,
                      const Between& between, std::string& failure);
    Outcome receive(ImageReaderMessage& answer, Clock::time_point deadline, const Between& between);
    void close_all();
    void drain_output();
    void reap();
    // Opens m_handle on m_pid, just started or taken on.
    void open_handle();
    // A copy whose template ended before naming it, and which ended before
    // its hello: stopped and reaped by the process id it (or the template)
    // left at the start of its pixel memory (memory), if it is this
    // program's child.
    static void reap_unnamed(int memory);

    pid_t m_pid = 0;
    // A pidfd on the process: it is signalled and reaped through it, so
    // that a process reaped elsewhere (at exit, by a watch) is never
    // mistaken for another that took its number.
    int m_handle = -1;
    pid_t m_owner = 0;  // the program that started it
    int m_channel = -1;
    int m_pixels_fd = -1;
    int m_output = -1;  // the read end of the pipe holding its output
    void* m_pixels = nullptr;
    std::size_t m_pixels_size = 0;
    std::string m_output_tail;  // the last bytes of its output
    bool m_refused_copies = false;
};
