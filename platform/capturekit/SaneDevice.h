#pragma once
// SaneDevice: one scanner opened through SANE: its options by name, and
// scanning one image into a pixmap.
//
// Options are reached by their SANE names ("resolution", "mode",
// "brightness"). Numbers are set to the nearest value the option allows.
// Option values also travel as text, for settings files: "yes" or "no" for
// a switch, decimal numbers separated by spaces for numbers (one per
// element), and the text itself for a string.
//
// A device must be used inside a SaneSession and on one thread.

#include <memory>
#include <utility>
#include <vector>

#include "platform/krvlib/KRVString.h"
#include "platform/rasterkit/KRVPixmap.h"

class AbortPanel;
class ScanFrameAssembler;

class SaneDevice {
  public:
    // How a scan ended.
    enum class Outcome {
        image,         // an image came
        no_documents,  // the document feeder is empty
        cancelled,     // the user or the scanner cancelled
        failed,        // the scanner failed; the error says why
    };

    SaneDevice() = default;
    ~SaneDevice();
    SaneDevice(const SaneDevice&) = delete;
    SaneDevice& operator=(const SaneDevice&) = delete;

    // Opens the scanner SANE knows by name (closing any other first). False,
    // with the reason, when it cannot be opened.
    bool open(const KRVString& name, KRVString& error);
    void close();
    bool inq_is_open() const { return m_handle != nullptr; }
    const KRVString& inq_name() const { return m_name; }

    // Whether the scanner has the option now (it exists and is active).
    bool inq_has_option(const char* name) const;
    // Whether the option can be set by this program now.
    bool inq_option_is_settable(const char* name) const;
    // The first element of a number or switch option. False when the option
    // is missing, inactive or not a number.
    bool inq_number(const char* name, double& value) const;
    // The value of a string option.
    bool inq_string(const char* name, KRVString& value) const;
    // The values a string option allows (empty when it names none).
    std::vector<KRVString> inq_string_choices(const char* name) const;
    // The smallest and largest value a number option allows.
    bool inq_number_limits(const char* name, double& least, double& most) const;

    // Sets every element of a number option to the allowed value nearest
    // value. False, with the reason, when the option is missing, inactive,
    // not settable or refuses.
    bool set_number(const char* name, double value, KRVString& error);
    bool set_string(const char* name, const KRVString& value, KRVString& error);

    // The settable, active options with their values as text, in the
    // scanner's order (the order in which they are to be set again).
    std::vector<std::pair<KRVString, KRVString>> inq_option_texts() const;
    // Sets an option from its text form. False, with the reason, when the
    // option is missing, inactive or the text does not fit it.
    bool set_option_text(const KRVString& name, const KRVString& text, KRVString& error);

    // Scans one image (every frame of it) into image. abort, when given, is
    // asked between reads; a stop request cancels the scan. After a whole
    // image the next call scans the next one (the next sheet of a document
    // feeder); anything else cancels the batch.
    Outcome acquire(ScanFrameAssembler& assembler, AbortPanel* abort,
                    std::unique_ptr<KRVPixmap>& image, KRVString& error);

  private:
    int find_option(const char* name) const;

    void* m_handle = nullptr;
    KRVString m_name;
};
