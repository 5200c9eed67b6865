/*
 * Keeps window placements in memory as slot, then layout name, then frame and visibility, and
 * moves them between the registered windows and a text file. Storing, restoring, querying and
 * saving each load the file first, so slots from earlier runs are merged in before anything reads
 * or replaces them. Windows are held as plain pointers that the manager does not own, so a window
 * has to be unregistered before it is destroyed.
 */
#include "platform/panelkit/KRVWindowManager.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVFolders.h"
#include "platform/krvlib/KRVReporting.h"
#include "platform/panelkit/KRVWindow_PBC.h"

KRVWindowManager* KRVWindowManager::inq_sys_manager() {
    static KRVWindowManager manager;
    return &manager;
}

void KRVWindowManager::register_window(KRVWindow_PBC* window) {
    if (window != nullptr && !inq_is_registered(window)) {
        m_windows.push_back(window);
    }
}

void KRVWindowManager::unregister_window(KRVWindow_PBC* window) {
    // Compares pointers only and does nothing for a window that was not registered.
    std::erase(m_windows, window);
}

bool KRVWindowManager::inq_is_registered(const KRVWindow_PBC* window) const {
    return std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end();
}

void KRVWindowManager::store_layouts(int slot) {
    // Loading after the slot was filled would write the file's entries over the ones just stored.
    load_if_needed();
    std::map<std::string, Placement> layout;
    for (KRVWindow_PBC* w : m_windows) {
        const KRVString name = w->inq_layout_name();
        if (name.is_null() || layout.count(name.str()) != 0) {
            continue;
        }
        layout[name.str()] = Placement{w->inq_frame(), w->inq_is_visible()};
    }
    m_slots[slot] = std::move(layout);
}

bool KRVWindowManager::restore_layouts(int slot) {
    load_if_needed();
    auto it = m_slots.find(slot);
    // A slot stored while no named window was registered counts as empty; a filled slot gives true
    // even if no registered window matches it.
    if (it == m_slots.end() || it->second.empty()) {
        return false;
    }
    std::map<std::string, bool> done;
    // Copied first: showing a window may register or unregister others.
    const std::vector<KRVWindow_PBC*> windows = m_windows;
    for (KRVWindow_PBC* w : windows) {
        const std::string name = w->inq_layout_name().str();
        auto p = it->second.find(name);
        // The registration test uses the live list, because a window in the copy may have been
        // unregistered by an earlier pass and must not be touched.
        if (name.empty() || p == it->second.end() || done[name] || !inq_is_registered(w)) {
            continue;
        }
        done[name] = true;
        w->set_frame_and_display(p->second.frame, true);
        if (p->second.visible) {
            w->order_to_front();
        } else {
            w->order_out();
        }
    }
    return true;
}

bool KRVWindowManager::inq_placement(int slot, const KRVString& layout_name, Placement& placement) {
    load_if_needed();
    auto it = m_slots.find(slot);
    if (it == m_slots.end()) {
        return false;
    }
    auto p = it->second.find(layout_name.str());
    if (p == it->second.end()) {
        return false;
    }
    // Written only on success; on false the caller's value is left as it was.
    placement = p->second;
    return true;
}

KRVString KRVWindowManager::inq_layouts_path() {
    KRVString path = get_user_krv_directory();
    path.append_path(KRVDefaults::inq_app_name() + ".layouts");
    return path;
}

void KRVWindowManager::forget_layouts() {
    // Slots stored but not saved are lost; the registered windows stay.
    m_slots.clear();
    m_loaded = false;
}

bool KRVWindowManager::save_layouts() {
    load_if_needed();
    std::ostringstream text;
    // 17 significant digits let a double read back exactly.
    text.precision(17);
    for (const auto& [slot, layout] : m_slots) {
        for (const auto& [name, p] : layout) {
            text << slot << ' ' << (p.visible ? 1 : 0) << ' ' << p.frame.inq_left() << ' '
                 << p.frame.inq_bottom() << ' ' << p.frame.inq_right() << ' ' << p.frame.inq_top()
                 << ' ' << name << '\n';
        }
    }
    create_user_krv_directory();
    KRVString reason;
    if (!krv_write_file_atomically(inq_layouts_path(), text.str(), &reason)) {
        KRV_REPORT_ERROR() << "Cannot save the window layouts to " << inq_layouts_path().c_str()
                           << ": " << reason.c_str() << "\n";
        return false;
    }
    return true;
}

void KRVWindowManager::load_if_needed() {
    if (m_loaded) {
        return;
    }
    // Set before reading, so a missing or unreadable file is not tried again until forget_layouts.
    m_loaded = true;
    std::string contents;
    if (!inq_file_exists(inq_layouts_path()) || !krv_read_file(inq_layouts_path(), contents)) {
        return;
    }
    std::istringstream lines(contents);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        int slot = 0;
        int visible = 0;
        double l = 0, b = 0, r = 0, t = 0;
        std::string name;
        // For example, "2 1 0 0 640 480 Tool Box" gives slot 2, visible, corners (0, 0) and (640,
        // 480).
        if (!(in >> slot >> visible >> l >> b >> r >> t)) {
            continue;
        }
        // The rest of the line is the name, so it may contain spaces, though leading ones are
        // dropped.
        std::getline(in >> std::ws, name);
        if (name.empty()) {
            continue;
        }
        Placement p;
        p.frame = KRVRectangle(Vector2(l, b), Vector2(r, t));
        p.visible = visible != 0;
        // When a slot and name occur twice, the later line wins.
        m_slots[slot][name] = p;
    }
}
