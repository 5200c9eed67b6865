/*
 * Holds layer preferences in a vector that reset only lengthens, with m_in_use marking how many of
 * them count. Reading and changing go by m_in_use, while storing goes by the full vector. Changes
 * that matter raise a counter which users can compare with the value they last saw.
 */
#include "zteditdrawui/tools/InkPrefList.h"

#include <cmath>

#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(InkPrefList, "KRVObject", -1)

namespace {

bool finite_colour(const KRVColour& c) {
    return std::isfinite(c.inq_red()) && std::isfinite(c.inq_green()) &&
           std::isfinite(c.inq_blue()) && std::isfinite(c.inq_alpha());
}

}  // namespace

InkPrefList::InkPrefList(int n) {
    reset(n);
}

InkPrefList::InkPrefList(KRVIStream& is) : KRVObject(is) {
    // A colour takes four doubles; a count the stream cannot hold is damage.
    const int count = is.read_count(4 * sizeof(double));
    for (int i = 0; i < count && is.inq_error_state() == 0; ++i) {
        KRVColour colour(is);
        if (is.inq_error_state() != 0 || !finite_colour(colour)) {
            break;
        }
        m_prefs.push_back(std::make_unique<InkPref>(InkPref::for_colour(colour)));
    }
    // All or nothing: one bad colour among five discards the four good ones too, so a partly read
    // list is never kept.
    if (is.inq_error_state() != 0 || static_cast<int>(m_prefs.size()) != count) {
        m_prefs.clear();
        m_read_failed = true;
    }
    m_in_use = static_cast<int>(m_prefs.size());
    m_change_count = 1;
}

InkPrefList::~InkPrefList() = default;

void InkPrefList::storer(KRVOStream& os) {
    KRVObject::storer(os);
    // Counts allocated preferences, not those in use: after reset(5) and reset(3) five colours are
    // written, and reading them back puts all five in use.
    os << static_cast<int>(m_prefs.size());
    for (auto& pref : m_prefs) {
        pref->colour.storer(os);
    }
}

KRVColour InkPrefList::default_colour(int i) {
    static const double cycle[7][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                       {0, 1, 1}, {1, 0, 1}, {1, 1, 0}};
    // The double modulo keeps the index within 0 to 6 even for a negative i: 9 gives 2, and -1
    // gives 6.
    const double* c = cycle[((i % 7) + 7) % 7];
    return KRVColour(c[0], c[1], c[2]);
}

void InkPrefList::reset(int n) {
    if (n < 0) {
        n = 0;
    }
    // Starts at the present size, so existing preferences keep their colours.
    for (int i = static_cast<int>(m_prefs.size()); i < n; ++i) {
        m_prefs.push_back(std::make_unique<InkPref>(InkPref::for_colour(default_colour(i))));
    }
    for (int i = 0; i < n; ++i) {
        m_prefs[i]->shown = true;
    }
    m_in_use = n;
    ++m_change_count;
}

const InkPref& InkPrefList::inq_pref_at(int i) const {
    static const InkPref out_of_range = InkPref::for_colour(KRVColour(0.0));
    if (i < 0 || i >= m_in_use) {
        return out_of_range;
    }
    return *m_prefs[i];
}

void InkPrefList::set_pref_at(int i, const InkPref& pref) {
    if (i < 0 || i >= m_in_use) {
        return;
    }
    InkPref& mine = *m_prefs[i];
    // A differing reg-off colour is ignored while reg-off is hidden, and is then not stored
    // either.
    const bool same = mine.shown == pref.shown && mine.colour == pref.colour &&
                      mine.reg_off_shown == pref.reg_off_shown &&
                      (!pref.reg_off_shown || mine.reg_off_colour == pref.reg_off_colour);
    if (same) {
        return;
    }
    mine = pref;
    ++m_change_count;
}
