/*
 * Asks for a path to save to, completes its extension and has the user confirm a replacement
 * before the path is published in m_chosen. Extensions are held without their dot, so the
 * constructor and accept_extension strip one, and the comparison adds it back. The further
 * extensions must be registered before run_modal, which both offers them and tests the answer
 * against them.
 */
#include "platform/panelkit/FileSavePanel.h"

#include <algorithm>
#include <cctype>

#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVUIServices.h"

namespace {

bool ends_with_extension(const std::string& path, const KRVString& extension) {
    const std::string suffix = "." + extension.str();
    // Without this test the iterator arithmetic below would start before the beginning of a short
    // path.
    if (path.size() < suffix.size()) {
        return false;
    }
    return std::equal(suffix.begin(), suffix.end(), path.end() - suffix.size(), [](char a, char b) {
        // std::tolower is undefined for negative values other than EOF, which a plain char can
        // hold for non-ASCII bytes, hence the casts.
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

}  // namespace

FileSavePanel::FileSavePanel(const char* title, const char* extension)
    : m_title(title ? title : "Save"), m_extension(extension) {
    if (!m_extension.is_null() && m_extension.str().front() == '.') {
        m_extension = m_extension.substring(1);
    }
}

void FileSavePanel::accept_extension(const char* extension) {
    if (extension == nullptr || *extension == '\0') {
        return;
    }
    m_accepted.emplace_back(*extension == '.' ? extension + 1 : extension);
}

bool FileSavePanel::run_modal(const KRVString& folder, const KRVString& name) {
    KRVUIServices* services = KRVUIServices::inq_ui_services();
    KRVUIServices::FilePanel panel;
    panel.title = m_title;
    if (!m_extension.is_null()) {
        panel.extensions.push_back(m_extension);
    }
    // The panel's own extension stays first in the list, ahead of the accepted ones.
    panel.extensions.insert(panel.extensions.end(), m_accepted.begin(), m_accepted.end());
    panel.folder = folder;
    panel.name = name;
    // Cleared first, so that a cancel or a declined replacement leaves no path from an earlier
    // run.
    m_chosen = KRVString();
    KRVString chosen;
    if (!services->run_file_save_panel(panel, chosen) || chosen.is_null()) {
        return false;
    }
    if (!m_extension.is_null()) {
        const std::string& path = chosen.str();
        const bool has_one =
            ends_with_extension(path, m_extension) ||
            std::any_of(m_accepted.begin(), m_accepted.end(),
                        [&](const KRVString& ext) { return ends_with_extension(path, ext); });
        // With "tiff" as the extension and "tif" accepted, "x" becomes "x.tiff", "x.TIF" stays,
        // and "x.png" becomes "x.png.tiff", since an ending that is not accepted counts as part of
        // the name.
        if (!has_one) {
            chosen = KRVString(path + "." + m_extension.str());
        }
    }
    // Asked about the completed path: "x" may well become an existing "x.tiff".
    if (m_ask_before_replacing && inq_file_exists(chosen) &&
        !services->run_replace_panel(chosen, m_title)) {
        return false;
    }
    m_chosen = chosen;
    return true;
}
