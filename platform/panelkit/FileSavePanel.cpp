#include "platform/panelkit/FileSavePanel.h"

#include "platform/krvlib/KRVUIServices.h"

FileSavePanel::FileSavePanel(const char* title, const char* extension)
    : m_title(title ? title : "Save"), m_extension(extension) {
    if (!m_extension.is_null() && m_extension.str().front() == '.') {
        m_extension = m_extension.substring(1);
    }
}

bool FileSavePanel::run_modal(const KRVString& folder, const KRVString& name) {
    KRVUIServices::FilePanel panel;
    panel.title = m_title;
    if (!m_extension.is_null()) {
        panel.extensions.push_back(m_extension);
    }
    panel.folder = folder;
    panel.name = name;
    m_chosen = KRVString();
    KRVString chosen;
    if (!KRVUIServices::inq_ui_services()->run_file_save_panel(panel, chosen) || chosen.is_null()) {
        return false;
    }
    if (!m_extension.is_null()) {
        const std::string suffix = "." + m_extension.str();
        const std::string& path = chosen.str();
        if (path.size() < suffix.size() ||
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0) {
            chosen = KRVString(path + suffix);
        }
    }
    m_chosen = chosen;
    return true;
}
