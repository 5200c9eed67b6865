#include "platform/krvlib/KRVUIServices.h"

#include <atomic>

#include "platform/krvlib/KRVHeadlessUIServices.h"

namespace {

KRVUIServices* headless() {
    static KRVHeadlessUIServices services;
    return &services;
}

std::atomic<KRVUIServices*>& installed() {
    static std::atomic<KRVUIServices*> services{nullptr};
    return services;
}

KRVString label_or(const char* label, const char* fallback) {
    return KRVString((label != nullptr && *label != '\0') ? label : fallback);
}

}  // namespace

KRVUIServices::~KRVUIServices() {
    // Services that go away while installed must not be called afterwards.
    KRVUIServices* self = this;
    installed().compare_exchange_strong(self, nullptr);
}

KRVUIServices* KRVUIServices::inq_ui_services() {
    KRVUIServices* services = installed().load();
    return services != nullptr ? services : headless();
}

KRVUIServices* KRVUIServices::set_ui_services(KRVUIServices* services) {
    if (services == headless()) {
        services = nullptr;
    }
    return installed().exchange(services);
}

int KRVUIServices::run_alert_panel_with_default(const KRVString& message, const KRVString& title,
                                                const KRVString& first, const KRVString& second,
                                                const KRVString& third, int) {
    return run_alert_panel(message, title, first, second, third);
}

int KRVUIServices::default_answer_of(const KRVString& second, const KRVString& third,
                                     int default_answer) {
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
    return KRVUIServices::inq_ui_services()->run_alert_panel_with_default(
        KRVString(message), label_or(title, "Alert"), label_or(first, "OK"), label_or(second, ""),
        label_or(third, ""), default_answer);
}
