#pragma once
// KRVFile: a document on disk and its key-value part.
//
// A KRVFile names a path. For a document of the suite (a scene, a level, a
// colour model, a drawing) the path is a folder: the document's parts are
// files inside it (KRVFileUtilities::local_get_subfile), and its key-value
// part is the text file "kvd" in it, holding named strings and named lists of
// references to other files (docs/kvd-format.md). Other files (images,
// sounds) are named by a KRVFile too, and simply never have key-values.
//
// Paths. The local path is the one used with the file system; the universal
// path is the one written into files and exchanged between programs. On
// Linux both are the same absolute path without "." or ".." parts, doubled
// or trailing '/'. A relative path given to a setter is taken relative to the
// current folder at that moment. Legacy paths, written by older versions on
// Windows ("C:\scenes\bg.tif", "\\server\share\bg.tif"), lose their drive
// letter or double backslash and have their backslashes turned into '/'.
//
// Key-value changes stay in memory until save_kvd, which writes the whole
// document to a temporary file and renames it over "kvd": a failed save
// leaves the old "kvd" whole. Lines of a "kvd" file that this version does
// not understand (damaged, or of another kind) are kept and written back
// unchanged. A file whose header names a newer revision than this version
// writes is read as far as it is understood but never written back: where
// its other lines belong only that version knows.

#include <memory>
#include <string>
#include <vector>

#include "platform/krvlib/KRVString.h"

class KRVFileReferenceList;

class KRVFile {
  public:
    // The revision of the kvd text this version writes ("celvan-kvd<TAB>2").
    static constexpr int current_revision = 2;

    // The null file: no path, no values.
    KRVFile();
    // The file at path, a universal path when universal is true, else a
    // local one. With read true the key-value part is read now when there
    // is one (a missing "kvd" is an empty document, not an error).
    explicit KRVFile(const KRVString& path, bool universal = false, bool read = true);
    KRVFile(const KRVFile& other);
    KRVFile& operator=(const KRVFile& other);
    KRVFile(KRVFile&&) noexcept;
    KRVFile& operator=(KRVFile&&) noexcept;
    ~KRVFile();

    // Paths (see above). The setters keep the key-values already held.
    void set_local_path(const KRVString& path);
    const KRVString& inq_local_path() const { return m_path; }
    void set_universal_path(const KRVString& path);
    KRVString inq_universal_path() const { return m_path; }
    // A path read from an older file: legacy when it holds a backslash or
    // starts with a drive letter, else universal.
    void set_universal_or_legacy_path(const KRVString& path);
    // The name to show the user: the last part of the path.
    KRVString get_user_name() const;
    // True when there is no path.
    bool inq_null() const { return m_path.is_null(); }

    // Flag bits kept for the callers; this class gives them no meaning. Not
    // part of the key-values and not saved.
    unsigned int inq_flags() const { return m_flags; }
    void set_flags(unsigned int flags) { m_flags = flags; }

    // Whether both name the same file: their paths are equal once symbolic
    // links and "." and ".." are resolved. Two null files are not the same.
    bool is_same_file(const KRVFile& other) const;

    // The "kvd" file of this document.
    KRVString inq_kvd_path() const;
    // Reads the key-values again from disk, replacing those held. True when
    // the file was read or is missing; false (values kept, warning on
    // standard error) when it exists but cannot be read.
    bool read_kvd();
    // Replaces the key-values held by those of text, a "kvd" text read by
    // the caller (source names it in warnings about damaged lines).
    void read_kvd_text(const std::string& text, const std::string& source);
    // Why the kvd text last read is not whole, empty when it is: since
    // revision 2 every list ends with a line counting its entries and the
    // text with a line of its own, so a text cut at a line end, or a list
    // that lost an entry line, is told from a shorter one. What could be
    // read is held all the same; callers that would write it back refuse.
    // Revision 1 texts carry no such lines and are never found cut.
    const std::string& inq_text_damage() const { return m_text_damage; }
    // The revision the header of the text last read names; 0 when it names
    // none that is a number (read as the first revision), and for values
    // never read. Above current_revision the text came from a newer
    // version: callers that would write it back refuse, as save_kvd does,
    // so that neither version finds the file spoilt.
    int inq_revision_read() const { return m_revision_read; }
    // Why a document read from the text of a newer version is not written
    // back ("it was written by a newer version ..."); empty when it was not.
    std::string inq_newer_revision_reason() const;
    // Writes the key-values, making the document's folder when needed. On
    // failure, and for values read from a newer version's text
    // (inq_revision_read), the user is told (alert "Save Failed") and false
    // is answered, the file on disk left as it was.
    bool save_kvd();
    // The text that save_kvd writes, for a caller that stores it itself (a
    // scene saves its "kvd" with its other parts, under a temporary name).
    std::string inq_kvd_text() const { return to_text(); }

    // String values. inq_string_value answers false (value emptied) when the
    // key holds no string.
    bool inq_string_value(const char* key, KRVString& value) const;
    KRVString inq_string_value(const char* key) const;
    void set_string_value(const char* key, const KRVString& value);

    // Reference lists. inq_reference_list_value answers a copy the caller
    // owns, or null when the key holds no list. set_reference_list_value
    // stores a copy. add_reference appends a reference from this file to
    // target under key, making the list when there is none.
    std::unique_ptr<KRVFileReferenceList> inq_reference_list_value(const char* key) const;
    void set_reference_list_value(const char* key, const KRVFileReferenceList& list);
    void add_reference(const char* key, const KRVFile& target);

    // Removes whatever the key holds. True when it held something.
    bool remove_value(const char* key);
    // The keys in the order they were first set (or read).
    std::vector<KRVString> inq_keys() const;

  private:
    struct Entry;

    Entry* find(const std::string& key);
    const Entry* find(const std::string& key) const;
    Entry& entry_for(const std::string& key);
    std::string to_text() const;
    void from_text(const std::string& text, const std::string& source);

    KRVString m_path;
    unsigned int m_flags = 0;
    std::vector<Entry> m_entries;
    // Lines not understood when read, written back first on save.
    std::vector<std::string> m_kept_lines;
    std::string m_text_damage;
    int m_revision_read = 0;
};
