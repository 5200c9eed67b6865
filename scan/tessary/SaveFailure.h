#pragma once
// SaveFailure: why a save could not write its file, in the words the save's
// alert gives after "Failed to save ... file <path>". Where the user may not
// write in the folder or its disk is full, and where nothing is known, the
// alert's own words: "Either you do not have write permission,or the disk
// is full.". Where those words would be false, what is true: the folder it
// was to go in is missing (or is no folder), its disk is read-only, the
// file is larger than the program may write (its file-size limit, and by
// how much), or else what the writer said.
//
// The facts are read from the file system once the write has failed; the
// wording is built from them alone. Nothing throws.

#include <cstdint>
#include <string>

#include "platform/krvlib/KRVString.h"

class SaveFailure {
  public:
    // What a failed write found, for the wording.
    struct Facts {
        // The folder the file was to go in.
        std::string folder;
        bool folder_exists = true;
        bool folder_is_folder = true;
        // Whether the user may make files in it, and whether its disk is
        // mounted read-only.
        bool may_write = true;
        bool read_only_disk = false;
        // The writer found the disk full (or the user's quota used up), or
        // the file beyond the program's file-size limit.
        bool disk_full = false;
        bool over_size_limit = false;
        // The largest file the program may write (0: none known).
        std::uint64_t size_limit = 0;
        // The bytes the file needs (0: not known); an upper bound when the
        // file was to be compressed.
        std::uint64_t needed = 0;
        bool needed_at_most = false;
        // What the writer said, for a failure none of the above explains.
        std::string writer_message;
    };

    // Reads the facts of a failed write of the file at path: the writer's
    // message (its system reason in the words of strerror), the bytes the
    // file needs as above.
    static Facts facts_for(const KRVString& path, const std::string& writer_message,
                           std::uint64_t needed, bool needed_at_most);
    // The reason, one or two sentences.
    static KRVString explain(const Facts& facts);
    // A size for a reader: "512 bytes", "12.5 KB", "3.4 MB", "1.2 GB".
    static std::string size_text(std::uint64_t bytes);
};
