#pragma once
// KRVQtClipboard: the copy-and-paste clipboard on the system clipboard. Each
// format's block is put there under the private MIME type named after the
// format (KRVClipboard::mime_type_for), so programs of the suite exchange
// them and other programs see nothing they would misread.

#include "platform/panelkit/KRVClipboard.h"

class QMimeData;

class KRVQtClipboard : public KRVClipboard {
  public:
    KRVQtClipboard() = default;
    ~KRVQtClipboard() override;

    // The MIME data holding blocks (caller owns it).
    static QMimeData* make_mime_data(const std::map<std::string, Bytes>& blocks);
    // The block of format in data; false when absent or too large.
    static bool read_block(const QMimeData* data, const std::string& format_name, Bytes& bytes);

  protected:
    void publish(const std::map<std::string, Bytes>& blocks) override;
    bool fetch(const std::string& format_name, Bytes& bytes) override;
};
