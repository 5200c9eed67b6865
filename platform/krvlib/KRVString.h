#pragma once
// KRVString: the text type of every interface; UTF-8, persistent.
//
// Stream form: the text as one length-prefixed string.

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

  private:
    std::string m_text;
};
