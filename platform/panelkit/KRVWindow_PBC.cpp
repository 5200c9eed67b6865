/*
 * Keeps the state a window has even without a frame on screen, and two process-wide records: the
 * list of live windows and the one main window. Constructor and destructor keep the list; making a
 * window key shows it, notifies the previous main window, then takes over its role. Both records
 * hold plain pointers they do not own.
 */
#include "platform/panelkit/KRVWindow_PBC.h"

#include <algorithm>

#include "platform/panelkit/KRVAutoUpdate.h"
#include "platform/panelkit/KRVWindowManager.h"

namespace {

std::vector<KRVWindow_PBC*>& window_list() {
    static std::vector<KRVWindow_PBC*> windows;
    return windows;
}

KRVWindow_PBC*& main_window() {
    static KRVWindow_PBC* window = nullptr;
    return window;
}

}  // namespace

KRVWindow_PBC::KRVWindow_PBC() {
    window_list().push_back(this);
}

KRVWindow_PBC::~KRVWindow_PBC() {
    std::erase(window_list(), this);
    // Otherwise inq_main_window would go on returning a destroyed window. No resigned_main notice
    // is sent here.
    if (main_window() == this) {
        main_window() = nullptr;
    }
    KRVWindowManager::inq_sys_manager()->unregister_window(this);
    KRVAutoUpdate::inq_system_auto_update()->remove_object_from_update(this);
}

void KRVWindow_PBC::set_title(const KRVString& title) {
    m_title = title;
}

void KRVWindow_PBC::set_message(const KRVString& message) {
    m_message = message;
}

void KRVWindow_PBC::order_to_front() {
    m_visible = true;
    m_iconized = false;
}

void KRVWindow_PBC::make_key_and_order_to_front() {
    order_to_front();
    // The old main window gets both notices before became_main runs. A window that is already main
    // is just brought to the front.
    if (main_window() != this) {
        KRVWindow_PBC* before = main_window();
        if (before != nullptr) {
            before->resigned_main();
            before->resigned_active();
        }
        became_main();
    }
}

void KRVWindow_PBC::order_out() {
    m_visible = false;
}

void KRVWindow_PBC::iconize() {
    m_iconized = true;
}

void KRVWindow_PBC::deiconize() {
    m_iconized = false;
}

void KRVWindow_PBC::set_frame_and_display(const KRVRectangle& frame, bool) {
    m_frame = frame;
}

void KRVWindow_PBC::set_document_edited(bool edited) {
    m_edited = edited;
}

void KRVWindow_PBC::became_main() {
    // Reached when the role was not given up first: the other window loses its flag but gets no
    // notice.
    if (main_window() != nullptr && main_window() != this) {
        main_window()->m_main = false;
    }
    main_window() = this;
    m_main = true;
}

void KRVWindow_PBC::resigned_main() {
    m_main = false;
    if (main_window() == this) {
        main_window() = nullptr;
    }
}

void KRVWindow_PBC::resigned_active() {}

KRVWindow_PBC* KRVWindow_PBC::inq_main_window() {
    return main_window();
}

void KRVWindow_PBC::close_requested() {
    // Virtual, so a derived window hides its frame too; the object stays alive and listed.
    order_out();
}

bool KRVWindow_PBC::about_to_close() {
    return true;
}

void KRVWindow_PBC::change_cursor() {}

bool KRVWindow_PBC::handle_command(int) {
    return false;
}

bool KRVWindow_PBC::key_down(KRVKeyEvent*) {
    return false;
}

bool KRVWindow_PBC::key_up(KRVKeyEvent*) {
    return false;
}

void KRVWindow_PBC::register_with_layout_manager() {
    KRVWindowManager::inq_sys_manager()->register_window(this);
}

const std::vector<KRVWindow_PBC*>& KRVWindow_PBC::inq_windows() {
    // This is the live list: constructing or destroying a window while looping over it invalidates
    // the iterators.
    return window_list();
}
