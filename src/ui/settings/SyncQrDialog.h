#pragma once

#include "models/SyncQrPayload.h"

#include <QCoro/QCoroTask>
#include <QImage>

class QWidget;

namespace quillet {

// The QR code of a text at error-correction level L, version chosen for the text's length, one
// pixel per module with a four-module quiet margin; a null image when the text cannot be
// encoded.
QImage renderQrCode(const QString& text);

// The pairing dialog: the QR code of the payload's pairing text on a white panel, the text itself
// (selectable, with a copy button, for pairing another desktop) and "Done". Completes when closed.
QCoro::Task<> showSyncQrDialog(QWidget* parent, SyncQrPayload payload);

} // namespace quillet
