/*
 * Turns a caller's list of extensions into a panel request, has the installed user-interface
 * services run it, and keeps the chosen paths for reading. The run_modal overloads end in the one
 * that takes a vector, which resets the result list and the cursor m_next before asking. Reading
 * the paths one by one therefore starts afresh after each run.
 */
#include "platform/panelkit/FileOpenPanel.h"

#include "platform/krvlib/KRVUIServices.h"

FileOpenPanel::FileOpenPanel(const char* title) : m_title(title ? title : "Open") {}

void FileOpenPanel::set_file_extension(const char* extension) {
    m_extension = KRVString(extension);
}

bool FileOpenPanel::run_modal(const std::vector<KRVString>& types) {
    KRVUIServices::FilePanel panel;
    panel.title = m_title;
    for (const KRVString& t : types) {
        // Callers write extensions with or without the dot.
        KRVString ext = t;
        // A lone "." becomes an empty string here, which is why the test for null comes again
        // before the extension is added.
        if (!ext.is_null() && ext.str().front() == '.') {
            ext = ext.substring(1);
        }
        if (!ext.is_null()) {
            panel.extensions.push_back(ext);
        }
    }
    panel.several = m_multiple;
    panel.folder = m_folder;
    panel.name = m_name;
    panel.content_check = m_content_check;
    // Cleared before the panel runs, so a cancel leaves no paths from an earlier run.
    m_chosen.clear();
    m_next = 0;
    std::vector<KRVString> chosen;
    if (!KRVUIServices::inq_ui_services()->run_file_open_panel(panel, chosen)) {
        return false;
    }
    for (const KRVString& path : chosen) {
        if (!path.is_null()) {
            m_chosen.push_back(path);
        }
    }
    // The services may answer several paths even though one was asked for; only the first is kept
    // then.
    if (!m_multiple && m_chosen.size() > 1) {
        m_chosen.resize(1);
    }
    return !m_chosen.empty();
}

bool FileOpenPanel::run_modal(std::initializer_list<const char*> types) {
    std::vector<KRVString> list;
    for (const char* t : types) {
        list.emplace_back(t);
    }
    return run_modal(list);
}

bool FileOpenPanel::run_modal() {
    std::vector<KRVString> types;
    if (!m_extension.is_null()) {
        types.push_back(m_extension);
    }
    return run_modal(types);
}

std::vector<KRVString> FileOpenPanel::run_modal_get_files(const std::vector<KRVString>& types,
                                                          bool multiple) {
    m_multiple = multiple;
    if (!run_modal(types)) {
        return {};
    }
    return m_chosen;
}

// m_next counts from 1, with 0 meaning before the first file. With two files it goes 0, 1, 2 and
// then 3, one past the last, where get_next_filename answers a null string; further calls leave it
// at 3.
bool FileOpenPanel::next_filename() {
    if (m_next >= m_chosen.size()) {
        m_next = m_chosen.size() + 1;
        return false;
    }
    ++m_next;
    return true;
}

KRVString FileOpenPanel::get_next_filename() const {
    if (m_next == 0 || m_next > m_chosen.size()) {
        return KRVString();
    }
    return m_chosen[m_next - 1];
}

KRVString FileOpenPanel::inq_filename() const {
    return m_chosen.empty() ? KRVString() : m_chosen.front();
}
