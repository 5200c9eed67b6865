#pragma once
// KRVClipboard: the copy-and-paste clipboard, holding blocks of bytes under
// format names ("KRV Drawings").
//
// Writing: open, declare_type for each format, insert the block of the last
// declared format, close; the clipboard's contents change at close, all at
// once, replacing what was there. Reading: open, extract_mem by format,
// close. Outside the suite the formats are private MIME types named after
// the format names (mime_type_for).
//
// The bytes come back exactly as they went in, but they may come from
// another process or another version of the program: the code that reads a
// format checks every count and length in it before use. The clipboard
// refuses blocks larger than inq_max_bytes.
//
// inq_copy_paste_clipboard answers the installed clipboard; until the Qt
// application installs the system one, a clipboard private to the process.
// User-interface thread only.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/krvlib/KRVString.h"

class KRVEvent;

class KRVClipboard {
  public:
    using Bytes = std::vector<unsigned char>;

    KRVClipboard() = default;
    KRVClipboard(const KRVClipboard&) = delete;
    KRVClipboard& operator=(const KRVClipboard&) = delete;
    virtual ~KRVClipboard();

    static KRVClipboard* inq_copy_paste_clipboard();
    // Installs clipboard (not owned; null puts the private one back) and
    // answers the one before (null for the private one).
    static KRVClipboard* set_copy_paste_clipboard(KRVClipboard* clipboard);

    // "KRV Orvane node" -> "application/x-krv-orvane-node": lower case,
    // letters and digits kept, every other run of characters one '-'.
    static KRVString mime_type_for(const char* format_name);
    static constexpr std::size_t inq_max_bytes() { return std::size_t(256) << 20; }

    // False when the clipboard is already open.
    bool open();
    // Publishes what was declared and inserted since open (when anything
    // was), and closes.
    void close();
    bool inq_is_open() const { return m_open; }

    // Starts a new set of contents on the first call after open, and makes
    // format the one that insert fills.
    void declare_type(const char* format_name);
    // The block for the last declared format. False when the clipboard is
    // not open, no format was declared, or the block is too large.
    bool insert(const Bytes& bytes, KRVEvent* event = nullptr);
    bool insert(const void* data, std::size_t size, KRVEvent* event = nullptr);

    // The block held under format. False (bytes empty) when there is none
    // or the clipboard is not open.
    bool extract_mem(const char* format_name, Bytes& bytes, KRVEvent* event = nullptr);
    bool inq_has_type(const char* format_name);

  protected:
    // What a system clipboard overrides: publish a full set of blocks, and
    // read one block (false when there is none).
    virtual void publish(const std::map<std::string, Bytes>& blocks);
    virtual bool fetch(const std::string& format_name, Bytes& bytes);

  private:
    bool m_open = false;
    bool m_declared = false;
    std::string m_current;
    std::map<std::string, Bytes> m_pending;
    std::map<std::string, Bytes> m_private;  // the private clipboard's contents
};
