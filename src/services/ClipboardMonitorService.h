#pragma once

#include "core/InstalledInstance.h"
#include "core/Uuid.h"
#include "models/ClipboardItem.h"

#include <QObject>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <optional>

namespace quillet {

class CaptureControl;
class ClipboardChannel;
class ClipboardRepository;
class Clock;
struct ClipboardContent;
struct ClipboardWriteRequest;

// Turns clipboard changes into history entries: every 500 ms it asks the host whether the
// clipboard changed and, when it did, reads it and hands a new entry to the repository. Writing
// an entry back marks the next tick so that the program's own write is not captured. A copy
// that the capture control turns away (paused, an ignored application, "ignore the next copy")
// is dropped before anything of it is stored: no entry, no image file.
//
// Where the host has a primary selection and the user wants it kept, a selection becomes an entry
// once it is finished: unchanged for kSelectionSettleMs with no mouse button or Shift held. A
// selection that extends the one kept just before replaces its entry. Kept in step with the
// clipboard, a finished selection is also put on the clipboard and a kept copy also becomes the
// selection; neither comes back as an entry of its own.
class ClipboardMonitorService final : public QObject,
                                      public InstalledInstance<ClipboardMonitorService> {
    Q_OBJECT
public:
    static constexpr int kPollIntervalMs = 500;
    static constexpr int kSelectionSettleMs = 400;

    // `control` none: every copy is kept.
    ClipboardMonitorService(ClipboardChannel& channel, ClipboardRepository& repository,
                            const Clock& clock, QString imageFolder,
                            CaptureControl* control = nullptr, UuidGenerator newId = randomUuid,
                            int pollIntervalMs = kPollIntervalMs, QObject* parent = nullptr);

    // Takes the current change count as the baseline and starts polling; once.
    QCoro::Task<> start();
    bool isStarted() const { return m_started; }
    // Writes an entry to the clipboard; the write does not come back as a new entry.
    QCoro::Task<> pasteItem(ClipboardItem item);
    // Puts a text on the clipboard and keeps it as a copy made in `sourceApp` would be, unless
    // capture is paused or the next copy is to be let go; answers whether it was kept.
    QCoro::Task<bool> copyText(QString text, QString sourceApp);
    // One poll tick (the timer runs these).
    QCoro::Task<> poll();
    // Whether finished selections are kept, and whether they and copies are kept in step.
    void setSelectionCapture(bool capture, bool followClipboard);

    // "1 character", "5 characters", "1,001 characters".
    static QString charCountLabel(qint64 count);
    // "1 file", "3 files".
    static QString fileCountLabel(qint64 count);
    static QString fingerprintFor(const ClipboardItem& item);
    static QString digest(QStringView text);

private:
    QCoro::Task<qint64> changeCount();
    QCoro::Task<> pollNative();
    std::optional<ClipboardItem> buildItem(const ClipboardContent& content,
                                           const QString& sourceApp, bool fromSelection = false);
    ClipboardItemFields newFields(ClipboardItemType type, const QString& sourceApp,
                                  bool fromSelection);
    void selectionChanged();
    QCoro::Task<> settleSelection();
    QCoro::Task<> captureSelection();
    // The entry a kept selection is replaced by when the next one extends it.
    QCoro::Task<> replaceExtendedSelection(const ClipboardItem& item);
    static ClipboardWriteRequest writeRequestFor(const ClipboardItem& item);
    // The copy's source app ("Unknown" when none is known), unless it is not to be kept.
    std::optional<QString> keptSourceApp(const std::optional<QString>& app) const;
    QString writeImageFile(const QString& id, const QByteArray& bytes) const;
    QCoro::Task<> addIfNew(ClipboardItem item);
    // Whether the control lets go of a copy that could be kept.
    bool letsGo(const ClipboardContent& content);

    ClipboardChannel& m_channel;
    ClipboardRepository& m_repository;
    const Clock& m_clock;
    QString m_imageFolder;
    CaptureControl* m_control;
    UuidGenerator m_newId;
    QTimer m_timer;
    qint64 m_lastChangeCount = -1;
    bool m_started = false;
    bool m_suppressNextChange = false;
    std::optional<QString> m_lastFingerprint;
    QTimer m_selectionTimer;
    bool m_captureSelection = false;
    bool m_selectionFollowsClipboard = false;
    // The entry of the selection kept last, and its text.
    std::optional<std::pair<QString, QString>> m_lastSelection;
};

} // namespace quillet
