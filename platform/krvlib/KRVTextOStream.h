#pragma once
// KRVTextOStream: an output stream that writes values as readable text, for
// the console (coutp, standard output), the error stream (cerrp, standard
// error), dumps and messages.
//
// Numbers are written in decimal (doubles in their shortest exact form),
// texts as they are, and an object inserted with or without its class header
// as its dump_on text ("(null)" for a null pointer). Nothing is written
// between values: callers put in their own spaces and newlines.

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/krvlib/KRVOStream.h"

class KRVTextOStream : public KRVOStream {
  public:
    // A stream that collects its text in memory; read it with inq_text().
    KRVTextOStream();
    // A stream that writes to an open C stream it does not own (stdout,
    // stderr). Each value is written as it arrives; standard error is
    // unbuffered, standard output is flushed at every newline so that
    // console lines and error lines come out in order.
    explicit KRVTextOStream(std::FILE* file);
    ~KRVTextOStream() override;

    void insert_with_class_hdr(KRVObject* obj) override;
    void insert_without_class_hdr(KRVObject* obj) override;

    // The text written so far by a memory stream (empty for a file stream).
    std::string inq_text() const;
    // Empties a memory stream.
    void clear_text();

  protected:
    void put_int(std::int32_t v) override;
    void put_long(std::int64_t v) override;
    void put_float(float v) override;
    void put_double(double v) override;
    void put_text(const char* s, std::size_t n) override;
    void sync() override;

  private:
    std::FILE* m_file = nullptr;
    mutable std::mutex m_mutex;
    std::string m_text;
};

// The console text stream: standard output.
extern KRVTextOStream coutp;
// The error text stream: standard error.
extern KRVTextOStream cerrp;
