/*
 * Draws a sync pairing payload as a QR code and shows it in a dialog together with the same text,
 * for copying. renderQrCode uses libqrencode to turn text into a monochrome image with one pixel
 * per module. showSyncQrDialog encodes the payload once, scales that image onto a white rounded
 * panel, and hands the dialog to AlertDialog::run, which opens it and deletes it once it has
 * closed.
 */
#include "ui/settings/SyncQrDialog.h"

#include "ui/widgets/AlertDialog.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <qrencode.h>

#include <memory>

namespace quillet {

QImage renderQrCode(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets qrencode choose the smallest symbol that fits the text. The unique_ptr frees
    // the symbol with QRcode_free on every return path, and a failed encoding comes back null.
    const std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_L), QRcode_free);
    if (!code)
        return {};
    constexpr int kMargin = 4;
    // Example: a 25-module symbol gives a 33-pixel square image, with four blank modules on each
    // side.
    const int size = code->width + 2 * kMargin;
    QImage image(size, size, QImage::Format_Mono);
    // Colour index 0 is white and 1 is black. fill(0) paints the whole image white, quiet margin
    // included, before the dark modules are set.
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    image.fill(0);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Only the lowest bit of each module byte marks a dark module; the other bits carry
            // qrencode's own bookkeeping.
            if (code->data[y * code->width + x] & 1)
                image.setPixel(x + kMargin, y + kMargin, 1);
        }
    }
    return image;
}

QCoro::Task<> showSyncQrDialog(QWidget* parent, SyncQrPayload payload) {
    const QString text = payload.encode();
    QPointer<QDialog> dialog = new QDialog(parent);
    dialog->setWindowTitle(
        QCoreApplication::translate("quillet::SyncQrDialog", "Pair mobile device"));
    dialog->setStyleSheet(QStringLiteral(
        "QDialog { background: #2A2A2A; } QLabel { color: rgba(255, 255, 255, 0.65); "
        "font-size: 13px; } QLabel#title { color: white; font-size: 16px; font-weight: 600; }"
        "QLineEdit { background: rgba(255, 255, 255, 0.08); color: white; border-radius: 6px;"
        " padding: 4px; } QPushButton { color: #0A84FF; background: transparent; border: none; }"));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(20, 18, 20, 14);
    auto* title = new QLabel(
        QCoreApplication::translate("quillet::SyncQrDialog", "Pair mobile device"), dialog);
    title->setObjectName(QStringLiteral("title"));
    column->addWidget(title);

    constexpr int kWidth = 280;
    const QImage code = renderQrCode(text);
    QPixmap panel(kWidth, kWidth);
    panel.fill(Qt::transparent);
    {
        QPainter p(&panel);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(panel.rect(), 12, 12);
        // The code fills a 256-pixel square inside the 280-pixel panel, leaving a 12-pixel white
        // border. A 33-pixel image is scaled by about 7.8, with smoothing off so that module edges
        // stay sharp instead of blurring. A null image draws nothing and leaves the panel plain
        // white.
        const int inner = kWidth - 24;
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(QRect(12, 12, inner, inner), code);
    }
    auto* qr = new QLabel(dialog);
    qr->setObjectName(QStringLiteral("qrCode"));
    qr->setPixmap(panel);
    qr->setAccessibleName(QCoreApplication::translate("quillet::SyncQrDialog", "Pairing QR code"));
    column->addWidget(qr, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    auto* explanation =
        new QLabel(QCoreApplication::translate(
                       "quillet::SyncQrDialog",
                       "Scan this code on your phone to use the same sync backend. You still need "
                       "to sign in and set the encryption passphrase on mobile."),
                   dialog);
    explanation->setWordWrap(true);
    explanation->setFixedWidth(kWidth);
    column->addWidget(explanation);
    // Another desktop has no camera to scan with: the same pairing as text.
    auto* pairing = new QLineEdit(text, dialog);
    pairing->setObjectName(QStringLiteral("pairingText"));
    pairing->setReadOnly(true);
    pairing->setAccessibleName(
        QCoreApplication::translate("quillet::SyncQrDialog", "Pairing text"));
    pairing->setFixedWidth(kWidth);
    column->addWidget(pairing);
    auto* buttons = new QHBoxLayout();
    auto* copy = new QPushButton(
        QCoreApplication::translate("quillet::SyncQrDialog", "Copy pairing text"), dialog);
    QObject::connect(copy, &QPushButton::clicked, dialog,
                     [text] { QGuiApplication::clipboard()->setText(text); });
    auto* done =
        new QPushButton(QCoreApplication::translate("quillet::SyncQrDialog", "Done"), dialog);
    QObject::connect(done, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(copy);
    buttons->addStretch();
    buttons->addWidget(done);
    column->addLayout(buttons);
    done->setDefault(true);
    // The coroutine completes only once the dialog has closed; run also deletes the dialog, which
    // is why it is held through a QPointer.
    auto run = AlertDialog::run(dialog);
    co_await run;
}

} // namespace quillet
