/*
 * Converts pegging values to and from text, and stores the letter flag and unit that govern this.
 * The unit lives only inside the unit handler, so changing it means building a fresh handler,
 * which also sets the two decimals again. Reading a stream changes the defaults only after both
 * values have been checked.
 */
#include "platform/pgfvui/PegDisplayPrefs.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(PegDisplayPrefs, "KRVObject", 1)

namespace {

// Pegging values are plain numbers in the unit: no aspect, no offset.
KRVDefaultUnitHandler handler_for(KRVUnitType unit) {
    KRVDefaultUnitHandler h(unit, 1.0);
    h.set_decimals(2);
    return h;
}

}  // namespace

PegDisplayPrefs::PegDisplayPrefs() : m_units(handler_for(krv_unit_inches)) {}

// A number that is not a unit falls back to inches here, whereas set_unit refuses it and keeps the
// present one.
PegDisplayPrefs::PegDisplayPrefs(bool use_letters, KRVUnitType unit)
    : m_use_letters(use_letters),
      m_units(handler_for(inq_is_valid_unit(unit) ? unit : krv_unit_inches)) {}

PegDisplayPrefs::PegDisplayPrefs(KRVIStream& is)
    : KRVObject(is), m_units(handler_for(krv_unit_inches)) {
    int letters = 0;
    int unit = 0;
    is >> letters >> unit;
    // Both values are tested before either is used, so a good flag beside a bad unit is not taken
    // over and the defaults stay whole.
    if (is.inq_error_state() != 0 || (letters != 0 && letters != 1) || !inq_is_valid_unit(unit)) {
        m_read_failed = true;
        return;
    }
    m_use_letters = letters == 1;
    m_units = handler_for(unit);
}

PegDisplayPrefs::PegDisplayPrefs(const PegDisplayPrefs& other)
    : KRVObject(other), m_use_letters(other.m_use_letters), m_units(other.m_units) {}

PegDisplayPrefs& PegDisplayPrefs::operator=(const PegDisplayPrefs& other) {
    m_use_letters = other.m_use_letters;
    m_units = other.m_units;
    return *this;
}

PegDisplayPrefs::~PegDisplayPrefs() = default;

void PegDisplayPrefs::storer(KRVOStream& os) {
    KRVObject::storer(os);
    // The order and the int form must match what the stream constructor reads.
    os << (m_use_letters ? 1 : 0) << static_cast<int>(inq_unit());
}

bool PegDisplayPrefs::is_same_as(const KRVObject* other) const {
    const auto* p = dynamic_cast<const PegDisplayPrefs*>(other);
    return p && *p == *this;
}

KRVObject* PegDisplayPrefs::clone() const {
    return new PegDisplayPrefs(*this);
}

bool PegDisplayPrefs::set_unit(KRVUnitType unit) {
    if (!inq_is_valid_unit(unit)) {
        return false;
    }
    m_units = handler_for(unit);
    return true;
}

bool PegDisplayPrefs::string_to_pegging_val(const KRVString& text, double* value) const {
    const std::string& s = text.str();
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) {
        return false;
    }
    const std::size_t e = s.find_last_not_of(" \t");
    const std::string t = s.substr(b, e - b + 1);
    double v = 0;
    // Only a single letter takes this branch; a lone digit such as "7" is read as a number even
    // when letters are on. The unsigned char casts are needed because the ctype functions are
    // undefined for negative values.
    if (t.size() == 1 && std::isalpha(static_cast<unsigned char>(t[0]))) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
        if (!m_use_letters || c < 'A' || c > 'J') {
            return false;
        }
        // The letter's distance from A is the value: "c" becomes C and gives 2.
        v = c - 'A';
    } else {
        std::size_t used = 0;
        try {
            // std::stod throws when no number starts the text or when it is out of range; both
            // count as unreadable.
            v = std::stod(t, &used);
        } catch (...) {
            return false;
        }
        // std::stod stops at the first character it can't use, so "3x" gives 3 with one character
        // used and is refused here. It also accepts "nan" and "inf", hence the finite test.
        if (used != t.size() || !std::isfinite(v)) {
            return false;
        }
    }
    if (v < min_pegging_val || v > max_pegging_val) {
        return false;
    }
    if (value) {
        *value = v;
    }
    return true;
}

KRVString PegDisplayPrefs::pegging_val_to_string(double value) const {
    // With letters on, 3.0 gives "D", while 2.5 is not whole and falls through to the number form.
    if (m_use_letters && value >= min_pegging_val && value <= max_pegging_val &&
        value == std::floor(value)) {
        return KRVString(std::string(1, static_cast<char>('A' + static_cast<int>(value))));
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", m_units.inq_decimals(), value);
    return KRVString(buf);
}

bool PegDisplayPrefs::operator==(const PegDisplayPrefs& other) const {
    return m_use_letters == other.m_use_letters && inq_unit() == other.inq_unit();
}
