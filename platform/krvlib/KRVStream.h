#pragma once
// KRVStream: what every object stream shares: a name for messages, an error
// state that sticks once set, and closing.

#include <string>

// The system version written into every stream header by this build. Stream
// readers compare KRVIStream::inq_version() with the version that introduced
// a field; this number is above every such threshold.
constexpr int krv_system_version = 150;

// Error states. 0 is no error; once a stream has failed it keeps its first
// error and every later read yields zeros and null objects.
enum KRVStreamError {
    krv_stream_ok = 0,
    krv_stream_open_failed = 1,
    krv_stream_bad_header = 2,
    krv_stream_too_new = 3,
    krv_stream_truncated = 4,
    krv_stream_corrupt = 5,
    krv_stream_unknown_class = 6,
    krv_stream_wrong_class = 7,
    krv_stream_write_failed = 8,
    krv_stream_too_deep = 9,
};

class KRVStream {
  public:
    KRVStream() = default;
    KRVStream(const KRVStream&) = delete;
    KRVStream& operator=(const KRVStream&) = delete;
    virtual ~KRVStream();

    // Finishes the stream (an output stream writes what is pending). True
    // when the stream had no error. Safe to call more than once.
    virtual bool close_stream();

    int inq_error_state() const { return m_error; }
    // The first error's message; empty when there is none.
    const std::string& inq_error_message() const { return m_message; }
    // When the stream has failed, shows its message to the user in an alert
    // titled "File Error" (through KRVUIServices: standard error when no user
    // interface is installed) and answers true. An output
    // stream first writes what is pending, so a full disk is caught here.
    bool alert_user_if_error();

    // The path or a description, used in messages.
    const std::string& inq_name() const { return m_name; }
    void set_name(std::string name) { m_name = std::move(name); }

  protected:
    // Records the first error; later ones are ignored.
    void set_error(int code, const std::string& message);
    // Output streams write pending bytes here.
    virtual void sync() {}

  private:
    int m_error = krv_stream_ok;
    std::string m_message;
    std::string m_name;
};
