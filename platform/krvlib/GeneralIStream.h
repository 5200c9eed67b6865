#pragma once
// GeneralIStream: a KRVIStream over a file's contents.
//
// The whole file is read when the stream is made, never more than its size,
// and the open never blocks. Anything but a regular file (a folder, a FIFO,
// a device), and a symbolic link when follow_links is false, is refused:
// the stream is then in its error state with a message naming the file, as
// it is for a file that cannot be opened or read. Parts inside a document
// folder received from elsewhere are read with follow_links false.

#include "platform/krvlib/KRVIStream.h"

class GeneralIStream : public KRVIStream {
  public:
    explicit GeneralIStream(const char* path, bool follow_links = true);
};
