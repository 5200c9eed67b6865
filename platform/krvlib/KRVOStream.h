#pragma once
// KRVOStream: the writing side of an object stream.
//
// Values are written in the order a class's storer puts them; the matching
// stream constructor reads them back in the same order. BinOStream writes the
// binary form (docs/stream-format.md); text streams write the same calls as
// readable text for dumps and messages.

#include <cstdint>
#include <string>

#include "platform/krvlib/KRVStream.h"

class KRVObject;

class KRVOStream : public KRVStream {
  public:
    KRVOStream& operator<<(int v);
    KRVOStream& operator<<(unsigned int v);
    KRVOStream& operator<<(long v);
    KRVOStream& operator<<(unsigned long v);
    KRVOStream& operator<<(float v);
    KRVOStream& operator<<(double v);
    // A null pointer writes an empty string.
    KRVOStream& operator<<(const char* s);
    KRVOStream& operator<<(const std::string& s);

    // Writes obj with its class header (or a null marker). An object inserted
    // a second time into the same stream is written as a reference to the
    // first, and reads back as the same object.
    virtual void insert_with_class_hdr(KRVObject* obj) = 0;
    // Writes obj's fields only; read back by the member's stream constructor.
    virtual void insert_without_class_hdr(KRVObject* obj);

    // Raises the system version a reader must have to restore this stream.
    // The highest value asked for wins.
    void set_sys_vsn_required_for_restore(int version);
    int inq_sys_vsn_required_for_restore() const { return m_required; }

  protected:
    virtual void put_int(std::int32_t v) = 0;
    virtual void put_long(std::int64_t v) = 0;
    virtual void put_float(float v) = 0;
    virtual void put_double(double v) = 0;
    virtual void put_text(const char* s, std::size_t n) = 0;

  private:
    int m_required = 0;
};
