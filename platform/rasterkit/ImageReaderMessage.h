#pragma once
// ImageReaderMessage: one message between rasterkit and the process it
// reads image files in through the image library (ImageReaderProcess), and
// the words both sides use. A message travels as one frame over a stream
// socket: its length as 4 bytes, then its bytes. Taking values out of a
// message is bounds-checked: a message that does not hold what is asked of
// it answers false and is never read past its end, so a reader process
// that sends nonsense costs the read, not the program.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ImageFileInfo;

class ImageReaderMessage {
  public:
    // Changed whenever a message changes, so a reader process from another
    // build is told apart.
    static constexpr std::uint32_t k_protocol = 5;
    // The largest frame either side takes (an embedded colour profile is
    // the largest thing a message holds).
    static constexpr std::uint32_t k_max_bytes = 64u << 20;
    // The most pixel bytes the program asks of one read request: larger
    // reads go in bands of rows, so that neither side maps more shared
    // memory than this beside the pixels themselves.
    static constexpr std::size_t k_band_bytes = 64u << 20;

    // What the program asks the reader process (the first byte of a request).
    enum Request : std::uint8_t { open_image = 1, read_pixels, invalidate, invalidate_all };
    // How the reader process answers (the first byte of an answer). A read
    // of a file the reader process has not opened (or has let go of) is
    // answered not_open: the program opens it there again and asks once
    // more. loading, alone in a message, comes before the answer to a
    // request for which the reader first loads the image library: the
    // program then waits for the answer as long as for a reader to start.
    // needs_library answers a request that needs the image library in a
    // reader that is not to load it (a copy of the template made before the
    // template loaded it): the program sends it to a reader that has it.
    // progress, alone in a message, comes (any number of times) before the
    // answer to a request that is being decoded: the reader's decoders have
    // gone on since it last said so.
    enum Answer : std::uint8_t { done = 0, failed, not_open, loading, needs_library, progress };

    void put_u8(std::uint8_t v) { m_bytes.push_back(v); }
    void put_i32(std::int32_t v) { put_u64(static_cast<std::uint32_t>(v), 4); }
    void put_u64(std::uint64_t v, int bytes = 8);
    void put_f64(double v);
    void put_string(const std::string& s);
    void put_info(const ImageFileInfo& info);

    // Each takes the next value out; false, leaving v alone, when the
    // message does not hold one.
    bool get_u8(std::uint8_t& v);
    bool get_i32(std::int32_t& v);
    bool get_u64(std::uint64_t& v, int bytes = 8);
    bool get_f64(double& v);
    bool get_string(std::string& s);
    bool get_info(ImageFileInfo& info);
    // Whether the message is the one byte v and nothing else.
    bool is_only(std::uint8_t v) const { return m_bytes.size() == 1 && m_bytes[0] == v; }

    // Sends the message as one frame; false when the other side is gone.
    // Never raises SIGPIPE.
    bool send(int fd) const;

    // Replaces the message by the next frame from fd, waiting until
    // deadline (for ever without one). closed: the other side is gone or
    // sent a frame no message can be; not_taken: the other side ended
    // without reading all that was last sent to it (so it never began on
    // it).
    enum class Received { ok, closed, timed_out, not_taken };
    Received receive(int fd, std::optional<std::chrono::steady_clock::time_point> deadline);
    // As above, but calls wait whenever more bytes are needed: it answers
    // true once fd may be read (or has closed), false to give up, which
    // answers timed_out. So a caller can do other work while it waits.
    using Wait = std::function<bool()>;
    Received receive(int fd, const Wait& wait);

    // The three descriptors a template is sent to make a reader on
    // (channel, pixel memory, output), tagged with the protocol and whether
    // the template is to load the image library first, over the socket fd.
    // send_descriptors: false when the other side is gone;
    // receive_descriptors (which waits): false when it is gone or sent
    // anything else. Received descriptors are closed on exec.
    static bool send_descriptors(int fd, const int descriptors[3], bool with_library);
    static bool receive_descriptors(int fd, int descriptors[3], bool& with_library);

  private:
    bool take(void* dest, std::size_t n);

    std::vector<std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};
