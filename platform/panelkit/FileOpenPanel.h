#pragma once
// FileOpenPanel: the modal panel that asks for files to open, through the
// installed user-interface services.
//
// Types are extensions without the dot ("lvl", "crm"); an empty list offers
// every file. The extensions "scene", "lvl" and "crm" stand for scenes,
// levels and colour models, which are folders: a panel for those types
// chooses folders named "<name>.<type>" whole. After a
// confirmed run the chosen paths are read in order with next_filename and
// get_next_filename, or all at once with inq_filenames.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/krvlib/KRVString.h"

class FileOpenPanel {
  public:
    explicit FileOpenPanel(const char* title = nullptr);

    // The extension offered when run_modal is given no types.
    void set_file_extension(const char* extension);
    // Whether several files may be chosen (one by default).
    void set_allow_multiple(bool multiple) { m_multiple = multiple; }
    // The folder and name the panel starts with.
    void set_directory(const KRVString& folder) { m_folder = folder; }
    void set_name(const KRVString& name) { m_name = name; }
    // Offers files without an extension too when check accepts their path
    // (told by content); see KRVUIServices::FilePanel::offers.
    void set_content_check(std::function<bool(const KRVString& path)> check) {
        m_content_check = std::move(check);
    }

    // Runs the panel for the given types. True when the user chose; false
    // on cancel (no file names then).
    bool run_modal(const std::vector<KRVString>& types);
    bool run_modal(std::initializer_list<const char*> types);
    bool run_modal();
    // Runs the panel for the given types with several files allowed or not,
    // and answers the chosen paths (empty on cancel).
    std::vector<KRVString> run_modal_get_files(const std::vector<KRVString>& types, bool multiple);

    // Steps to the next chosen file: true while there is one, whose path
    // get_next_filename then answers.
    bool next_filename();
    KRVString get_next_filename() const;
    // All chosen paths, and the first (empty when none).
    const std::vector<KRVString>& inq_filenames() const { return m_chosen; }
    KRVString inq_filename() const;

  private:
    KRVString m_title;
    KRVString m_extension;
    KRVString m_folder;
    KRVString m_name;
    std::function<bool(const KRVString& path)> m_content_check;
    bool m_multiple = false;
    std::vector<KRVString> m_chosen;
    std::size_t m_next = 0;  // 1 + index of the file get_next_filename answers
};
