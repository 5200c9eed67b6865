/*
 * Collects blocks of bytes by format name in a pending map while open and hands the whole map to
 * publish() at close. Reads go through fetch(), so with the base class they see published blocks
 * and not pending ones. The base publish() and fetch() use a map in the object itself; a derived
 * clipboard can replace both. One process-wide pointer selects the installed clipboard, and a
 * static one stands in while it is null.
 */
#include "platform/panelkit/KRVClipboard.h"

#include <cctype>

namespace {

KRVClipboard*& installed() {
    static KRVClipboard* clipboard = nullptr;
    return clipboard;
}

KRVClipboard* private_clipboard() {
    static KRVClipboard clipboard;
    return &clipboard;
}

}  // namespace

KRVClipboard::~KRVClipboard() {
    // An installed clipboard that goes away unhooks itself, so later callers get the private one
    // instead of a dangling pointer.
    if (installed() == this) {
        installed() = nullptr;
    }
}

KRVClipboard* KRVClipboard::inq_copy_paste_clipboard() {
    return installed() != nullptr ? installed() : private_clipboard();
}

KRVClipboard* KRVClipboard::set_copy_paste_clipboard(KRVClipboard* clipboard) {
    // The private clipboard is recorded as null, so the pointer answered here can be passed back
    // later to restore the earlier state.
    if (clipboard == private_clipboard()) {
        clipboard = nullptr;
    }
    KRVClipboard* before = installed();
    installed() = clipboard;
    return before;
}

KRVString KRVClipboard::mime_type_for(const char* format_name) {
    std::string out = "application/x-";
    bool dash = false;
    for (const char* p = format_name ? format_name : ""; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (std::isalnum(c) != 0) {
            if (dash && out.back() != '-') {
                out += '-';
            }
            dash = false;
            out += static_cast<char>(std::tolower(c));
        } else {
            // The dash is held back until another letter or digit follows, so " A--b!" gives
            // "application/x-a-b" with no dash at the end.
            dash = out.size() > 14;  // no dash straight after "application/x-"
        }
    }
    if (out.size() == 14) {
        out += "unnamed";
    }
    return KRVString(out);
}

bool KRVClipboard::open() {
    if (m_open) {
        return false;
    }
    m_open = true;
    m_declared = false;
    m_current.clear();
    m_pending.clear();
    return true;
}

void KRVClipboard::close() {
    if (!m_open) {
        return;
    }
    m_open = false;
    if (m_declared) {
        publish(m_pending);
    }
    m_pending.clear();
    m_declared = false;
}

void KRVClipboard::declare_type(const char* format_name) {
    if (!m_open || format_name == nullptr) {
        return;
    }
    if (!m_declared) {
        m_pending.clear();
        m_declared = true;
    }
    m_current = format_name;
    // Creates an empty block if the format is new, so a format declared without an insert is still
    // published, with zero bytes. Declaring it again keeps the bytes it has.
    m_pending[m_current];
}

bool KRVClipboard::insert(const Bytes& bytes, KRVEvent*) {
    if (!m_open || !m_declared || bytes.size() > inq_max_bytes()) {
        return false;
    }
    m_pending[m_current] = bytes;
    return true;
}

bool KRVClipboard::insert(const void* data, std::size_t size, KRVEvent* event) {
    if (data == nullptr && size != 0) {
        return false;
    }
    const unsigned char* p = static_cast<const unsigned char*>(data);
    return insert(Bytes(p, p + size), event);
}

bool KRVClipboard::extract_mem(const char* format_name, Bytes& bytes, KRVEvent*) {
    bytes.clear();
    if (!m_open || format_name == nullptr) {
        return false;
    }
    if (!fetch(format_name, bytes) || bytes.size() > inq_max_bytes()) {
        bytes.clear();
        return false;
    }
    return true;
}

// Works on a closed clipboard too; the block is fetched in full and dropped.
bool KRVClipboard::inq_has_type(const char* format_name) {
    Bytes bytes;
    return format_name != nullptr && fetch(format_name, bytes);
}

void KRVClipboard::publish(const std::map<std::string, Bytes>& blocks) {
    m_private = blocks;
}

bool KRVClipboard::fetch(const std::string& format_name, Bytes& bytes) {
    auto it = m_private.find(format_name);
    if (it == m_private.end()) {
        return false;
    }
    bytes = it->second;
    return true;
}
