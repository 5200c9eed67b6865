/*
 * Passes a title, prompt and preset to the services' text prompt and keeps the answer; ask wraps
 * one such run.
 */
#include "platform/panelkit/GetStringPanel.h"

#include "platform/krvlib/KRVUIServices.h"

GetStringPanel::GetStringPanel(const char* title, const char* prompt, const KRVString& preset)
    : m_title(title), m_prompt(prompt), m_preset(preset) {}

bool GetStringPanel::run_modal() {
    // Emptied so that an earlier answer is not carried into this run.
    m_answer = KRVString();
    return KRVUIServices::inq_ui_services()->run_string_panel(m_title, m_prompt, m_preset,
                                                              m_answer);
}

std::optional<KRVString> GetStringPanel::ask(const char* title, const char* prompt,
                                             const KRVString& preset) {
    GetStringPanel panel(title, prompt, preset);
    // Tells a cancel from an empty answer: only a cancel gives none.
    if (!panel.run_modal()) {
        return std::nullopt;
    }
    return panel.inq_string();
}
