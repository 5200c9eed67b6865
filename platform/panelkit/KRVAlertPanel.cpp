/*
 * Passes both alert calls on with their arguments unchanged, null titles and labels included, and
 * returns the answer that run_alert_panel or run_alert_panel_with_default gives.
 */
#include "platform/panelkit/KRVAlertPanel.h"

#include "platform/krvlib/KRVUIServices.h"

int ui_run_alert_panel(const char* message, const char* title, const char* first,
                       const char* second, const char* third) {
    return run_alert_panel(message, title, first, second, third);
}

int ui_run_alert_panel_with_default(int default_answer, const char* message, const char* title,
                                    const char* first, const char* second, const char* third) {
    return run_alert_panel_with_default(default_answer, message, title, first, second, third);
}
