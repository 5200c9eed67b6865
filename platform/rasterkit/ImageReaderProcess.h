#pragma once
// ImageReaderProcess: the processes a program reads image files in through
// the image library (readers), and the program's side of talking to them.
//
// The library's decoders are outside code: on a damaged file one may
// assert, fault, stall or take memory without end, and none of that can be
// caught in the process it happens in. So every read through the library
// (ImageFileAccess::open_image and read_pixels of files TiffFiles does not
// read) is done by a reader, lib/celvan/imageio/imagereader beside the
// folder holding librasterkit.so, in the build and in an install. Readers
// are started (with an argument list, never a shell) as requests need them
// and kept for the program's life. When the program exits, every reader and
// their template, busy or not, is stopped and reaped before it ends (none
// outlives it, none is left a zombie); a program killed takes them with it
// (each watches its end of the channel between them). Pixels come back through memory shared with
// it, not through the channel; what it prints (the library's own text) comes back through a pipe,
// never to the user's terminal.
//
// A small pool: a request goes to an idle reader (one that opened its file
// before, first); when every running one is busy, a new one is started, up
// to four, no more than the CPUs the program may run on. A file opened in
// one reader is opened in another as that one needs it. Programs that read
// only the TIFFs TiffFiles reads start none; one that reads one PNG starts
// one.
//
// Loading the library (hundreds of shared objects) takes far longer than
// most reads. PNG and OpenEXR files, the most common of these, a reader
// decodes without it, as the library would (PngDirectReader,
// ExrDirectReader). And the first start runs the reader as a template,
// which then only makes readers, each a copy of itself made in a moment.
// Once a request needs the library (a file of another format, a file a
// reader hands on), the template loads it
// (once) before it makes the next reader, so that readers made from then
// on have it and share its one load; such requests go only to them, and
// readers made before, which never load it themselves, are ended once
// idle. Readers and template are the program's children alike; a reader
// outlives its template, and a template that ended (killed from outside) is
// reaped at once and replaced at the next start. Where no template can be had, a reader is started
// on its own, and loads the library itself when a request first needs it.
//
// Memory: the readers together hold no more pixels than the image memory
// setting "ImageCacheMB" (at most 4 GB): what they keep between requests
// (the library's cache bound, set_cache_megabytes, a quarter of the setting
// unless set, shared out among the readers running) and the reads under
// way, each counted as holding its image decoded (level 0 at 16 bits a
// sample, or at its file's samples where wider). While these would pass
// the setting, a further read waits for one of them to end (a read alone
// always goes). Pixels come back in bands of at most
// ImageReaderMessage::k_band_bytes, so the program maps no more than one
// band per reader beside the pixels it reads, and only while the read
// lasts. Each reader's memory is limited to what its request counts as
// holding, its share of the cache and what the library itself takes (320 MB
// and 16 MB for each of the machine's processors, for the decoding threads
// the library starts one a processor): the readers as a whole take at most
// the setting and that much each.
//
// Time: a reader tells the program, as it decodes, that its request makes
// progress (its decoders count rows, runs of rows and tiles; inside the
// image library, for two minutes at most, the processor time it takes). A
// request that shows none for 10 seconds is given up (see set_time_limits):
// a stalled decoder, or a reader stopped, costs 10 seconds, while a long
// decode goes on as long as it takes. A reader that loads the library for a
// request is given the time of a start for it; a reader not ready 60
// seconds after it was started, however busy the machine, is given up with
// the request waiting for it. A reader lost in the middle of a request (ended by a
// signal, an assertion or memory refused, or stopped at the time limit) is
// replaced, and the request goes once more to another reader: a kill from
// outside or the memory killer costs no read. Only when a second reader is
// lost on it (a decoder's fault repeats) does the request fail with "Could
// not read '<path>': the image library stopped while decoding it", the
// library's last line kept (inq_library_text). A reader found ended before
// it took a request (one killed while idle), or stopped while idle, costs
// nothing: it is reaped and the request goes to another. Nothing a reader
// does ends the program.
//
// Locks: the pool's bookkeeping is under a lock of its own, held only for
// moments; a reader is used by one thread at a time, which holds that
// reader's lock for its request. So a read never waits for another
// thread's read unless every reader is busy, and invalidate never waits
// for a reader. Every call here is thread-safe. A copy of the program made
// by fork starts readers of its own.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ImageFileInfo;

class ImageReaderProcess {
  public:
    // As ImageFileAccess::open_image, for a file whose first bytes announce
    // format and whose header ImageHeaderCheck has passed; budget is the
    // most bytes level 0 may take decoded as 16-bit samples, memory the
    // image memory setting's bytes. Fails, with a message, also when no
    // reader can be started.
    static bool open_image(const std::string& path, const std::string& format, std::uint64_t budget,
                           std::uint64_t memory, ImageFileInfo& info, std::string& message);
    // As ImageFileAccess::read_pixels, for a file open_image opened.
    static bool read_pixels(const std::string& path, int level, int x0, int y0, int x1, int y1,
                            int spp, int bits, void* dest, std::size_t dest_row_bytes,
                            std::string& message);
    // As ImageFileAccess::invalidate and invalidate_all. They never wait:
    // a reader that was asked to open the file is told before its next
    // request; nothing is started for them.
    static void invalidate(const std::string& path);
    static void invalidate_all();
    // Bounds the library's cache (megabytes, shared by the readers), from
    // each reader's next request on.
    static void set_cache_megabytes(double mb);

    // What a program with windows does while a request made on its
    // user-interface thread waits for a reader: waiting(seconds waited so
    // far) is called on that thread about every 20 ms while the reader
    // works, so windows repaint and, past half a second, show the busy
    // pointer; it must never run the user's commands. ended() is called
    // once when such a wait is over (only if waiting was called). The
    // thread that calls set_wait_pump is the one that pumps; other threads
    // just wait. Requests made from inside waiting() never pump again, and
    // never wait for a reader an outer request of the same thread holds.
    // Empty functions remove the pump.
    struct WaitPump {
        std::function<void(double waited_seconds)> waiting;
        std::function<void()> ended;
    };
    static void set_wait_pump(WaitPump pump);

    // Lets the calling thread give up its own requests: while one of its
    // requests waits (for a reader to be free, to start or to answer),
    // check is called on it about every 20 ms; once it answers true the
    // request ends within that slice, the reader that had it is stopped (a
    // new one is started on demand: what a reader holds of a request half
    // done cannot be trusted) and the call fails with "Could not read
    // '<path>': the read was given up". inq_last_abandoned then answers
    // true. Such a failure says nothing about the file: callers that
    // remember failures must not remember it. For threads whose work can be
    // aborted, such as render workers; an empty function removes it. The
    // check must be cheap and must not make requests itself.
    static void set_thread_abandon_check(std::function<bool()> check);
    // Whether the calling thread's last open_image or read_pixels was given
    // up by its abandon check.
    static bool inq_last_abandoned();
    // Whether the calling thread's last open_image or read_pixels failed
    // for a reason that is not its file's own, so that the next request may
    // well read it: given up by its thread, no reader could be started or
    // kept for it, this program had no memory for its pixels. A file is
    // blamed only when the reader answers that it cannot read it, or when a
    // second reader is lost on it (see Time). Callers that remember a
    // file's failure keep such a one no longer than the request it failed.
    static bool inq_last_failure_passing();

    // The time limits: an open whose reader shows no progress for
    // open_seconds is given up, and so is a pixel read after read_seconds
    // (both 10 by default). A value <= 0 restores the default. For tests,
    // which give a stalled reader short limits.
    static void set_time_limits(double open_seconds, double read_seconds);

    // Tests only: readers started from now on are the test build of the
    // reader (lib/celvan/imageio/imagereader_trial, a second target that
    // is never installed), which acts out fault: "stall" never answers a
    // request for a file (opens and reads), "stallread" answers opens but
    // never a pixel read, "slowread" works on each pixel read, making
    // progress as decoders do, until a file named as the image with ".go"
    // added is there, "quit" ends as it starts (a template too),
    // "hoard" answers an open by taking memory until refused, "slowload"
    // takes two seconds more to load the library, "nocopy" run as a
    // template answers that it cannot copy itself, "orphan" run as a
    // template ends as soon as it has made a reader, "orphanquit" likewise,
    // the reader it made ending before its hello. "" goes back to the
    // shipped reader.
    // Running readers are not changed: call stop_all_for_tests
    // (or start from a fresh process) to make it take effect at once.
    static void use_trial_reader_for_tests(const std::string& fault);
    // Tests only: ends every running reader (as at exit), and forgets that
    // files of other formats than PNG and OpenEXR were asked for.
    static void stop_all_for_tests();
    // How many readers run now (0 when none).
    static int inq_running();
    // Their process ids.
    static std::vector<int> inq_process_ids();
    // The template readers are made from (see above), 0 when none runs.
    // It is the program's child, as the readers are.
    static int inq_template_process_id();
    // Whether this build makes readers from a template at all: builds with
    // sanitizers start every reader on its own.
    static bool inq_uses_template();
    // How many readers this program has started (a copy made by fork
    // counts its own).
    static int inq_starts();
    // The last line the library printed when a reader stopped while
    // decoding path (the last time it did); empty when it printed none or
    // never stopped on it. For a verbose account: the message of the
    // failure stays the program's own.
    static std::string inq_library_text(const std::string& path);
    // What the program knows of the last reader that could not be started
    // for a request on path, beyond its message (which says only that it
    // could not be started, or stopped as it started), for a verbose
    // account: the reader by its path and the system's reason, as
    // "the image library's reader <path>/imagereader cannot be started (No
    // such file or directory)". Empty when no reader failed so for path.
    static std::string inq_reader_detail(const std::string& path);
};
