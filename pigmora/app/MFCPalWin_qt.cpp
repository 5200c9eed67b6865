/*
 * Holds a callback that makes the palette form, and runs it only in create_client; an empty
 * callback or a null result sets no client.
 */
#include "pigmora/app/MFCPalWin_qt.h"

#include "pigmora/app/MFCVPalWinForm_qt.h"

MFCPalWin::MFCPalWin(std::function<MFCVPalWinForm*()> make_client, QWidget* parent)
    : KRVMDIWindow(parent), m_make_client(std::move(make_client)) {}

MFCPalWin::~MFCPalWin() = default;

void MFCPalWin::create_client() {
    m_form = m_make_client ? m_make_client() : nullptr;
    if (m_form != nullptr) {
        set_client(m_form);
    }
}
