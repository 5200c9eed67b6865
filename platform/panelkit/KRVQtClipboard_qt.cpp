/*
 * Moves named byte blocks to and from the system clipboard through QMimeData, one MIME entry for
 * each block. publish and fetch go this way when a QGuiApplication exists and otherwise hand the
 * call to the base class.
 */
#include "platform/panelkit/KRVQtClipboard_qt.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

KRVQtClipboard::~KRVQtClipboard() = default;

QMimeData* KRVQtClipboard::make_mime_data(const std::map<std::string, Bytes>& blocks) {
    auto* data = new QMimeData;
    for (const auto& [format, bytes] : blocks) {
        const QString mime = QString::fromUtf8(mime_type_for(format.c_str()).c_str());
        data->setData(mime, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                       static_cast<qsizetype>(bytes.size())));
    }
    return data;
}

bool KRVQtClipboard::read_block(const QMimeData* data, const std::string& format_name,
                                Bytes& bytes) {
    // Cleared first, so a missing or refused block leaves bytes empty instead of stale. A block of
    // exactly inq_max_bytes() is still accepted.
    bytes.clear();
    if (data == nullptr) {
        return false;
    }
    const QString mime = QString::fromUtf8(mime_type_for(format_name.c_str()).c_str());
    if (!data->hasFormat(mime)) {
        return false;
    }
    const QByteArray block = data->data(mime);
    if (static_cast<std::size_t>(block.size()) > inq_max_bytes()) {
        return false;
    }
    bytes.assign(block.begin(), block.end());
    return true;
}

void KRVQtClipboard::publish(const std::map<std::string, Bytes>& blocks) {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // setMimeData takes ownership of the new object, so it is not deleted here.
        app->clipboard()->setMimeData(make_mime_data(blocks));
    } else {
        KRVClipboard::publish(blocks);
    }
}

bool KRVQtClipboard::fetch(const std::string& format_name, Bytes& bytes) {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return read_block(app->clipboard()->mimeData(), format_name, bytes);
    }
    return KRVClipboard::fetch(format_name, bytes);
}
