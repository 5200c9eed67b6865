/*
 * Drives one scanner through the SANE library: it opens a device, reads and sets its options, and
 * acquires images. Options are found by name at each call, so an option index is never kept
 * between calls. acquire passes the bytes of each frame to a ScanFrameAssembler and takes the
 * finished image from it. The helpers at the top convert SANE words and watch the backend's reader
 * threads, which must be quiet before a scan is cancelled. sane_init has to have run before a
 * device is opened.
 */
#include "platform/capturekit/SaneDevice.h"

#include <dirent.h>
#include <sane/sane.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/capturekit/ScanFrameAssembler.h"
#include "platform/krvlib/AbortPanel.h"

namespace {

SANE_Handle handle_of(void* h) {
    return static_cast<SANE_Handle>(h);
}

KRVString status_text(SANE_Status status) {
    return KRVString(sane_strstatus(status));
}

// Booleans count as numbers because SANE passes them in a word too; buttons, groups and strings do
// not.
bool is_number_type(SANE_Value_Type type) {
    return type == SANE_TYPE_INT || type == SANE_TYPE_FIXED || type == SANE_TYPE_BOOL;
}

// SANE gives the size in bytes, so an option of 16 bytes holds four 4-byte words. Strings and
// sizes below one word give 1, which keeps buffers made from this count from being empty.
int element_count(const SANE_Option_Descriptor* d) {
    if (d->type == SANE_TYPE_STRING || d->size < static_cast<SANE_Int>(sizeof(SANE_Word))) {
        return 1;
    }
    return d->size / static_cast<SANE_Int>(sizeof(SANE_Word));
}

// Fixed-point words carry 16 fraction bits: 98304 stands for 1.5. Other words are taken at face
// value.
double word_to_number(const SANE_Option_Descriptor* d, SANE_Word w) {
    return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : static_cast<double>(w);
}

SANE_Word number_to_word(const SANE_Option_Descriptor* d, double v) {
    if (d->type == SANE_TYPE_BOOL) {
        return v != 0 ? SANE_TRUE : SANE_FALSE;
    }
    double scaled = d->type == SANE_TYPE_FIXED ? v * (1 << SANE_FIXED_SCALE_SHIFT) : v;
    // Rounding rather than cutting off keeps a value such as 0.1 at the nearest fixed-point step,
    // 6554 instead of 6553.
    scaled = std::round(scaled);
    // SANE words are 32 bits; keep the conversion defined.
    if (scaled > 2147483647.0) {
        scaled = 2147483647.0;
    } else if (scaled < -2147483648.0) {
        scaled = -2147483648.0;
    }
    return static_cast<SANE_Word>(scaled);
}

// The allowed value nearest v, as a word.
SANE_Word nearest_allowed(const SANE_Option_Descriptor* d, double v) {
    if (d->type == SANE_TYPE_BOOL) {
        return number_to_word(d, v);
    }
    if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range != nullptr) {
        const SANE_Range* r = d->constraint.range;
        double least = word_to_number(d, r->min);
        double most = word_to_number(d, r->max);
        double quant = word_to_number(d, r->quant);
        if (v < least) {
            v = least;
        }
        if (v > most) {
            v = most;
        }
        // Steps are counted from the least value, not from zero. With a range of 0 to 250 in steps
        // of 100, 250 rounds up to 300, lies outside the range and drops back to 200.
        if (quant > 0) {
            v = least + std::round((v - least) / quant) * quant;
            if (v > most) {
                v -= quant;
            }
        }
        return number_to_word(d, v);
    }
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list != nullptr &&
        d->constraint.word_list[0] > 0) {
        // The first word of a SANE word list is the number of values, which follow from index 1.
        // From 75, 150 and 300, a wish for 200 picks 150; on a tie the earlier entry stays.
        const SANE_Word* list = d->constraint.word_list;
        SANE_Word best = list[1];
        for (SANE_Word i = 1; i <= list[0]; ++i) {
            if (std::fabs(word_to_number(d, list[i]) - v) <
                std::fabs(word_to_number(d, best) - v)) {
                best = list[i];
            }
        }
        return best;
    }
    // Without a usable constraint the value is only converted, and the driver judges it.
    return number_to_word(d, v);
}

// Shortest decimal text that reads back as the same fixed-point value.
std::string number_text(const SANE_Option_Descriptor* d, SANE_Word w) {
    if (d->type == SANE_TYPE_FIXED) {
        return KRVString(SANE_UNFIX(w)).str();
    }
    return std::to_string(w);
}

// The grey returned for an unknown frame kind is only a filler, so callers must look at known
// before they use the result.
ScanFrameParameters::Format format_of(SANE_Frame frame, bool& known) {
    known = true;
    switch (frame) {
        case SANE_FRAME_GRAY:
            return ScanFrameParameters::grey;
        case SANE_FRAME_RGB:
            return ScanFrameParameters::rgb;
        case SANE_FRAME_RED:
            return ScanFrameParameters::red;
        case SANE_FRAME_GREEN:
            return ScanFrameParameters::green;
        case SANE_FRAME_BLUE:
            return ScanFrameParameters::blue;
        default:
            known = false;
            return ScanFrameParameters::grey;
    }
}

// The ids of this process's threads now.
std::vector<pid_t> thread_ids() {
    std::vector<pid_t> ids;
    // Linux lists each thread of the process as a directory here, named by its id. If it cannot be
    // opened the list is empty, and the scan goes on without any readers to wait for.
    DIR* dir = opendir("/proc/self/task");
    if (dir == nullptr) {
        return ids;
    }
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        long id = std::strtol(entry->d_name, &end, 10);
        // Only names that are numbers throughout pass, which leaves out the entries "." and "..".
        if (end != entry->d_name && *end == '\0' && id > 0) {
            ids.push_back(static_cast<pid_t>(id));
        }
    }
    closedir(dir);
    // threads_started relies on this order, because set_difference needs sorted ranges.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The threads in after that are not in before (both sorted).
std::vector<pid_t> threads_started(const std::vector<pid_t>& before,
                                   const std::vector<pid_t>& after) {
    std::vector<pid_t> started;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::back_inserter(started));
    return started;
}

// Sleep counts only when it can be interrupted; all other live states are busy, so doubt leads to
// more waiting.
enum class ThreadState { gone, asleep, busy };

ThreadState thread_state(pid_t id) {
    std::ifstream stat("/proc/self/task/" + std::to_string(id) + "/stat");
    std::string text;
    // A thread that has ended loses its entry, so failing to open or read the file means it is
    // gone.
    if (!stat || !std::getline(stat, text)) {
        return ThreadState::gone;
    }
    // "id (name) S ...": the name may hold anything, the state follows its
    // last bracket.
    std::size_t bracket = text.rfind(')');
    if (bracket == std::string::npos || bracket + 2 >= text.size()) {
        return ThreadState::busy;
    }
    char state = text[bracket + 2];
    // Zombie and dead threads run no more code and hold up nothing, even while their entry
    // remains.
    if (state == 'Z' || state == 'X') {
        return ThreadState::gone;
    }
    return state == 'S' ? ThreadState::asleep : ThreadState::busy;
}

// Backends built on SANE's thread helpers read the scanner on a thread of
// their own and stop it with an asynchronous pthread_cancel: at the end of
// each frame (inside the sane_read that hands over its last bytes) and in
// sane_cancel. A reader cancelled while it runs C library code (freeing its
// buffer after the last write, say) dies holding that code's lock, the
// malloc arena's among them; its own exit path then waits for that lock for
// ever, and so does the sane_read or sane_cancel that joins it. A reader is
// safe to cancel once it has ended or while it sleeps in a system call (a
// write to a full pipe, a pause between lines). So before a call that may
// cancel the readers a scan started, wait for each to end or to have slept
// for a while, up to a limit beyond which a reader is taken as parked.
void let_readers_settle(std::vector<pid_t>& readers) {
    using Clock = std::chrono::steady_clock;
    constexpr auto k_poll = std::chrono::microseconds(500);
    // Longer than the pauses between writes that backends make on purpose
    // (the test backend's "read-delay" goes up to 200 ms).
    constexpr auto k_asleep_long_enough = std::chrono::milliseconds(250);
    constexpr auto k_limit = std::chrono::seconds(2);
    const Clock::time_point start = Clock::now();
    // Start of the present stretch in which all readers slept; it has a meaning only while
    // all_asleep is true.
    Clock::time_point all_asleep_since{};
    bool all_asleep = false;
    while (!readers.empty()) {
        bool every_one_asleep = true;
        readers.erase(std::remove_if(readers.begin(), readers.end(),
                                     [&](pid_t id) {
                                         ThreadState state = thread_state(id);
                                         // A reader found gone also clears this, so the sleeping
                                         // time of the others is counted afresh from a later poll.
                                         every_one_asleep &= state == ThreadState::asleep;
                                         return state == ThreadState::gone;
                                     }),
                      readers.end());
        if (readers.empty()) {
            return;
        }
        const Clock::time_point now = Clock::now();
        if (!every_one_asleep) {
            // A single busy poll starts the 250 ms again, since a reader between two short sleeps
            // may be inside library code.
            all_asleep = false;
        } else if (!all_asleep) {
            all_asleep = true;
            all_asleep_since = now;
        } else if (now - all_asleep_since >= k_asleep_long_enough) {
            return;
        }
        // The readers still alive stay in the caller's list, so a later call waits for them again.
        if (now - start >= k_limit) {
            return;
        }
        std::this_thread::sleep_for(k_poll);
    }
}

// A scanner that answers reads with no data and no end is given up on after
// this many empty answers in a row.
constexpr int k_max_empty_reads = 100000;
// Three single-colour frames are the most one image has.
constexpr int k_max_frames = 3;

}  // namespace

SaneDevice::~SaneDevice() {
    close();
}

// Any device already open is closed first, so when opening fails the object is left with no device
// and no name.
bool SaneDevice::open(const KRVString& name, KRVString& error) {
    close();
    SANE_Handle h = nullptr;
    SANE_Status status = sane_open(name.c_str(), &h);
    if (status != SANE_STATUS_GOOD || h == nullptr) {
        // A good status with a null handle is reported as an invalid argument, since its own text
        // would describe a success.
        error = status_text(status != SANE_STATUS_GOOD ? status : SANE_STATUS_INVAL);
        return false;
    }
    m_handle = h;
    m_name = name;
    return true;
}

// Closing twice does no harm, because the handle is cleared after the first time. The cancel comes
// before sane_close because acquire leaves the scan open after a whole image.
void SaneDevice::close() {
    if (m_handle != nullptr) {
        sane_cancel(handle_of(m_handle));
        sane_close(handle_of(m_handle));
        m_handle = nullptr;
    }
    m_name = KRVString();
}

// Returns -1 when no device is open, when the name is null or when no option has it. Callers test
// for that before they use the handle.
int SaneDevice::find_option(const char* name) const {
    if (m_handle == nullptr || name == nullptr) {
        return -1;
    }
    SANE_Handle h = handle_of(m_handle);
    SANE_Int count = 0;
    // Option 0 is fixed by SANE as the number of options, itself included; a count of 10 therefore
    // means that 1 to 9 are searched.
    if (sane_control_option(h, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD) {
        return -1;
    }
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
        if (d != nullptr && d->name != nullptr && std::strcmp(d->name, name) == 0) {
            return i;
        }
    }
    return -1;
}

bool SaneDevice::inq_has_option(const char* name) const {
    int i = find_option(name);
    if (i < 0) {
        return false;
    }
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_of(m_handle), i);
    // An option may exist and still be inactive, for example because another setting rules it out,
    // so finding the name is not enough.
    return d != nullptr && SANE_OPTION_IS_ACTIVE(d->cap);
}

bool SaneDevice::inq_option_is_settable(const char* name) const {
    int i = find_option(name);
    if (i < 0) {
        return false;
    }
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_of(m_handle), i);
    return d != nullptr && SANE_OPTION_IS_ACTIVE(d->cap) && SANE_OPTION_IS_SETTABLE(d->cap);
}

// Gives the first element only when the option is an array. The value is left untouched on
// failure.
bool SaneDevice::inq_number(const char* name, double& value) const {
    int i = find_option(name);
    if (i < 0) {
        return false;
    }
    SANE_Handle h = handle_of(m_handle);
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
    if (d == nullptr || !SANE_OPTION_IS_ACTIVE(d->cap) || !is_number_type(d->type) ||
        d->size < static_cast<SANE_Int>(sizeof(SANE_Word))) {
        return false;
    }
    // The driver writes the whole option, so the buffer needs room for all elements although one
    // is used.
    std::vector<SANE_Word> words(static_cast<std::size_t>(element_count(d)));
    if (sane_control_option(h, i, SANE_ACTION_GET_VALUE, words.data(), nullptr) !=
        SANE_STATUS_GOOD) {
        return false;
    }
    value = word_to_number(d, words[0]);
    return true;
}

bool SaneDevice::inq_string(const char* name, KRVString& value) const {
    int i = find_option(name);
    if (i < 0) {
        return false;
    }
    SANE_Handle h = handle_of(m_handle);
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
    if (d == nullptr || !SANE_OPTION_IS_ACTIVE(d->cap) || d->type != SANE_TYPE_STRING ||
        d->size <= 0) {
        return false;
    }
    // The extra zero byte ends the text even if the driver fills all of the option's bytes.
    std::vector<char> text(static_cast<std::size_t>(d->size) + 1, '\0');
    if (sane_control_option(h, i, SANE_ACTION_GET_VALUE, text.data(), nullptr) !=
        SANE_STATUS_GOOD) {
        return false;
    }
    value = KRVString(text.data());
    return true;
}

std::vector<KRVString> SaneDevice::inq_string_choices(const char* name) const {
    std::vector<KRVString> choices;
    int i = find_option(name);
    if (i < 0) {
        return choices;
    }
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_of(m_handle), i);
    if (d != nullptr && d->type == SANE_TYPE_STRING &&
        d->constraint_type == SANE_CONSTRAINT_STRING_LIST && d->constraint.string_list != nullptr) {
        // The list ends with a null pointer and carries no count. An option without such a list
        // gives an empty result, the same as an unknown name.
        for (int k = 0; d->constraint.string_list[k] != nullptr; ++k) {
            choices.emplace_back(d->constraint.string_list[k]);
        }
    }
    return choices;
}

// Works from the option's constraint, not its present value. Booleans and unconstrained numbers
// have no limits, and then least and most keep what the caller put in them.
bool SaneDevice::inq_number_limits(const char* name, double& least, double& most) const {
    int i = find_option(name);
    if (i < 0) {
        return false;
    }
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_of(m_handle), i);
    if (d == nullptr || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED)) {
        return false;
    }
    if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range != nullptr) {
        least = word_to_number(d, d->constraint.range->min);
        most = word_to_number(d, d->constraint.range->max);
        return true;
    }
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list != nullptr &&
        d->constraint.word_list[0] > 0) {
        const SANE_Word* list = d->constraint.word_list;
        least = most = word_to_number(d, list[1]);
        // The list need not be sorted, so each value is compared: 300, 75 and 150 give 75 and 300.
        for (SANE_Word k = 1; k <= list[0]; ++k) {
            least = std::fmin(least, word_to_number(d, list[k]));
            most = std::fmax(most, word_to_number(d, list[k]));
        }
        return true;
    }
    return false;
}

// The value is moved to the nearest one the constraint allows before it is sent, so asking for too
// much gives the maximum instead of a refusal.
bool SaneDevice::set_number(const char* name, double value, KRVString& error) {
    int i = find_option(name);
    const SANE_Option_Descriptor* d =
        i < 0 ? nullptr : sane_get_option_descriptor(handle_of(m_handle), i);
    if (d == nullptr || !SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap) ||
        !is_number_type(d->type)) {
        error = KRVString("The scanner has no setting \"") + KRVString(name) + "\".";
        return false;
    }
    // For an array option each element receives the same value.
    std::vector<SANE_Word> words(static_cast<std::size_t>(element_count(d)),
                                 nearest_allowed(d, value));
    // The driver's notes on the call, such as that it rounded the value, are not passed on;
    // inq_number tells what is in force.
    SANE_Int info = 0;
    SANE_Status status =
        sane_control_option(handle_of(m_handle), i, SANE_ACTION_SET_VALUE, words.data(), &info);
    if (status != SANE_STATUS_GOOD) {
        error = KRVString("The scanner refused the setting \"") + KRVString(name) +
                "\": " + status_text(status);
        return false;
    }
    return true;
}

bool SaneDevice::set_string(const char* name, const KRVString& value, KRVString& error) {
    int i = find_option(name);
    const SANE_Option_Descriptor* d =
        i < 0 ? nullptr : sane_get_option_descriptor(handle_of(m_handle), i);
    if (d == nullptr || !SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap) ||
        d->type != SANE_TYPE_STRING) {
        error = KRVString("The scanner has no setting \"") + KRVString(name) + "\".";
        return false;
    }
    // A SANE string's size includes its closing zero, so "Color", with 5 characters, needs a size
    // of at least 6.
    if (value.length() + 1 > static_cast<std::size_t>(d->size)) {
        error =
            KRVString("The value for the scanner setting \"") + KRVString(name) + "\" is too long.";
        return false;
    }
    // SANE may write the value it settled on back into the buffer.
    std::vector<char> text(static_cast<std::size_t>(d->size), '\0');
    std::memcpy(text.data(), value.c_str(), value.length());
    SANE_Int info = 0;
    SANE_Status status =
        sane_control_option(handle_of(m_handle), i, SANE_ACTION_SET_VALUE, text.data(), &info);
    if (status != SANE_STATUS_GOOD) {
        error = KRVString("The scanner refused the setting \"") + KRVString(name) +
                "\": " + status_text(status);
        return false;
    }
    return true;
}

// Lists the named settings that are active and settable, as pairs that set_option_text can take
// back. An option whose value cannot be fetched is left out and does not spoil the rest.
std::vector<std::pair<KRVString, KRVString>> SaneDevice::inq_option_texts() const {
    std::vector<std::pair<KRVString, KRVString>> texts;
    if (m_handle == nullptr) {
        return texts;
    }
    SANE_Handle h = handle_of(m_handle);
    SANE_Int count = 0;
    if (sane_control_option(h, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD) {
        return texts;
    }
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
        // Buttons have no size and so drop out here along with unnamed options.
        if (d == nullptr || d->name == nullptr || d->name[0] == '\0' ||
            !SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap) || d->size <= 0) {
            continue;
        }
        std::string value;
        if (d->type == SANE_TYPE_STRING) {
            std::vector<char> text(static_cast<std::size_t>(d->size) + 1, '\0');
            if (sane_control_option(h, i, SANE_ACTION_GET_VALUE, text.data(), nullptr) !=
                SANE_STATUS_GOOD) {
                continue;
            }
            value = text.data();
        } else if (is_number_type(d->type) && d->size >= static_cast<SANE_Int>(sizeof(SANE_Word))) {
            std::vector<SANE_Word> words(static_cast<std::size_t>(element_count(d)));
            if (sane_control_option(h, i, SANE_ACTION_GET_VALUE, words.data(), nullptr) !=
                SANE_STATUS_GOOD) {
                continue;
            }
            if (d->type == SANE_TYPE_BOOL) {
                value = words[0] ? "yes" : "no";
            } else {
                for (std::size_t k = 0; k < words.size(); ++k) {
                    // Array elements are joined by single spaces, as in "0 128 255", which
                    // set_option_text splits again.
                    value += (k ? " " : "") + number_text(d, words[k]);
                }
            }
        } else {
            continue;
        }
        texts.emplace_back(KRVString(d->name), KRVString(value));
    }
    return texts;
}

// Takes the text form that inq_option_texts produces. Unlike set_number it does not move numbers
// to an allowed value; the driver accepts, adjusts or refuses them.
bool SaneDevice::set_option_text(const KRVString& name, const KRVString& text, KRVString& error) {
    int i = find_option(name.c_str());
    const SANE_Option_Descriptor* d =
        i < 0 ? nullptr : sane_get_option_descriptor(handle_of(m_handle), i);
    if (d == nullptr || !SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap)) {
        error = KRVString("The scanner has no setting \"") + name + "\".";
        return false;
    }
    if (d->type == SANE_TYPE_STRING) {
        return set_string(name.c_str(), text, error);
    }
    if (!is_number_type(d->type) || d->size < static_cast<SANE_Int>(sizeof(SANE_Word))) {
        error = KRVString("The scanner setting \"") + name + "\" cannot be given a value.";
        return false;
    }
    std::vector<SANE_Word> words;
    if (d->type == SANE_TYPE_BOOL) {
        // Any other text leaves words empty, and the count test further down then reports it.
        if (text == "yes" || text == "no") {
            words.push_back(text == "yes" ? SANE_TRUE : SANE_FALSE);
        }
    } else {
        std::istringstream in(text.str());
        std::string word;
        while (in >> word) {
            // strtod sets errno on overflow or underflow but never clears it, so an older error
            // would make a good number look bad.
            errno = 0;
            char* end = nullptr;
            double v = std::strtod(word.c_str(), &end);
            if (end == word.c_str() || *end != '\0' || errno != 0 || !std::isfinite(v)) {
                // One bad word, such as "12x", discards the numbers before it as well, so that
                // part of an array is never sent.
                words.clear();
                break;
            }
            words.push_back(number_to_word(d, v));
        }
    }
    // The text has to give exactly as many values as the option holds, since the driver reads that
    // many words from the buffer.
    if (words.size() != static_cast<std::size_t>(element_count(d))) {
        error = KRVString("The value \"") + text + "\" does not suit the scanner setting \"" +
                name + "\".";
        return false;
    }
    SANE_Int info = 0;
    SANE_Status status =
        sane_control_option(handle_of(m_handle), i, SANE_ACTION_SET_VALUE, words.data(), &info);
    if (status != SANE_STATUS_GOOD) {
        error =
            KRVString("The scanner refused the setting \"") + name + "\": " + status_text(status);
        return false;
    }
    return true;
}

// Runs the SANE sequence for each frame: start, get the parameters, then read until the
// end-of-file status. One frame flagged as last completes a grey or RGB image, while separate red,
// green and blue frames go round the loop three times. Errors fill in the message; an abort or an
// empty feeder is told by the outcome alone.
SaneDevice::Outcome SaneDevice::acquire(ScanFrameAssembler& assembler, AbortPanel* abort,
                                        std::unique_ptr<KRVPixmap>& image, KRVString& error) {
    // Both are cleared first, so that neither an earlier image nor half a frame can pass for the
    // result of this scan.
    image.reset();
    assembler.reset();
    if (m_handle == nullptr) {
        error = KRVString("No scanner is open.");
        return Outcome::failed;
    }
    SANE_Handle h = handle_of(m_handle);
    // The threads the backend started for the frame being read.
    std::vector<pid_t> readers;
    // Every way out of a scan ends it, so the scanner is ready for the next.
    auto end = [&](Outcome outcome) {
        // The wait must come before sane_cancel, which may cancel the readers. The list is
        // captured by reference, so it is the one for the frame being read when the scan ends.
        let_readers_settle(readers);
        sane_cancel(h);
        assembler.reset();
        return outcome;
    };
    std::vector<SANE_Byte> buffer(64 * 1024);
    for (int frame = 0;; ++frame) {
        // Tested before sane_start, so a fourth frame is never begun.
        if (frame == k_max_frames) {
            error = KRVString("The scanner sent more frames than one image has.");
            return end(Outcome::failed);
        }
        // Taken just before the start, so that the comparison afterwards shows the threads that
        // sane_start brought up.
        const std::vector<pid_t> threads_before = thread_ids();
        SANE_Status status = sane_start(h);
        readers = threads_started(threads_before, thread_ids());
        // Only before the first frame does this mean an empty feeder. Later the image is
        // incomplete, and the status is treated as a failed start.
        if (status == SANE_STATUS_NO_DOCS && frame == 0) {
            return end(Outcome::no_documents);
        }
        if (status == SANE_STATUS_CANCELLED) {
            return end(Outcome::cancelled);
        }
        if (status != SANE_STATUS_GOOD) {
            error = KRVString("The scan could not start: ") + status_text(status);
            return end(Outcome::failed);
        }
        SANE_Parameters p;
        status = sane_get_parameters(h, &p);
        if (status != SANE_STATUS_GOOD) {
            error = KRVString("The scanner did not describe its image: ") + status_text(status);
            return end(Outcome::failed);
        }
        bool known = false;
        ScanFrameParameters fp;
        fp.format = format_of(p.format, known);
        if (!known) {
            error = KRVString("The scanner sent image data of a kind this program does not read.");
            return end(Outcome::failed);
        }
        fp.last_frame = p.last_frame != SANE_FALSE;
        fp.bytes_per_line = p.bytes_per_line;
        fp.pixels_per_line = p.pixels_per_line;
        fp.lines = p.lines;
        fp.depth = p.depth;
        if (!assembler.begin_frame(fp, error)) {
            return end(Outcome::failed);
        }
        // The frame's last byte is asked for on its own, once the readers
        // have settled, since the read that hands it over may end them.
        const std::size_t frame_bytes =
            p.lines > 0 && p.bytes_per_line > 0
                ? static_cast<std::size_t>(p.lines) * static_cast<std::size_t>(p.bytes_per_line)
                : 0;
        std::size_t received = 0;
        int empty_reads = 0;
        for (;;) {
            // Asked before each read, so a user's stop waits for at most the read in progress. A
            // null panel means the scan cannot be stopped this way.
            if (abort != nullptr && abort->inq_user_abort()) {
                return end(Outcome::cancelled);
            }
            std::size_t wanted = buffer.size();
            // When the height is unknown (SANE then gives -1 lines) frame_bytes is 0, this never
            // holds, and reads simply ask for a full buffer.
            if (received < frame_bytes) {
                const std::size_t left = frame_bytes - received;
                if (left == 1) {
                    let_readers_settle(readers);
                    // They have been waited for and the next read may end them, so neither a
                    // repeated read nor the end of the scan waits for them again.
                    readers.clear();
                } else {
                    // Stopping one byte short keeps the last byte for a read of its own. A frame
                    // of 100000 bytes is asked for as 65536, then 34463, then 1 if each read is
                    // filled.
                    wanted = std::min(wanted, left - 1);
                }
            }
            SANE_Int length = 0;
            status = sane_read(h, buffer.data(), static_cast<SANE_Int>(wanted), &length);
            // Only this status ends a frame, not the byte count, so a frame of unknown height
            // works too; end_frame then judges what has arrived.
            if (status == SANE_STATUS_EOF) {
                break;
            }
            if (status == SANE_STATUS_CANCELLED) {
                return end(Outcome::cancelled);
            }
            if (status != SANE_STATUS_GOOD) {
                error = KRVString("The scan failed: ") + status_text(status);
                return end(Outcome::failed);
            }
            // A good status without data is allowed. Only an unbroken run of such answers counts
            // as a stall, since data sets the counter back to zero.
            if (length <= 0) {
                if (++empty_reads == k_max_empty_reads) {
                    error = KRVString("The scanner stopped sending data.");
                    return end(Outcome::failed);
                }
                continue;
            }
            empty_reads = 0;
            // Checked before the data is used, because a length beyond the request could reach
            // past the end of the buffer.
            if (length > static_cast<SANE_Int>(wanted)) {
                error = KRVString("The scanner sent more data than was asked for.");
                return end(Outcome::failed);
            }
            if (!assembler.add_data(buffer.data(), static_cast<std::size_t>(length), error)) {
                return end(Outcome::failed);
            }
            received += static_cast<std::size_t>(length);
        }
        if (!assembler.end_frame(error)) {
            return end(Outcome::failed);
        }
        // Without this flag another frame of the same image follows, as after the red and green
        // ones of a three-pass scan.
        if (fp.last_frame) {
            break;
        }
    }
    // The assembler may still find no image to give; the reason is then in error and the scan is
    // ended like any other failure.
    image = assembler.take_image(error);
    if (image == nullptr) {
        return end(Outcome::failed);
    }
    // The scan is not cancelled after a whole image: cancelling ends a batch,
    // and a document feeder would lose its place. close() ends it.
    return Outcome::image;
}
