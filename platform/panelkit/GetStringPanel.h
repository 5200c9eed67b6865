#pragma once
// GetStringPanel: the modal one-line text prompt, through the installed
// user-interface services. None on cancel.

#include <optional>

#include "platform/krvlib/KRVString.h"

class GetStringPanel {
  public:
    GetStringPanel(const char* title, const char* prompt, const KRVString& preset = KRVString());

    // True with the answer in inq_string; false on cancel.
    bool run_modal();
    const KRVString& inq_string() const { return m_answer; }

    // The answer, or none on cancel.
    static std::optional<KRVString> ask(const char* title, const char* prompt,
                                        const KRVString& preset = KRVString());

  private:
    KRVString m_title;
    KRVString m_prompt;
    KRVString m_preset;
    KRVString m_answer;
};
