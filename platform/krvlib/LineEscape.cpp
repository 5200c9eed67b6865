/*
 * Converts a field to a form without raw tabs or line breaks, and back. Both directions walk the
 * input once and build a new string, and they must agree on the same four pairs.
 */
#include "platform/krvlib/LineEscape.h"

namespace LineEscape {

std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\':
                // Without doubling, a field holding a backslash and a t would come back as a tab.
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

std::string unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char n = text[i + 1];
            const char c = n == '\\'  ? '\\'
                           : n == 't' ? '\t'
                           : n == 'n' ? '\n'
                           : n == 'r' ? '\r'
                                      : 0;
            // Zero marks an unknown escape: only the backslash is copied below, and the next pass
            // copies the character after it.
            if (c != 0) {
                out += c;
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace LineEscape
