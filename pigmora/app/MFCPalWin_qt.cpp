#include "pigmora/app/MFCPalWin_qt.h"

MFCPalWin::MFCPalWin(std::function<QWidget*()> make_client, QWidget* parent)
    : KRVMDIWindow(parent), m_make_client(std::move(make_client)) {}

MFCPalWin::~MFCPalWin() = default;

void MFCPalWin::create_client() {
    if (m_make_client) {
        set_client(m_make_client());
    }
}
