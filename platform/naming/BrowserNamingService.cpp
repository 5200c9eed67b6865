/*
 * Turns a typed line into a list of drawing names, and suggests a line to start from. inq_names
 * first builds a proposal with propose_names, then loops: it shows the panel, passes the entry to
 * parse_names and checks the count. A rejected entry goes back into the panel after an alert, so
 * the loop ends only when the user cancels or the entry fits. The answer stays empty until then,
 * which is how a cancelled request comes to hold no names.
 */
#include "platform/naming/BrowserNamingService.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "platform/krvlib/KRVReporting.h"
#include "platform/krvlib/KRVUIServices.h"

namespace {

const char* const k_panel_title = "Drawing Names";

// Digit runs longer than this are names, not numbers, so arithmetic on them
// cannot overflow.
constexpr std::size_t k_max_digits = 9;

// An empty word is no number, so "5-" and "-5" stay plain names. The cast in the lambda's
// parameter matters because isdigit is undefined for negative char values.
bool is_number(const std::string& word) {
    return !word.empty() && word.size() <= k_max_digits &&
           std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c); });
}

// "a-b" with both ends whole numbers: their values and the width to pad to
// (the first number's width when it has a leading zero, else none).
bool read_range(const std::string& word, long& from, long& to, std::size_t& width) {
    // The split is at the first dash: "1-2-3" leaves "2-3" as its second half, which is not a
    // number, so the whole word stays a name.
    std::size_t dash = word.find('-');
    if (dash == std::string::npos) {
        return false;
    }
    std::string a = word.substr(0, dash);
    std::string b = word.substr(dash + 1);
    if (!is_number(a) || !is_number(b)) {
        return false;
    }
    from = std::stol(a);
    to = std::stol(b);
    // Only the first number decides the padding: "08-10" gives 08, 09, 10, while "8-010" gives 8,
    // 9, 10. A lone "0" does not count as a leading zero.
    width = (a.size() > 1 && a[0] == '0') ? a.size() : 0;
    return true;
}

std::string padded(long value, std::size_t width) {
    std::string text = std::to_string(value);
    // A value already wider than the padding is left whole, so "09-100" goes from 09 through 10
    // and 99 to 100.
    if (text.size() < width) {
        text.insert(0, width - text.size(), '0');
    }
    return text;
}

// The last space-separated word of a drawing name ("A 12" gives "12").
std::string last_word(const std::string& name) {
    const std::size_t space = name.find_last_of(' ');
    return space == std::string::npos ? name : name.substr(space + 1);
}

std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
            // Runs of separators, as in "A, B", end just one word and never produce an empty name.
            if (!word.empty()) {
                words.push_back(word);
                word.clear();
            }
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

std::string plural_names(int n) {
    return std::to_string(n) + (n == 1 ? " name" : " names");
}

std::string requirement(int min, int max) {
    if (max == min) {
        return "Enter " + plural_names(min) + ".";
    }
    if (max == 0) {
        return "Enter at least " + plural_names(min) + ".";
    }
    return "Enter " + std::to_string(min) + " to " + plural_names(max) + ".";
}

}  // namespace

BrowserNamingService::~BrowserNamingService() = default;

KRVString BrowserNamingService::inq_name() const {
    return KRVString("Enter Names");
}

bool BrowserNamingService::parse_names(const KRVString& text, KRVStringArray& out,
                                       KRVString& error) {
    // Names are collected here first, so that out is untouched when the line turns out to hold too
    // many.
    std::vector<std::string> names;
    for (const std::string& word : words_of(text.str())) {
        long from = 0;
        long to = 0;
        std::size_t width = 0;
        if (!read_range(word, from, to, width)) {
            names.push_back(word);
        } else {
            // Both ends belong to the range, hence the extra one: 3-1 counts 2 + 1 = 3.
            long count = (to >= from ? to - from : from - to) + 1;
            if (count > k_max_names) {
                // Growing the list to one over the limit makes the check after the loop fail,
                // without building a range such as 1-999999999.
                names.resize(k_max_names + 1);
                break;
            }
            long step = to >= from ? 1 : -1;
            // The end is tested after the name is added, so it is included whichever way the range
            // runs, and 4-4 gives one name.
            for (long v = from;; v += step) {
                names.push_back(padded(v, width));
                if (v == to) {
                    break;
                }
            }
        }
        if (names.size() > static_cast<std::size_t>(k_max_names)) {
            break;
        }
    }
    if (names.size() > static_cast<std::size_t>(k_max_names)) {
        error = KRVString("Too many names: at most " + std::to_string(k_max_names) +
                          " can be given at once.");
        return false;
    }
    for (const std::string& name : names) {
        out.add(KRVString(name));
    }
    return true;
}

KRVString BrowserNamingService::propose_names(const KRVStringArray& names, int start, int count) {
    count = std::max(count, 1);
    // The numbers the level's names already end in.
    std::set<long> used;
    for (int i = 0; i < names.count(); ++i) {
        const std::string last = last_word(names.inq_string(i).str());
        if (is_number(last)) {
            // Values are compared, not spellings: "A 007" and "B 7" both enter 7 once.
            used.insert(std::stol(last));
        }
    }
    long first = 1;
    // Position 0 has no name before it, and a start beyond the list is ignored as well; both leave
    // the numbering at 1.
    if (start > 0 && start <= names.count()) {
        const std::string last = last_word(names.inq_string(start - 1).str());
        if (is_number(last)) {
            first = std::stol(last) + 1;
        }
    }
    // Two drawings of a level never share a name: a proposal that would
    // repeat one goes on after the level's highest number instead.
    const auto taken = used.lower_bound(first);
    if (taken != used.end() && *taken < first + count) {
        first = *used.rbegin() + 1;
    }
    if (count == 1) {
        return KRVString(std::to_string(first));
    }
    return KRVString(std::to_string(first) + "-" + std::to_string(first + count - 1));
}

std::unique_ptr<KRVStringArray> BrowserNamingService::inq_names(const KRVString& prompt,
                                                                const KRVStringArray& names,
                                                                int start, int end, int min,
                                                                int max) {
    // Created before anything can fail, so every return hands back a list, never null.
    auto answer = std::make_unique<KRVStringArray>();
    min = std::max(min, 0);
    max = std::max(max, 0);
    if (max != 0 && max < min) {
        KRV_REPORT_ERROR() << "BrowserNamingService::inq_names: at most " << max
                           << " names asked for, but at least " << min << "\n";
        return answer;
    }
    (void)end;
    // Even when no name is required, the panel opens with one proposed.
    int proposed = std::max(min, 1);
    if (max != 0) {
        proposed = std::min(proposed, max);
    }
    std::string ask = prompt.str() + "\n" + requirement(min, max);
    // How to give several names is no help where only one is taken.
    if (max != 1) {
        ask += " Separate names with spaces; a range such as 1-12 gives 1 to 12.";
    }
    KRVString text = propose_names(names, start, proposed);
    KRVUIServices* ui = KRVUIServices::inq_ui_services();
    for (;;) {
        KRVString entered;
        if (!ui->run_string_panel(KRVString(k_panel_title), KRVString(ask), text, entered)) {
            return answer;
        }
        // Keeps the user's own text for the next round, so a rejected line can be corrected
        // instead of retyped.
        text = entered;
        // Made anew in each round because parse_names appends; names from a rejected entry must
        // not count towards the next.
        KRVStringArray parsed;
        KRVString error;
        if (!parse_names(entered, parsed, error)) {
            run_alert_panel(error.c_str(), k_panel_title);
            continue;
        }
        int n = parsed.count();
        if (n < min || (max != 0 && n > max)) {
            std::string why = (n == 1 ? "1 name was" : std::to_string(n) + " names were") +
                              std::string(" given. ") + requirement(min, max);
            run_alert_panel(why.c_str(), k_panel_title);
            continue;
        }
        for (int i = 0; i < n; ++i) {
            answer->add(parsed.inq_string(i));
        }
        return answer;
    }
}
