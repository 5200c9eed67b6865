#pragma once
// ui_run_alert_panel: the modal alert of the suite's windows, asked through
// the installed user-interface services (KRVUIServices).
//
// message is shown under title with up to three buttons. A null or empty
// title becomes "Alert", a null or empty first label "OK"; a null or empty
// second or third label leaves that button out, so a call with the message
// alone shows a plain notice. Answers 1 for the first button, 0 for the
// second and -1 for the third. Without a user interface the message goes to
// standard error and the answer is 1, at once.

int ui_run_alert_panel(const char* message, const char* title = nullptr,
                       const char* first = nullptr, const char* second = nullptr,
                       const char* third = nullptr);

// The same with the button that Enter chooses named by its answer (1, 0 or
// -1; the first when that button is not there). Questions whose first
// button throws work away ("Quit Anyway", "Close Anyway", "Discard") name
// their Cancel here.
int ui_run_alert_panel_with_default(int default_answer, const char* message, const char* title,
                                    const char* first, const char* second,
                                    const char* third = nullptr);
