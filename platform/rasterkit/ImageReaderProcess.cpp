#include "platform/rasterkit/ImageReaderProcess.h"

#include <dlfcn.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/ImageReaderChild.h"
#include "platform/rasterkit/ImageReaderMessage.h"
#include "platform/rasterkit/LargePages.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define CELVAN_READERS_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CELVAN_READERS_SANITIZED 1
#endif

namespace {

using Clock = std::chrono::steady_clock;

// Readers are made from a template, except in builds with sanitizers: they
// keep books of their own on a process's threads and memory, which a copy
// made as the template makes one does not carry over soundly.
#ifdef CELVAN_READERS_SANITIZED
constexpr bool k_use_template = false;
#else
constexpr bool k_use_template = true;
#endif

constexpr double k_open_seconds = 10;
// A reader is ready once it has loaded the library's hundreds of shared
// objects: a moment on an idle machine, but many seconds where several
// programs start readers on a few busy processors. Given up sooner, the
// request waiting for it would fail as if its file could not be read.
constexpr double k_start_seconds = 60;
// A read whose reader shows no progress for this long is given up: its
// decoders say how far they have come as they go (see ImageReaderMain.cpp),
// so a long decode goes on as long as it takes.
constexpr double k_read_seconds = 10;
constexpr int k_most_readers = 4;
// What a reader may take beside the pixels of its request and its share of
// the cache: the library's own code, data and working memory (about 300 MB
// once it has read a file), and a stack and a working allocation for each
// decoding thread, which its decoders start one a processor.
std::uint64_t library_bytes() {
    return (320ull << 20) + (16ull << 20) * std::max(1u, std::thread::hardware_concurrency());
}
// The library's cache holds this until the program bounds it.
constexpr double k_default_cache_mb = 256;
constexpr double k_least_cache_mb = 16;
constexpr auto k_pump_slice = std::chrono::milliseconds(20);
// How many of the library's last lines inq_library_text keeps, and of the
// readers' failures inq_reader_detail keeps.
constexpr std::size_t k_texts_kept = 256;

Clock::duration seconds(double s) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

Clock::time_point after(double s) {
    return Clock::now() + seconds(s);
}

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

// The CPUs this program may run on.
int usable_cpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

// --- The wait pump -------------------------------------------------------

struct Pump {
    std::mutex mutex;
    ImageReaderProcess::WaitPump calls;
    std::thread::id thread;
};

Pump& wait_pump() {
    static Pump* p = new Pump;
    return *p;
}

// Set while this thread is inside waiting() or ended(): a request made then
// neither pumps again nor waits for a reader.
thread_local bool t_pumping = false;

// What this thread's requests ask, as they wait, whether to give up.
thread_local std::function<bool()> t_abandon_check;
// Whether this thread's last request was given up by that check.
thread_local bool t_last_abandoned = false;

// One request's wait as the pump sees it: every wait of the request (for a
// reader to be free, to start, to answer) adds to one time waited, and
// ended is told once, at the end of the request. It also asks the thread's
// abandon check, when there is one, at every slice of those waits.
class PumpedWait {
  public:
    PumpedWait() : m_abandon(t_abandon_check), m_began(Clock::now()) {
        Pump& p = wait_pump();
        std::lock_guard<std::mutex> lock(p.mutex);
        if (!t_pumping && p.calls.waiting && p.thread == std::this_thread::get_id()) {
            m_calls = p.calls;
        }
    }
    ~PumpedWait() {
        if (m_pumped && m_calls.ended) {
            t_pumping = true;
            m_calls.ended();
            t_pumping = false;
        }
    }
    PumpedWait(const PumpedWait&) = delete;
    PumpedWait& operator=(const PumpedWait&) = delete;

    bool pumps() const { return static_cast<bool>(m_calls.waiting); }
    // Whether the wait is to be looked at in slices.
    bool slices() const { return pumps() || static_cast<bool>(m_abandon); }
    // Whether the thread gives the request up; once it has, it stays so.
    bool abandoned() {
        if (!m_gave_up && m_abandon && m_abandon()) {
            m_gave_up = true;
        }
        return m_gave_up;
    }
    void pump() {
        m_pumped = true;
        t_pumping = true;
        m_calls.waiting(std::chrono::duration<double>(Clock::now() - m_began).count());
        t_pumping = false;
    }
    ImageReaderChild::Between between() {
        if (!slices()) {
            return {};
        }
        return [this] {
            if (pumps()) {
                pump();
            }
            return !abandoned();
        };
    }

  private:
    ImageReaderProcess::WaitPump m_calls;
    std::function<bool()> m_abandon;
    bool m_gave_up = false;
    Clock::time_point m_began;
    bool m_pumped = false;
};

// --- The pool -------------------------------------------------------------

struct Opened {
    std::string format;
    std::uint64_t budget = 0;
    // What its level 0 takes decoded, at 16 bits a sample or its file's
    // samples if wider: what a reader may hold of it while reading it.
    std::uint64_t bytes = 0;
    // Read through the image library (not a PNG or OpenEXR file the
    // readers decode themselves): only a reader that has the library takes
    // it.
    bool library = false;
};

// A reader as the pool keeps it. `use` is held by the one thread using the
// reader, for the whole of its request, and guards `child`; the rest is
// bookkeeping under the pool's lock.
struct Slot {
    ~Slot();

    std::mutex use;
    ImageReaderChild child;
    pid_t pid = 0;
    // A handle of the pool's own on its process, once started: for the
    // exit to stop and reap it while another thread holds the reader.
    int handle = -1;
    // Being started by the thread that holds it (no process to stop yet).
    bool starting = false;
    // Taken out of the pool: its process is being stopped by the thread
    // that took it out.
    bool leaving = false;
    // The thread that holds it now or held it last.
    std::thread::id holder;
    // The files it was asked to open: it may hold them in its cache.
    std::unordered_set<std::string> sent;
    // Invalidations it is to be told before its next request.
    std::vector<std::string> to_invalidate;
    bool to_invalidate_all = false;
    // Ended once its request is done (stop_all_for_tests met it busy).
    bool retire = false;
    // It has the image library, or may load it (one started on its own).
    bool library = false;
};

// A reader handed to one thread for one request, with what that request
// carries.
struct Claim {
    Slot* slot = nullptr;
    std::uint64_t weight = 0;
    bool has_path = false;  // it was asked to open the request's file before
    std::vector<std::string> to_invalidate;
    bool to_invalidate_all = false;
    std::uint64_t memory_limit = 0;
    double cache_mb = 0;
    double open_seconds = k_open_seconds;
    ImageReaderChild::Between between;
    // The library's last line, when the reader ended decoding the file.
    std::string last_line;
};

// The template readers are made from (ImageReaderChild::start_from): one
// process that has loaded the library, so that only the first reader a
// program starts waits for the library to load. Used under its own lock, as
// its start takes as long as a reader's.
struct Template {
    std::timed_mutex use;
    ImageReaderChild child;
    std::string program;  // what it was started as
    std::string fault;
    // Templates cannot copy themselves here (the system refuses): readers
    // are started on their own from then on.
    bool refused = false;
    // It was asked to load the library (its copies from then on have it).
    bool library = false;
    // Waits for it to end and reaps it at once (on the pool's handle), so
    // that a template killed from outside is never left a zombie. Joined
    // before the template is started again.
    std::thread watch;
};

struct Pool {
    std::mutex mutex;
    std::condition_variable freed;  // a reader became idle or went
    std::vector<std::unique_ptr<Slot>> slots;
    std::unordered_map<std::string, Opened> opened;
    std::uint64_t in_flight = 0;  // the weights of the requests under way
    std::uint64_t memory = 0;     // the image memory setting's bytes
    double cache_mb = 0;
    double open_seconds = k_open_seconds;
    double read_seconds = k_read_seconds;
    bool trial = false;
    std::string fault;
    // Whether the program has asked for a file of another format than PNG
    // and OpenEXR: readers are then made with the library loaded (those are
    // read without it).
    bool library_wanted = false;
    int starts = 0;
    pid_t owner = 0;
    // The program is exiting: no reader is handed out or started from now on.
    bool closing = false;
    // Slots taken out of the pool whose processes are not stopped yet.
    int leaving = 0;
    // A handle on the template's process, for its watch and for the exit;
    // -1 while none runs. Changed under the lock by the thread that holds
    // the template.
    int model_handle = -1;
    std::deque<std::pair<std::string, std::string>> texts;
    std::deque<std::pair<std::string, std::string>> details;
    // Never destroyed: a thread may be using it without the pool's lock.
    Template* model = new Template;

    // Everything below with the lock held.

    // In a copy of the program made by fork, the readers belong to the
    // original: the copy lets go of them, touching none of their processes.
    // Their slots are not destroyed: a thread of the original may have held
    // one's lock, which no thread here will release.
    void let_go_of_inherited() {
        if (owner == ::getpid()) {
            return;
        }
        for (std::unique_ptr<Slot>& s : slots) {
            s->child.let_go();
            s.release();
        }
        slots.clear();
        in_flight = 0;
        starts = 0;
        // Likewise the template (a thread of the original may hold its
        // lock); none was used before the first call.
        if (owner != 0) {
            model->child.let_go();
            model = new Template;
        }
        if (model_handle >= 0) {
            ::close(model_handle);
            model_handle = -1;
        }
        leaving = 0;
        closing = false;
        owner = ::getpid();
    }

    int cap() const { return std::min(k_most_readers, usable_cpus()); }

    // The library's cache bound, megabytes, shared by the readers running:
    // as set, else a quarter of the image memory setting, as the bitmap
    // providers set it.
    double cache() const {
        if (cache_mb > 0) {
            return cache_mb;
        }
        return memory > 0 ? std::max(k_least_cache_mb, static_cast<double>(memory >> 22))
                          : k_default_cache_mb;
    }

    // Takes a slot out of the pool; the caller holds its lock, which this
    // releases. Its process is stopped when the answer is destroyed, which
    // the caller does once it has let go of the pool's lock.
    std::unique_ptr<Slot> remove(Slot* slot) {
        std::unique_ptr<Slot> gone;
        for (auto it = slots.begin(); it != slots.end(); ++it) {
            if (it->get() == slot) {
                gone = std::move(*it);
                slots.erase(it);
                break;
            }
        }
        if (gone) {
            gone->leaving = true;
            ++leaving;
        }
        slot->use.unlock();
        freed.notify_all();
        return gone;
    }

    // Idle readers that ended between requests (killed from outside) are
    // reaped and dropped, so none stays a zombie, and no request is sent to
    // them; so are those stopped (by a signal), which would answer none.
    void drop_ended_idle(std::vector<std::unique_ptr<Slot>>& gone) {
        for (std::size_t i = 0; i < slots.size();) {
            Slot* s = slots[i].get();
            if (s->use.try_lock()) {
                if (s->child.has_ended() || s->child.is_stopped()) {
                    gone.push_back(remove(s));
                    continue;
                }
                s->use.unlock();
            }
            ++i;
        }
    }

    // Once the library is wanted, idle readers without it are ended: the
    // readers made from then on are copies of the template that has it,
    // which share its one load.
    void retire_without_library(std::vector<std::unique_ptr<Slot>>& gone) {
        if (!library_wanted) {
            return;
        }
        for (std::size_t i = 0; i < slots.size();) {
            Slot* s = slots[i].get();
            if (!s->library && s->use.try_lock()) {
                gone.push_back(remove(s));
                continue;
            }
            ++i;
        }
    }

    // An idle reader (with the library when library), one that was asked
    // to open path first, locked for this thread; nullptr when none is.
    Slot* take_idle(const std::string& path, bool library) {
        for (int pass = 0; pass < 2; ++pass) {
            for (std::unique_ptr<Slot>& s : slots) {
                if (!s->retire && (s->library || !library) &&
                    (pass == 1 || s->sent.count(path) != 0) && s->use.try_lock()) {
                    return s.get();
                }
            }
        }
        return nullptr;
    }

    void fill(Claim& c, Slot* slot, const std::string& path, std::uint64_t weight) {
        c.slot = slot;
        slot->holder = std::this_thread::get_id();
        c.weight = weight;
        in_flight += weight;
        c.has_path = slot->sent.count(path) != 0;
        // Marked before the request goes, so that an invalidation arriving
        // while it is under way is passed on to this reader.
        slot->sent.insert(path);
        c.to_invalidate = std::move(slot->to_invalidate);
        slot->to_invalidate.clear();
        c.to_invalidate_all = slot->to_invalidate_all;
        slot->to_invalidate_all = false;
        // The library's cache bound is shared by the readers running. A
        // reader's memory is its request's pixels, its share of the cache
        // and what the library itself takes: the readers together hold no
        // more pixels than the image memory setting (see claim).
        c.cache_mb = std::max(k_least_cache_mb, cache() / static_cast<double>(slots.size()));
        c.memory_limit =
            memory == 0
                ? 0
                : weight + static_cast<std::uint64_t>(c.cache_mb * (1u << 20)) + library_bytes();
        c.open_seconds = open_seconds;
    }

    static void keep(std::deque<std::pair<std::string, std::string>>& kept, const std::string& path,
                     const std::string& line) {
        if (line.empty()) {
            return;
        }
        kept.emplace_back(path, line);
        if (kept.size() > k_texts_kept) {
            kept.pop_front();
        }
    }
    void keep_text(const std::string& path, const std::string& line) { keep(texts, path, line); }
    void keep_detail(const std::string& path, const std::string& line) {
        keep(details, path, line);
    }
    static std::string last(const std::deque<std::pair<std::string, std::string>>& kept,
                            const std::string& path) {
        for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
            if (it->first == path) {
                return it->second;
            }
        }
        return {};
    }
};

Pool& pool() {
    // Never destroyed: images may be read from any thread until exit.
    static Pool* p = new Pool;
    return *p;
}

Slot::~Slot() {
    // Its process first, ended and reaped; then the exit (which may wait
    // for it) is told.
    child.stop();
    if (handle >= 0) {
        ::close(handle);
    }
    if (leaving) {
        Pool& p = pool();
        std::lock_guard<std::mutex> lock(p.mutex);
        --p.leaving;
        p.freed.notify_all();
    }
}

// Starts the watch on the template just started, which reaps it the moment
// it ends, and gives the pool its handle; under the template's lock. False,
// with the template stopped, when the program is exiting.
bool watch_template(Template& model) {
    Pool& p = pool();
    const int handle = model.child.duplicate_handle();
    bool closing = false;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        closing = p.closing;
        if (!closing) {
            p.model_handle = handle;
        }
    }
    if (closing) {
        if (handle >= 0) {
            ::close(handle);
        }
        model.child.stop();
        return false;
    }
    if (handle >= 0) {
        // Reaps it, or finds it reaped by the thread that stopped it.
        model.watch = std::thread([handle] { ImageReaderChild::reap_handle(handle); });
    }
    return true;
}

// After the template has ended (stopped or found ended): its watch is
// joined and the pool's handle closed; under the template's lock.
void forget_template(Template& model) {
    if (model.watch.joinable()) {
        model.watch.join();
    }
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (p.model_handle >= 0) {
        ::close(p.model_handle);
        p.model_handle = -1;
    }
}

// How long the exit waits for readers that other threads are starting or
// stopping: a moment, unless such a thread is stuck elsewhere (its reader
// then ends by its channel).
constexpr auto k_exit_wait = std::chrono::seconds(5);

// A program that exits ends its readers and their template there and then,
// busy or not, and reaps them: none outlives it, none is left a zombie for
// whoever inherits it. From then on no request takes or starts a reader.
// Readers other threads are starting, or have taken out of the pool and are
// stopping, are left to them (they find the pool closing), and waited for.
// All are signalled before any is waited for: a reader takes a while to
// give its memory back once ended, and one after the other that would add
// up to the program's exit. A reader busy in another thread's request is
// reaped here through the pool's handle on it; that thread then finds it
// ended, as it would a reader killed from outside.
void stop_at_exit() {
    Pool& p = pool();
    std::unique_lock<std::mutex> lock(p.mutex);
    p.let_go_of_inherited();
    p.closing = true;
    p.freed.notify_all();
    const std::thread::id self = std::this_thread::get_id();
    p.freed.wait_for(lock, k_exit_wait, [&] {
        if (p.leaving > 0) {
            return false;
        }
        for (const std::unique_ptr<Slot>& s : p.slots) {
            if (s->starting && s->holder != self) {
                return false;
            }
        }
        return true;
    });
    std::vector<int> handles;
    for (const std::unique_ptr<Slot>& s : p.slots) {
        if (s->handle >= 0) {
            handles.push_back(s->handle);
        }
    }
    if (p.model_handle >= 0) {
        handles.push_back(p.model_handle);
    }
    for (int handle : handles) {
        ImageReaderChild::signal_handle(handle);
    }
    for (int handle : handles) {
        // Reaps it, or finds it reaped by the thread that held it.
        ImageReaderChild::reap_handle(handle);
    }
}

// Starts child as a copy of the template, starting the template first when
// none runs (or it ended, or was started as another program or fault); a
// template found gone as the reader is made is replaced once. A reader is
// started on its own when there is no template to be had: a request from
// inside the wait pump, whose thread may be starting the template in an
// outer request, does not wait for it; and a template that cannot be
// started is no reason to fail the read.
ImageReaderChild::Start start_reader(Template& model, ImageReaderChild& child,
                                     const std::string& program, const std::string& fault,
                                     bool with_library, bool nested,
                                     const ImageReaderChild::Between& between, bool& library,
                                     std::string& failure) {
    // Loading the library takes what it takes, also where tests give
    // requests short limits.
    const Clock::time_point deadline = after(k_start_seconds);
    std::vector<std::string> args;
    if (!fault.empty()) {
        args.push_back(fault);
    }
    // A reader started on its own loads the library itself when it needs it.
    library = true;
    if (!k_use_template) {
        return child.start(program, args, deadline, between, failure);
    }
    std::unique_lock<std::timed_mutex> hold(model.use, std::defer_lock);
    if (nested) {
        if (!hold.try_lock()) {
            return child.start(program, args, deadline, between, failure);
        }
    } else if (between) {
        // Another thread may be starting the template: the wait for it is
        // a wait for a reader like any other (windows paint meanwhile).
        while (!hold.try_lock_for(k_pump_slice)) {
            if (!between()) {
                failure = "the image library's reader was given up as it started";
                return ImageReaderChild::Start::abandoned;
            }
        }
    } else {
        hold.lock();
    }
    if (model.refused && (model.program != program || model.fault != fault)) {
        model.refused = false;
    }
    for (int attempt = 0; attempt < 2 && !model.refused; ++attempt) {
        if (model.child.is_running() &&
            (model.child.has_ended() || model.program != program || model.fault != fault)) {
            model.child.stop();
        }
        if (!model.child.is_running()) {
            forget_template(model);
            model.library = false;
            std::vector<std::string> as_template{"template"};
            as_template.insert(as_template.end(), args.begin(), args.end());
            std::string why;
            const ImageReaderChild::Start made =
                model.child.start(program, as_template, deadline, between, why);
            if (made == ImageReaderChild::Start::abandoned) {
                failure = why;
                return made;
            }
            if (made != ImageReaderChild::Start::started) {
                break;
            }
            if (!watch_template(model)) {
                failure = "the program is ending";
                return ImageReaderChild::Start::failed;
            }
            model.program = program;
            model.fault = fault;
        }
        failure.clear();
        // A copy made after the template loaded the library has it.
        model.library = model.library || with_library;
        library = model.library;
        const ImageReaderChild::Start started =
            child.start_from(model.child, with_library, deadline, between, failure);
        if (started != ImageReaderChild::Start::failed || model.child.is_running()) {
            return started;
        }
        library = true;
        model.refused = model.child.inq_refused_copies();
    }
    hold.unlock();
    failure.clear();
    return child.start(program, args, deadline, between, failure);
}

// Hands this thread a reader for a request on path that may hold weight
// bytes decoded (one that has the image library when library): an idle one
// (one asked to open path before, first), else a new one while fewer than
// the cap run, else it waits for one to be done.
// Reads wait too while the requests under way and this one would decode
// more than the image memory setting. A request made from inside the wait
// pump never waits: it starts a reader beyond the cap if none is idle.
// failed, with the reason, when a new reader cannot be started; gone when
// it ended (was killed) as it started; abandoned when the thread's abandon
// check gave the wait up.
enum class Claimed { ok, failed, gone, abandoned };

Claimed claim(const std::string& path, std::uint64_t weight, bool library, PumpedWait& wait,
              Claim& c, std::string& failure) {
    // A thread that has given up already starts no reader for it.
    if (wait.abandoned()) {
        failure = "the read was given up";
        return Claimed::abandoned;
    }
    Pool& p = pool();
    const bool nested = t_pumping;
    std::vector<std::unique_ptr<Slot>> gone;
    std::unique_lock<std::mutex> lock(p.mutex);
    Slot* fresh = nullptr;
    for (;;) {
        p.let_go_of_inherited();
        if (p.closing) {
            lock.unlock();
            gone.clear();
            failure = "the program is ending";
            return Claimed::failed;
        }
        p.drop_ended_idle(gone);
        p.library_wanted = p.library_wanted || library;
        p.retire_without_library(gone);
        // What the readers keep between requests (at most the cache bound)
        // and the reads under way stay within the image memory setting.
        const std::uint64_t kept = static_cast<std::uint64_t>(p.cache() * (1u << 20));
        const bool fits =
            nested || p.in_flight == 0 || p.memory == 0 || p.in_flight + weight + kept <= p.memory;
        if (fits) {
            if (Slot* idle = p.take_idle(path, library)) {
                p.fill(c, idle, path, weight);
                break;
            }
            if (nested || static_cast<int>(p.slots.size()) < p.cap()) {
                p.slots.push_back(std::make_unique<Slot>());
                fresh = p.slots.back().get();
                fresh->use.lock();
                fresh->starting = true;
                p.fill(c, fresh, path, weight);
                break;
            }
        }
        if (!gone.empty()) {
            // Stopped before this thread waits (or pumps): the exit may be
            // waiting for them.
            lock.unlock();
            gone.clear();
            lock.lock();
            continue;
        }
        if (wait.slices()) {
            if (p.freed.wait_for(lock, k_pump_slice) == std::cv_status::timeout) {
                lock.unlock();
                if (wait.pumps()) {
                    wait.pump();
                }
                const bool abandoned = wait.abandoned();
                lock.lock();
                if (abandoned) {
                    lock.unlock();
                    gone.clear();
                    failure = "the read was given up";
                    return Claimed::abandoned;
                }
            }
        } else {
            p.freed.wait(lock);
        }
    }
    c.between = wait.between();
    if (fresh == nullptr) {
        lock.unlock();
        gone.clear();
        return Claimed::ok;
    }
    const std::string program = reader_path(p.trial);
    const std::string fault = p.trial ? p.fault : std::string();
    const bool with_library = p.library_wanted;
    Template* model = p.model;
    lock.unlock();
    gone.clear();
    static const bool stops_at_exit = std::atexit(stop_at_exit) == 0;
    (void)stops_at_exit;
    ImageReaderChild::Start started = ImageReaderChild::Start::failed;
    bool has_library = false;
    if (program.empty()) {
        failure = "the image library's reader cannot be found";
    } else {
        started = start_reader(*model, fresh->child, program, fault, with_library, nested,
                               c.between, has_library, failure);
    }
    lock.lock();
    fresh->library = has_library;
    fresh->starting = false;
    p.freed.notify_all();
    if (started == ImageReaderChild::Start::started && p.closing) {
        // Started as the program exits: stopped with its slot.
        started = ImageReaderChild::Start::failed;
        failure = "the program is ending";
    }
    if (started != ImageReaderChild::Start::started) {
        p.in_flight -= c.weight;
        std::unique_ptr<Slot> failed = p.remove(fresh);
        lock.unlock();
        switch (started) {
            case ImageReaderChild::Start::ended:
                return Claimed::gone;
            case ImageReaderChild::Start::abandoned:
                return Claimed::abandoned;
            default:
                return Claimed::failed;
        }
    }
    fresh->pid = fresh->child.inq_process_id();
    fresh->handle = fresh->child.duplicate_handle();
    ++p.starts;
    return Claimed::ok;
}

// Gives the reader back: idle again, or ended when it is gone, was retired
// or runs beyond the cap. after_request runs under the pool's lock.
template <typename Then>
void release(Claim& c, const std::string& path, Then after_request) {
    Pool& p = pool();
    std::unique_ptr<Slot> gone;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.in_flight -= c.weight;
        p.keep_text(path, c.last_line);
        after_request(p);
        if (p.owner != ::getpid()) {
            // Forked during the request: this copy keeps nothing of it.
            c.slot->child.let_go();
            c.slot->use.unlock();
        } else if (!c.slot->child.is_running() || c.slot->retire ||
                   static_cast<int>(p.slots.size()) > p.cap() ||
                   (p.library_wanted && !c.slot->library)) {
            gone = p.remove(c.slot);
        } else {
            c.slot->use.unlock();
            p.freed.notify_all();
        }
    }
    c.slot = nullptr;
}

// How one step on a reader went.
enum class Step {
    done,
    // The file's own failure: the reader answered that it cannot read it;
    // the message says why.
    failed,
    // The reader was lost under the request: it ended, answered nonsense or
    // did not answer within the limit; it was stopped. Nothing is known of
    // the file yet: a kill from outside costs this, as a decoder's fault.
    lost,
    gone,       // the reader had ended before it took the request
    abandoned,  // the thread gave the request up; the reader was stopped
    // The request needs the image library, which the reader does not have:
    // it goes to one that has it.
    needs_library,
    // This program could not take the pixels (no memory to map them): the
    // message says why; the file is not at fault.
    failed_here,
};

std::string given_up(const std::string& path) {
    return "Could not read '" + path + "': the read was given up";
}

Step step_of(ImageReaderChild::Outcome outcome, Claim& c, const std::string& path,
             std::string& message) {
    switch (outcome) {
        case ImageReaderChild::Outcome::answered:
            return Step::done;
        case ImageReaderChild::Outcome::not_taken:
            return Step::gone;
        case ImageReaderChild::Outcome::abandoned:
            message = given_up(path);
            return Step::abandoned;
        case ImageReaderChild::Outcome::ended:
        case ImageReaderChild::Outcome::timed_out:
            break;
    }
    c.last_line = c.slot->child.inq_last_line();
    message = stopped(path);
    return Step::lost;
}

// Tells the reader the invalidations queued for it. They name no file to
// decode, so a reader that ends on one counts as gone.
Step send_invalidations(Claim& c) {
    std::vector<ImageReaderMessage> requests;
    if (c.to_invalidate_all) {
        requests.emplace_back().put_u8(ImageReaderMessage::invalidate_all);
    }
    for (const std::string& path : c.to_invalidate) {
        ImageReaderMessage& request = requests.emplace_back();
        request.put_u8(ImageReaderMessage::invalidate);
        request.put_string(path);
    }
    for (const ImageReaderMessage& request : requests) {
        ImageReaderMessage answer;
        const ImageReaderChild::Outcome outcome =
            c.slot->child.exchange(request, answer, seconds(c.open_seconds), c.between);
        if (outcome != ImageReaderChild::Outcome::answered) {
            c.slot->child.stop();
            return outcome == ImageReaderChild::Outcome::abandoned ? Step::abandoned : Step::gone;
        }
    }
    c.to_invalidate.clear();
    c.to_invalidate_all = false;
    return Step::done;
}

Step open_on(Claim& c, const std::string& path, const Opened& how, ImageFileInfo& info,
             std::string& message) {
    ImageReaderMessage request;
    request.put_u8(ImageReaderMessage::open_image);
    request.put_string(path);
    request.put_string(how.format);
    request.put_u64(how.budget);
    request.put_u64(c.memory_limit);
    request.put_f64(c.cache_mb);
    ImageReaderMessage answer;
    const Step step =
        step_of(c.slot->child.exchange(request, answer, seconds(c.open_seconds), c.between), c,
                path, message);
    if (step != Step::done) {
        return step;
    }
    std::uint8_t result = 0;
    ImageFileInfo told;
    if (!answer.get_u8(result) || !answer.get_string(message) || !answer.get_info(told)) {
        c.slot->child.stop();
        message = stopped(path);
        return Step::lost;
    }
    if (result == ImageReaderMessage::needs_library) {
        return Step::needs_library;
    }
    if (result != ImageReaderMessage::done) {
        return Step::failed;
    }
    info = std::move(told);
    c.has_path = true;
    return Step::done;
}

struct ReadRequest {
    const std::string& path;
    const Opened& how;
    int level, x0, y0, x1, y1, spp, bits;
    void* dest;
    std::size_t dest_row_bytes;
    // Given up when the reader shows no progress for this long.
    Clock::duration quiet;
};

// Reads the rows of r in bands, each through the reader's shared memory:
// the program never maps more than one band of a large image beside the
// pixels it reads them into. reopen_failed tells a failure to open the
// file again in this reader.
Step read_on(Claim& c, const ReadRequest& r, bool& reopen_failed, std::string& message) {
    const std::size_t row = static_cast<std::size_t>(r.x1 - r.x0) * r.spp * (r.bits / 8);
    const int band_rows = static_cast<int>(
        std::clamp<std::size_t>(ImageReaderMessage::k_band_bytes / std::max<std::size_t>(row, 1), 1,
                                static_cast<std::size_t>(r.y1 - r.y0)));
    auto reopen = [&] {
        ImageFileInfo info;
        const Step step = open_on(c, r.path, r.how, info, message);
        reopen_failed = step == Step::failed;
        return step;
    };
    bool reopened = false;
    if (!c.has_path) {
        reopened = true;
        const Step step = reopen();
        if (step != Step::done) {
            return step;
        }
    }
    for (int y = r.y0; y < r.y1;) {
        const int rows = std::min(band_rows, r.y1 - y);
        ImageReaderMessage request;
        request.put_u8(ImageReaderMessage::read_pixels);
        request.put_string(r.path);
        for (int v : {r.level, r.x0, y, r.x1, y + rows, r.spp, r.bits}) {
            request.put_i32(v);
        }
        request.put_u64(c.memory_limit);
        request.put_f64(c.cache_mb);
        ImageReaderMessage answer;
        auto* to = static_cast<std::uint8_t*>(r.dest) +
                   static_cast<std::size_t>(y - r.y0) * r.dest_row_bytes;
        // While the reader decodes, the rows it will fill are made present
        // here: their first writes, in the copy below, would each fault.
        const auto make_present = [&] {
            LargePages::populate(to, static_cast<std::size_t>(rows - 1) * r.dest_row_bytes + row);
        };
        const Step step = step_of(
            c.slot->child.exchange(request, answer, r.quiet, c.between, make_present), c, r.path,
            message);
        if (step != Step::done) {
            return step;
        }
        std::uint8_t result = 0;
        std::uint64_t size = 0;
        if (!answer.get_u8(result) || !answer.get_string(message) || !answer.get_u64(size) ||
            (result == ImageReaderMessage::done && size < row * rows)) {
            c.slot->child.stop();
            message = stopped(r.path);
            return Step::lost;
        }
        if (result == ImageReaderMessage::not_open) {
            // This reader no longer holds the file (its cache let it go, or
            // it was told to forget it): it opens it again, once.
            if (reopened) {
                message = "Could not read '" + r.path + "': it was not opened";
                return Step::failed;
            }
            reopened = true;
            const Step again = reopen();
            if (again != Step::done) {
                return again;
            }
            continue;
        }
        if (result == ImageReaderMessage::needs_library) {
            return Step::needs_library;
        }
        if (result != ImageReaderMessage::done) {
            return Step::failed;
        }
        std::string failure;
        const std::uint8_t* from = c.slot->child.pixels(size, failure);
        if (from == nullptr) {
            // A reader whose memory does not hold what it claims was
            // stopped: it lied. Otherwise this program has no room.
            if (!c.slot->child.is_running()) {
                message = stopped(r.path);
                return Step::lost;
            }
            message = "Could not read '" + r.path + "': " + failure;
            return Step::failed_here;
        }
        for (int i = 0; i < rows; ++i) {
            std::memcpy(to + i * r.dest_row_bytes, from + i * row, row);
        }
        y += rows;
    }
    return Step::done;
}

std::string ended_before(const std::string& path) {
    return "Could not read '" + path + "': the image library's reader ended before it read it";
}

// Whether the calling thread's last request failed for a reason that is not
// its file's own.
thread_local bool t_last_passing = false;

// The tries of one request. A reader lost under it (ended, stopped at its
// limit, answering nonsense) is replaced once: the file is blamed only when
// a second reader is lost on it, as a decoder's fault repeats where a kill
// from outside or the memory killer does not. A reader found ended before
// it took the request (killed while idle, or as it started) costs nothing
// and is replaced, up to twice. A request that a reader without the image
// library answered needs_library goes again, once, to a reader that has it.
// At the end, the thread's record of what its request met is set.
class Tries {
  public:
    Tries(const std::string& path, bool& library) : m_path(path), m_library(library) {
        t_last_abandoned = false;
        t_last_passing = false;
    }

    // After a claim that did not hand over a reader (failure says why, in
    // the words of a verbose account: the reader's path and the system's
    // reason): whether the request goes again; otherwise it has failed with
    // message, in the user's words, and failure is kept for
    // inq_reader_detail.
    bool again_after(Claimed claimed, const std::string& failure, std::string& message) {
        if (claimed == Claimed::gone && ++m_gone <= k_most_gone) {
            return true;
        }
        switch (claimed) {
            case Claimed::abandoned:
                message = given_up(m_path);
                break;
            case Claimed::gone:
                message = "Could not read '" + m_path +
                          "': the image library's reader stopped as it started";
                break;
            default:
                message = "Could not read '" + m_path +
                          "': the image library's reader could not be started";
                break;
        }
        if (claimed != Claimed::abandoned) {
            Pool& p = pool();
            std::lock_guard<std::mutex> lock(p.mutex);
            p.keep_detail(m_path, failure);
        }
        end(claimed == Claimed::abandoned ? Step::abandoned : Step::failed_here);
        return false;
    }
    // After a step on a reader: whether the request goes again; otherwise
    // it has ended as step, with message.
    bool again_after(Step step, std::string& message) {
        switch (step) {
            case Step::gone:
                if (++m_gone <= k_most_gone) {
                    return true;
                }
                message = ended_before(m_path);
                break;
            case Step::lost:
                if (++m_lost < 2) {
                    return true;
                }
                // Lost twice: the file's own.
                end(Step::failed);
                return false;
            case Step::needs_library:
                if (!m_library) {
                    m_library = true;
                    return true;
                }
                // A reader that has the library answering so is no reader
                // of this build.
                message = stopped(m_path);
                break;
            default:
                break;
        }
        end(step);
        return false;
    }

  private:
    static constexpr int k_most_gone = 2;

    static void end(Step step) {
        t_last_abandoned = step == Step::abandoned;
        t_last_passing = step != Step::done && step != Step::failed;
    }

    const std::string& m_path;
    bool& m_library;
    int m_lost = 0;
    int m_gone = 0;
};

}  // namespace

bool ImageReaderProcess::open_image(const std::string& path, const std::string& format,
                                    std::uint64_t budget, std::uint64_t memory, ImageFileInfo& info,
                                    std::string& message) {
    Pool& p = pool();
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.memory = memory;
    }
    PumpedWait wait;
    Opened how{format, budget, 0, format != "png" && format != "openexr"};
    Tries tries(path, how.library);
    for (;;) {
        Claim c;
        std::string failure;
        const Claimed claimed = claim(path, 0, how.library, wait, c, failure);
        if (claimed != Claimed::ok) {
            if (tries.again_after(claimed, failure, message)) {
                continue;
            }
            return false;
        }
        Step step = send_invalidations(c);
        if (step == Step::done) {
            step = open_on(c, path, how, info, message);
        } else if (step == Step::abandoned) {
            message = given_up(path);
        }
        release(c, path, [&](Pool& pool) {
            if (step == Step::done) {
                how.bytes = static_cast<std::uint64_t>(std::max(info.width, 0)) *
                            static_cast<std::uint64_t>(std::max(info.height, 0)) *
                            static_cast<std::uint64_t>(std::max(info.samples_per_pixel, 0)) *
                            static_cast<std::uint64_t>(std::max(2, info.file_bits_per_sample / 8));
                pool.opened[path] = how;
            } else if (step == Step::failed) {
                // Only the file's own failure forgets what it was opened
                // as: another thread that opened it before may be about to
                // read it.
                pool.opened.erase(path);
            }
        });
        if (!tries.again_after(step, message)) {
            return step == Step::done;
        }
    }
}

bool ImageReaderProcess::read_pixels(const std::string& path, int level, int x0, int y0, int x1,
                                     int y1, int spp, int bits, void* dest,
                                     std::size_t dest_row_bytes, std::string& message) {
    t_last_abandoned = false;
    t_last_passing = false;
    Pool& p = pool();
    Opened how;
    double read_seconds = 0;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.let_go_of_inherited();
        const auto known = p.opened.find(path);
        if (known == p.opened.end()) {
            message = "Could not read '" + path + "': it was not opened";
            return false;
        }
        how = known->second;
        read_seconds = p.read_seconds;
    }
    if (x1 <= x0 || y1 <= y0) {
        return true;
    }
    PumpedWait wait;
    Tries tries(path, how.library);
    for (;;) {
        Claim c;
        std::string failure;
        const Claimed claimed = claim(path, how.bytes, how.library, wait, c, failure);
        if (claimed != Claimed::ok) {
            if (tries.again_after(claimed, failure, message)) {
                continue;
            }
            return false;
        }
        const ReadRequest r{path,
                            how,
                            level,
                            x0,
                            y0,
                            x1,
                            y1,
                            spp,
                            bits,
                            dest,
                            dest_row_bytes,
                            seconds(read_seconds)};
        bool reopen_failed = false;
        Step step = send_invalidations(c);
        if (step == Step::done) {
            step = read_on(c, r, reopen_failed, message);
            c.slot->child.release_pixels();
        } else if (step == Step::abandoned) {
            message = given_up(path);
        }
        release(c, path, [&](Pool& pool) {
            if (reopen_failed) {
                pool.opened.erase(path);
            } else if (step == Step::needs_library) {
                const auto known = pool.opened.find(path);
                if (known != pool.opened.end()) {
                    known->second.library = true;
                }
            }
        });
        if (!tries.again_after(step, message)) {
            return step == Step::done;
        }
    }
}

void ImageReaderProcess::invalidate(const std::string& path) {
    // Never waits for a reader: one that was asked to open the file is told
    // before its next request.
    // What the file was opened as stays known: another thread may be
    // between its open and its read, which then opens it again in its
    // reader rather than fail as never opened.
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.let_go_of_inherited();
    for (std::unique_ptr<Slot>& s : p.slots) {
        if (s->sent.erase(path) != 0) {
            s->to_invalidate.push_back(path);
        }
    }
}

void ImageReaderProcess::invalidate_all() {
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.let_go_of_inherited();
    for (std::unique_ptr<Slot>& s : p.slots) {
        s->sent.clear();
        s->to_invalidate.clear();
        s->to_invalidate_all = true;
    }
}

void ImageReaderProcess::set_cache_megabytes(double mb) {
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.cache_mb = std::max(k_least_cache_mb, mb);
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

void ImageReaderProcess::set_thread_abandon_check(std::function<bool()> check) {
    t_abandon_check = std::move(check);
}

bool ImageReaderProcess::inq_last_abandoned() {
    return t_last_abandoned;
}

bool ImageReaderProcess::inq_last_failure_passing() {
    return t_last_passing;
}

void ImageReaderProcess::set_time_limits(double open_seconds, double read_seconds) {
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.open_seconds = open_seconds > 0 ? open_seconds : k_open_seconds;
    p.read_seconds = read_seconds > 0 ? read_seconds : k_read_seconds;
}

void ImageReaderProcess::use_trial_reader_for_tests(const std::string& fault) {
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.trial = !fault.empty();
    p.fault = fault;
    // A template of the other build or fault is replaced at the next start.
}

void ImageReaderProcess::stop_all_for_tests() {
    Pool& p = pool();
    std::vector<std::unique_ptr<Slot>> gone;
    Template* model = nullptr;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.let_go_of_inherited();
        for (std::size_t i = 0; i < p.slots.size();) {
            Slot* s = p.slots[i].get();
            if (s->use.try_lock()) {
                gone.push_back(p.remove(s));
            } else {
                s->retire = true;
                ++i;
            }
        }
        p.library_wanted = false;
        model = p.model;
    }
    // Their processes are stopped as gone goes, before the answer: a test
    // then finds none running. The template too (not under the pool's
    // lock, which a thread making a reader from it may ask for): what is
    // started next is started anew.
    gone.clear();
    std::lock_guard<std::timed_mutex> hold(model->use);
    model->child.stop();
    forget_template(*model);
}

int ImageReaderProcess::inq_running() {
    Pool& p = pool();
    std::vector<std::unique_ptr<Slot>> gone;
    std::lock_guard<std::mutex> lock(p.mutex);
    p.let_go_of_inherited();
    p.drop_ended_idle(gone);
    return static_cast<int>(p.slots.size());
}

std::vector<int> ImageReaderProcess::inq_process_ids() {
    Pool& p = pool();
    std::vector<std::unique_ptr<Slot>> gone;
    std::lock_guard<std::mutex> lock(p.mutex);
    p.let_go_of_inherited();
    p.drop_ended_idle(gone);
    std::vector<int> ids;
    for (const std::unique_ptr<Slot>& s : p.slots) {
        if (s->pid != 0) {
            ids.push_back(static_cast<int>(s->pid));
        }
    }
    return ids;
}

int ImageReaderProcess::inq_template_process_id() {
    Pool& p = pool();
    Template* model = nullptr;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.let_go_of_inherited();
        model = p.model;
    }
    std::lock_guard<std::timed_mutex> hold(model->use);
    if (model->child.has_ended()) {
        forget_template(*model);
        return 0;
    }
    return static_cast<int>(model->child.inq_process_id());
}

bool ImageReaderProcess::inq_uses_template() {
    return k_use_template;
}

int ImageReaderProcess::inq_starts() {
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.let_go_of_inherited();
    return p.starts;
}

std::string ImageReaderProcess::inq_library_text(const std::string& path) {
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    return Pool::last(p.texts, path);
}

std::string ImageReaderProcess::inq_reader_detail(const std::string& path) {
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    return Pool::last(p.details, path);
}
