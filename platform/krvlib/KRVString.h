#pragma once
// KRVString: the text type of every interface; UTF-8, persistent.
//
// Stream form: the text as one length-prefixed string.
//
// Case-insensitive operations fold ASCII letters only; other bytes compare
// as they are. Paths use '/' between components, and a path is absolute
// when it starts with '/'. Trailing '/' characters are ignored by the
// path-part queries, so "/a/b/" has the file part "b" like "/a/b".

#include <functional>
#include <string>
#include <string_view>

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"

class KRVString : public KRVObject {
  public:
    KRVString() = default;
    KRVString(const char* s) : m_text(s ? s : "") {}    // NOLINT: implicit by design
    KRVString(std::string s) : m_text(std::move(s)) {}  // NOLINT
    KRVString(std::string_view s) : m_text(s) {}        // NOLINT
    // The decimal text of v ("-12").
    explicit KRVString(int v);
    // The decimal text of v, padded with leading zeros to at least width
    // digits: (7, 4) gives "0007", (-7, 4) gives "-007", (0, 0) gives "0".
    // A width below 1 pads nothing.
    KRVString(int v, int width);
    // The shortest decimal text that reads back as exactly v ("1", "0.25",
    // "1e-07"); "nan", "inf" and "-inf" for the special values.
    explicit KRVString(double v);
    KRVString(const KRVString&) = default;
    KRVString(KRVString&&) noexcept = default;
    KRVString& operator=(const KRVString&) = default;
    KRVString& operator=(KRVString&&) noexcept = default;
    explicit KRVString(KRVIStream& is);
    ~KRVString() override;

    KRV_DECLARE_PERSISTENT(KRVString)
    void storer(KRVOStream& os) override;
    std::size_t hash() const override;
    bool is_same_as(const KRVObject* other) const override;
    void dump_on(KRVOStream& os) const override;
    KRVObject* clone() const override;

    const char* c_str() const { return m_text.c_str(); }
    operator const char*() const { return m_text.c_str(); }  // NOLINT
    const std::string& str() const { return m_text; }
    std::string& str() { return m_text; }
    std::size_t length() const { return m_text.size(); }
    // True for the empty text (there is no separate "null" state).
    bool is_null() const { return m_text.empty(); }

    bool operator==(const KRVString& o) const { return m_text == o.m_text; }
    bool operator==(const char* o) const { return m_text == (o ? o : ""); }
    bool operator<(const KRVString& o) const { return m_text < o.m_text; }
    KRVString& operator+=(const KRVString& o) {
        m_text += o.m_text;
        return *this;
    }
    KRVString& operator+=(const char* o) {
        m_text += (o ? o : "");
        return *this;
    }
    friend KRVString operator+(const KRVString& a, const KRVString& b) {
        return KRVString(a.m_text + b.m_text);
    }
    friend KRVString operator+(const KRVString& a, const char* b) {
        return KRVString(a.m_text + (b ? b : ""));
    }

    // Byte-wise comparison: negative, 0 or positive as this text orders
    // before, the same as or after o.
    int compare(const KRVString& o) const;
    bool is_equal_no_case(const KRVString& o) const;
    // True when o occurs in this text; the empty text occurs in every text.
    bool contains(const KRVString& o) const;
    bool contains_no_case(const KRVString& o) const;
    // Ordering for lists shown to users: ignoring case first, and texts that
    // differ only in case ordered byte-wise (so "Blur" before "blur"); 0 only
    // for identical texts. Negative, 0 or positive as this text goes before,
    // with or after o.
    int alphabetic_ordering(const KRVString& o) const;
    // Index of the first (lchar) or last (rchar) byte equal to c; -1 when none.
    int lchar(char c) const;
    int rchar(char c) const;
    // The text from byte from, at most n bytes (all the rest when n < 0);
    // empty when from is outside the text.
    KRVString substring(int from, int n = -1) const;
    // Removes white space (space, tab, newline, return, form feed, vertical
    // tab) from both ends. Returns this text.
    KRVString& strip_whitespace();

    // Path parts.
    bool is_absolute_path() const { return !m_text.empty() && m_text.front() == '/'; }
    // The last component: "/a/b/c.scene" gives "c.scene"; "c" gives "c";
    // "/" and "" give "".
    KRVString get_file() const;
    // Everything before the last component, without the separator:
    // "/a/b/c" gives "/a/b", "/c" gives "/", "c" gives "", "/" gives "/".
    KRVString get_path() const;
    // The extension of the last component with its dot ("/a/b.scene" gives
    // ".scene"), or "" when it has none. A leading dot ("/a/.hidden") starts
    // a name, not an extension.
    KRVString get_extension() const;
    // Replaces the last component's extension with ext (given with or
    // without its dot), or adds it when there is none; an empty ext removes
    // the extension. A text without a last component is left alone. Returns
    // this text.
    KRVString& set_extension(const KRVString& ext);
    // Appends a component with one '/' between: "/a" + "b" gives "/a/b",
    // "/a/" + "/b" gives "/a/b". Appended to an empty text the component is
    // the whole path; an empty component adds nothing. Returns this text.
    KRVString& append_path(const KRVString& component);
    // The path as it is shown to users: runs of '/' made one and a trailing
    // '/' dropped ("/" stays "/").
    KRVString get_formatted_path() const;

  private:
    std::string m_text;
};

template <>
struct std::hash<KRVString> {
    std::size_t operator()(const KRVString& s) const noexcept {
        return std::hash<std::string>()(s.str());
    }
};
