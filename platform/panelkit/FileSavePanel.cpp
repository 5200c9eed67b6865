#include "platform/panelkit/FileSavePanel.h"

#include <utility>

#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVUIServices.h"

namespace {

KRVString without_dot(KRVString extension) {
    if (!extension.is_null() && extension.str().front() == '.') {
        return extension.substring(1);
    }
    return extension;
}

bool ends_with(const std::string& path, const std::string& suffix) {
    return path.size() >= suffix.size() &&
           path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

FileSavePanel::FileSavePanel(const char* title, const char* extension,
                             std::vector<KRVString> also_accepted)
    : m_title(title ? title : "Save"), m_extension(without_dot(KRVString(extension))) {
    for (KRVString& other : also_accepted) {
        other = without_dot(std::move(other));
        if (!other.is_null()) {
            m_also_accepted.push_back(other);
        }
    }
}

bool FileSavePanel::has_accepted_extension(const std::string& path) const {
    if (ends_with(path, "." + m_extension.str())) {
        return true;
    }
    for (const KRVString& other : m_also_accepted) {
        if (ends_with(path, "." + other.str())) {
            return true;
        }
    }
    return false;
}

bool FileSavePanel::run_modal(const KRVString& folder, const KRVString& name) {
    KRVUIServices* services = KRVUIServices::inq_ui_services();
    KRVUIServices::FilePanel panel;
    panel.title = m_title;
    if (!m_extension.is_null()) {
        panel.extensions.push_back(m_extension);
    }
    panel.extensions.insert(panel.extensions.end(), m_also_accepted.begin(), m_also_accepted.end());
    panel.folder = folder;
    panel.name = name;
    m_chosen = KRVString();
    KRVString chosen;
    if (!services->run_file_save_panel(panel, chosen) || chosen.is_null()) {
        return false;
    }
    if (!m_extension.is_null() && !has_accepted_extension(chosen.str())) {
        chosen = KRVString(chosen.str() + "." + m_extension.str());
    }
    // Asked about the completed path: "x" may well become an existing "x.tiff".
    if (m_ask_before_replacing && inq_file_exists(chosen) &&
        !services->run_replace_panel(chosen, m_title)) {
        return false;
    }
    m_chosen = chosen;
    return true;
}
