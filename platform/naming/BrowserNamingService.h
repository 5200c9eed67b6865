#pragma once
// BrowserNamingService: where the scanning browser gets names for drawings.
// The browser asks for a number of names for a range of positions of a
// level; the service answers a list the caller then owns.
//
// The base class is also the default service ("Enter Names"): it asks the
// user for the names in one line of text through KRVUIServices. Names are
// separated by white space or commas; a range of whole numbers such as 1-12
// stands for 1, 2, ... 12 (12-1 counts down, and leading zeros are kept:
// 01-03 gives 01, 02, 03). Any other word is a name as it stands.

#include <memory>

#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/KRVStringArray.h"

class BrowserNamingService {
  public:
    // The most names one answer may hold, ranges included.
    static constexpr int k_max_names = 10000;

    BrowserNamingService() = default;
    BrowserNamingService(const BrowserNamingService&) = delete;
    BrowserNamingService& operator=(const BrowserNamingService&) = delete;
    virtual ~BrowserNamingService();

    // The stable name of the service (see ServiceRegistry.h); the base class
    // answers "Enter Names".
    virtual KRVString inq_name() const;

    // Asks for between min and max new names (max 0: no upper limit) for the
    // positions start to end (end not included; start = end is an insertion
    // point) of the level whose current names are names. prompt says what
    // the names are for ("New names at end of sequence."). The answer is
    // never null; it is empty when the user cancelled, and otherwise holds at
    // least min and, unless max is 0, at most max names. A request that no
    // answer can meet (max below min) is reported as a program error and
    // answered empty.
    //
    // The base class proposes names that continue the numbering of the name
    // before start (its last word, when that is a number) without repeating
    // a name of the level (see propose_names), and asks again, after saying
    // why, while the count entered is outside the limits. Its prompt says
    // how many names to enter and, unless exactly one is taken (max 1), how
    // to give several (spaces between them, ranges such as 1-12).
    virtual std::unique_ptr<KRVStringArray> inq_names(const KRVString& prompt,
                                                      const KRVStringArray& names, int start,
                                                      int end, int min, int max);

    // Reads a line of names as described above into out (appending). False,
    // with the reason in error, when it would give more than k_max_names
    // names; out is then left as it was.
    static bool parse_names(const KRVString& text, KRVStringArray& out, KRVString& error);

    // The text the base class proposes for count names at position start of
    // names: "n" or "n-m" continuing the number of the name before start (1
    // when there is none, or it does not end in a number). When that would
    // repeat a number a name of the level already ends in, the proposal
    // continues after the highest such number instead.
    static KRVString propose_names(const KRVStringArray& names, int start, int count);
};
