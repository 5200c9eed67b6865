#pragma once
// GeneralIStream: a KRVIStream over a file's contents.
//
// The whole file is read when the stream is made; a file that cannot be
// opened or read leaves the stream in its error state with the reason.

#include "platform/krvlib/KRVIStream.h"

class GeneralIStream : public KRVIStream {
  public:
    explicit GeneralIStream(const char* path);
};
