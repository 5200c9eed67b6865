#pragma once
// ImageReaderProcess: the process a program reads image files in through
// the image library, and the program's side of talking to it.
//
// The library's decoders are outside code: on a damaged file one may
// assert, fault, stall or take memory without end, and none of that can be
// caught in the process it happens in. So every read through the library
// (ImageFileAccess::open_image and read_pixels of files TiffFiles does not
// read) is done by a process of its own, lib/celvan/imageio/imagereader
// beside the folder holding librasterkit.so, in the build and in an
// install. It is started (with an argument list, never a shell) on the
// first file that needs it and kept for the program's life; it ends when
// the program does, also when the program is killed (it watches its end of
// the channel between them). Pixels come back through memory shared with
// it, not through the channel.
//
// It may take the memory of the image memory setting "ImageCacheMB" (at
// most 4 GB), of the library's cache and 1 GB more for the library itself;
// an open is given up after 10 seconds, a read after 60 seconds and a
// second more per million pixels. When it ends in the middle of a request
// (a signal, an assertion, memory refused) or is stopped at the time limit,
// the request fails with "Could not read '<path>': the image library
// stopped while decoding it"; the next request starts a new one, in which
// files opened in the old one are opened again as they are needed. It
// never ends the program. Requests are served one at a time; every call
// here is thread-safe. A copy of the program made by fork starts a process
// of its own.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct ImageFileInfo;

class ImageReaderProcess {
  public:
    // As ImageFileAccess::open_image, for a file whose first bytes announce
    // format and whose header ImageHeaderCheck has passed; budget is the
    // most bytes level 0 may take decoded as 16-bit samples, memory the
    // image memory setting's bytes. Fails, with a message, also when the
    // process cannot be started.
    static bool open_image(const std::string& path, const std::string& format, std::uint64_t budget,
                           std::uint64_t memory, ImageFileInfo& info, std::string& message);
    // As ImageFileAccess::read_pixels, for a file open_image opened.
    static bool read_pixels(const std::string& path, int level, int x0, int y0, int x1, int y1,
                            int spp, int bits, void* dest, std::size_t dest_row_bytes,
                            std::string& message);
    // As ImageFileAccess::invalidate and invalidate_all; nothing is started
    // for them.
    static void invalidate(const std::string& path);
    static void invalidate_all();
    // Bounds the library's cache in the process (megabytes), from the next
    // request on.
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

    // The time limits: an open the reader does not answer in open_seconds
    // is given up (default 10); a pixel read may take read_seconds plus one
    // second per million pixels (default 60). A value <= 0 restores the
    // default. For tests, which give a stalled reader short limits.
    static void set_time_limits(double open_seconds, double read_seconds);

    // Tests only: readers started from now on are the test build of the
    // reader (lib/celvan/imageio/imagereader_trial, a second target that
    // is never installed), which acts out fault: "stall" never answers a
    // request for a file (opens and reads), "hoard" answers an open by
    // taking memory until refused. "" goes back to the shipped reader.
    // Running readers are not changed: call stop_all_for_tests
    // (or start from a fresh process) to make it take effect at once.
    static void use_trial_reader_for_tests(const std::string& fault);
    // Tests only: ends every running reader (as at exit).
    static void stop_all_for_tests();
    // How many readers run now (0 when none).
    static int inq_running();

    // The running process's id, 0 when none runs (none was needed yet, or
    // the last one stopped).
    static int inq_process_id();
    // How many processes this program has started.
    static int inq_starts();
};
