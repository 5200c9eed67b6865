#pragma once
// PaletteFileIO: the file side of templates, arrangements and palettes.
//
// Each palette part file is an object stream (docs/stream-format.md) holding
// exactly one object. Writing builds the stream in memory and replaces the
// file with krv_write_file_atomically, so a failed write leaves the old file
// whole. Reading refuses anything but a regular file (links are not
// followed), a damaged stream, an object of another class and bytes after
// the object; every message names the file.
#include <memory>
#include <string>

#include "platform/krvlib/KRVString.h"

class ClassDescriptor;
class KRVObject;

class PaletteFileIO {
  public:
    // A key that two spellings of one file share: the weakly canonical path
    // (links and ".." resolved as far as the path exists).
    static std::string canonical_key(const KRVString& path);

    // Reads the one object of expected's class (or a subclass) held by the
    // file at path. Null, with *message naming the file, on any failure.
    static std::unique_ptr<KRVObject> read_object_file(const KRVString& path,
                                                       const ClassDescriptor* expected,
                                                       KRVString* message);
    // Writes obj (with its class header) as the whole file at path, through
    // a memory stream and an atomic replace. False with *message naming the
    // file on failure; the old file is then untouched.
    static bool write_object_file(const KRVString& path, KRVObject* obj, KRVString* message);

    // The folder holding file ("/a/b.pal" gives "/a").
    static KRVString folder_of(const KRVString& file);
    // How a palette in folder names file: relative to folder when file is
    // inside it or beside it, else absolute.
    static KRVString relative_to(const KRVString& folder, const KRVString& file);
    // The path a stored name stands for: absolute names as they are,
    // relative ones joined to folder.
    static KRVString resolve(const KRVString& folder, const KRVString& stored);
};
