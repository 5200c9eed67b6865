#pragma once
// MsgDataInspector: an inspector whose page only shows a message ("Multiple
// Key types selected"). Its name is its message.

#include <memory>

#include "platform/panelkit/DataInspector_qt.h"

class QLabel;

class MsgDataInspector : public DataInspector {
  public:
    explicit MsgDataInspector(const KRVString& message);
    ~MsgDataInspector() override;

    const KRVString& inq_message() const { return m_message; }
    KRVString inq_name() const override { return m_message; }
    // A label with the message, made on the first request (needs a
    // QApplication).
    QWidget* inq_property_page() override;

  private:
    KRVString m_message;
    std::unique_ptr<QLabel> m_page;
};
