/*
 * Decides which object answers user interface requests and supplies the behaviour shared by all of
 * them. One atomic pointer names the installed services, and null there stands for the headless
 * fallback. The free alert functions fill in missing labels and forward to whichever services are
 * current at the call. Several base methods are plain defaults that decline the request, for
 * services that do not override them.
 */
#include "platform/krvlib/KRVUIServices.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <string>

#include "platform/krvlib/KRVHeadlessUIServices.h"
#include "platform/krvlib/KRVModalDialog.h"

namespace {

// Built on first use, so it is available however early a caller asks.
KRVUIServices* headless() {
    static KRVHeadlessUIServices services;
    return &services;
}

std::atomic<KRVUIServices*>& installed() {
    static std::atomic<KRVUIServices*> services{nullptr};
    return services;
}

// An empty label counts as missing, like a null one. With "" as fallback the label stays empty,
// which default_answer_of takes as no such button.
KRVString label_or(const char* label, const char* fallback) {
    return KRVString((label != nullptr && *label != '\0') ? label : fallback);
}

}  // namespace

bool KRVUIServices::FilePanel::offers(const KRVString& path) const {
    if (extensions.empty()) {
        return true;
    }
    const std::string& p = path.str();
    const std::size_t slash = p.rfind('/');
    const std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A leading dot marks a hidden file, not an extension.
    if (dot == std::string::npos || dot == 0) {
        // A name without an extension is offered only if content_check is set and accepts it. A
        // name with an unlisted extension is refused without asking it.
        return content_check && content_check(path);
    }
    // Only the part after the last dot counts and the dot is left out, so the entries in
    // extensions must be without dots: "a.tar.GZ" matches "gz".
    const std::string ext = name.substr(dot + 1);
    for (const KRVString& e : extensions) {
        const std::string& want = e.str();
        if (want.size() == ext.size() &&
            std::equal(want.begin(), want.end(), ext.begin(), [](char a, char b) {
                // The cast is needed because std::tolower is undefined for negative values other
                // than EOF.
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            return true;
        }
    }
    return false;
}

KRVUIServices::~KRVUIServices() {
    // Services that go away while installed must not be called afterwards.
    KRVUIServices* self = this;
    // Clears the pointer only if it still names this object, so destroying replaced services
    // leaves their successor installed. A local copy is passed because a failed exchange
    // overwrites it.
    installed().compare_exchange_strong(self, nullptr);
}

void KRVUIServices::hold_busy_cursor_until_idle() {
    ++m_idle_holds;
    set_busy_cursor(true);
}

void KRVUIServices::release_busy_until_idle() {
    // Gives one false for each true sent by hold_busy_cursor_until_idle, so three holds are undone
    // by three calls and busy states set elsewhere are not touched.
    while (m_idle_holds > 0) {
        --m_idle_holds;
        set_busy_cursor(false);
    }
}

KRVUIServices* KRVUIServices::inq_ui_services() {
    KRVUIServices* services = installed().load();
    return services != nullptr ? services : headless();
}

KRVUIServices* KRVUIServices::set_ui_services(KRVUIServices* services) {
    // The fallback is stored as null, so the returned previous value is null when it was in use.
    // Passing that value back later restores the earlier state.
    if (services == headless()) {
        services = nullptr;
    }
    return installed().exchange(services);
}

// The default answer is ignored here; services that can preselect a button override this.
int KRVUIServices::run_alert_panel_with_default(const KRVString& message, const KRVString& title,
                                                const KRVString& first, const KRVString& second,
                                                const KRVString& third, int) {
    return run_alert_panel(message, title, first, second, third);
}

bool KRVUIServices::run_page_setup(PageSetup&) {
    return false;
}

bool KRVUIServices::run_modal_dialog(KRVModalDialog& dialog) {
    // The dialog is finished with false before returning, so it gets the same answer as the
    // caller.
    dialog.finish(false);
    return false;
}

// Sizes are whole points, 72 to the inch: letter is 8.5 * 72 = 612 by 11 * 72 = 792. An unknown
// paper gets the A4 size, and orientation 1 swaps the sides, making A4 842 by 595.
void KRVUIServices::page_size_in_points(int paper, int orientation, double& width, double& height) {
    switch (paper) {
        case paper_letter:
            width = 612;
            height = 792;
            break;
        case paper_legal:
            width = 612;
            height = 1008;
            break;
        case paper_a3:
            width = 842;
            height = 1191;
            break;
        case paper_a5:
            width = 420;
            height = 595;
            break;
        default:
            width = 595;
            height = 842;
            break;
    }
    if (orientation == 1) {
        const double w = width;
        width = height;
        height = w;
    }
}

int KRVUIServices::default_answer_of(const KRVString& second, const KRVString& third,
                                     int default_answer) {
    // Answers are 1 for the first button, 0 for the second and -1 for the third. A default naming
    // a button without a label falls back to 1.
    if ((default_answer == 0 && !second.is_null()) || (default_answer == -1 && !third.is_null())) {
        return default_answer;
    }
    return 1;
}

KRVString KRVUIServices::replace_message(const KRVString& path) {
    std::string name = path.str();
    while (name.size() > 1 && name.back() == '/') {
        name.pop_back();
    }
    const std::size_t slash = name.rfind('/');
    // For "/a/b/" the name shown is "b"; the root has nothing after its slash and stays "/".
    if (slash != std::string::npos && slash + 1 < name.size()) {
        name = name.substr(slash + 1);
    }
    return KRVString(name + " already exists. Do you want to replace it?");
}

int run_alert_panel(const char* message, const char* title, const char* first, const char* second,
                    const char* third) {
    return KRVUIServices::inq_ui_services()->run_alert_panel(
        KRVString(message), label_or(title, "Alert"), label_or(first, "OK"), label_or(second, ""),
        label_or(third, ""));
}

int run_alert_panel_with_default(int default_answer, const char* message, const char* title,
                                 const char* first, const char* second, const char* third) {
    // The default answer comes first in this function but last in the method it calls.
    return KRVUIServices::inq_ui_services()->run_alert_panel_with_default(
        KRVString(message), label_or(title, "Alert"), label_or(first, "OK"), label_or(second, ""),
        label_or(third, ""), default_answer);
}
