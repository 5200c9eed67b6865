#pragma once
// GetIntPanel: a modal prompt for a whole number, through the installed
// user-interface services' text prompt.
//
// The answer counts only when the text (white space around it aside) is a
// whole decimal number that fits an int; anything else, like a cancel,
// answers false. Whether the number is in the range the caller wants is the
// caller's check.

#include "platform/krvlib/KRVString.h"

class GetIntPanel {
  public:
    GetIntPanel(const char* title, const char* prompt, int preset);

    bool run_modal();
    int inq_value() const { return m_value; }

    // Reads text as a whole number; false when it is not one.
    static bool parse(const KRVString& text, int& value);

  private:
    KRVString m_title;
    KRVString m_prompt;
    int m_preset;
    int m_value;
};
