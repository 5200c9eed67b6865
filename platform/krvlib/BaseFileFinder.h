#pragma once
// BaseFileFinder: finds files that a document names but that are no longer
// where it says (an image moved to another disk), while the document loads.
//
// The program that loads a document installs a finder (set_file_finder);
// the parts being loaded ask it (inq_file_finder()->find_and_check_file) for
// each file they need; the loader deletes it at the end (delete_file_finder).
//
// The base finder answers the path itself when a file is there. For a
// missing file it first looks in the folders the user already pointed it to
// for other missing files (a folder moved as a whole is asked for once), and
// then asks the user through the file-open panel of the installed
// user-interface services, titled with the caller's prompt. A program may
// derive its own finder to ask differently or to let the user abort.

#include <map>
#include <string>

#include "platform/krvlib/KRVString.h"

class BaseFileFinder {
  public:
    BaseFileFinder() = default;
    BaseFileFinder(const BaseFileFinder&) = delete;
    BaseFileFinder& operator=(const BaseFileFinder&) = delete;
    virtual ~BaseFileFinder();

    // The path to use for the file that should be at path: path itself when
    // something exists there, else a replacement found or chosen, else path
    // unchanged (the user did not replace it). abort (may be null) is set to
    // true only when the user asked to stop loading altogether; the base
    // finder never sets it.
    virtual KRVString find_and_check_file(const KRVString& path, const KRVString& prompt,
                                          bool* abort);

    // True once any answer differed from the path asked about: the document
    // now names other files and should be saved.
    bool inq_file_replaced_flag() const { return m_replaced; }
    void set_file_replaced_flag(bool replaced) { m_replaced = replaced; }

  protected:
    // Asks the user for a replacement of the missing file at path. Empty
    // when the user gave none. The base asks through the file-open panel.
    virtual KRVString ask_for_file(const KRVString& path, const KRVString& prompt, bool* abort);

  private:
    bool m_replaced = false;
    // Missing folder -> the folder the user chose a replacement in.
    std::map<std::string, std::string> m_moved_folders;
};

// Installs finder as the current one, taking it over; a finder installed
// before is deleted. Null leaves no finder installed.
void set_file_finder(BaseFileFinder* finder);
// The current finder, or null.
BaseFileFinder* inq_file_finder();
// Deletes the current finder; afterwards there is none.
void delete_file_finder();
