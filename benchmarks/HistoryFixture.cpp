/*
 * Builds a fixed, repeatable clipboard history for the benchmarks and writes it into a SQLite
 * history store. makeHistory draws every random choice from one generator with a fixed seed, so
 * each run gets the same entries in the same order, newest first. Text entries get their words
 * from text(), which uses the same generator. storeHistory opens a store at the given path and
 * applies all the entries as upserts in one change set, then blocks until that apply has finished.
 */
#include "HistoryFixture.h"

#include "WaitFor.h"
#include "services/SqliteHistoryStore.h"

#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>

namespace quillet::bench {
namespace {

const QStringList kWords = {
    QStringLiteral("the"),      QStringLiteral("clipboard"), QStringLiteral("history"),
    QStringLiteral("meeting"),  QStringLiteral("invoice"),   QStringLiteral("deploy"),
    QStringLiteral("function"), QStringLiteral("return"),    QStringLiteral("value"),
    QStringLiteral("project"),  QStringLiteral("quarterly"), QStringLiteral("report"),
    QStringLiteral("lorem"),    QStringLiteral("ipsum"),     QStringLiteral("dolor"),
    QStringLiteral("server"),   QStringLiteral("database"),  QStringLiteral("password"),
    QStringLiteral("address"),  QStringLiteral("Straße"),    QStringLiteral("café"),
    QStringLiteral("numbers"),  QStringLiteral("12345"),     QStringLiteral("TODO"),
    QStringLiteral("error:"),   QStringLiteral("warning"),   QStringLiteral("customer"),
    QStringLiteral("schedule"), QStringLiteral("tomorrow"),  QStringLiteral("release"),
};
const QStringList kApps = {QStringLiteral("Firefox"), QStringLiteral("Terminal"),
                           QStringLiteral("Code"),    QStringLiteral("Slack"),
                           QStringLiteral("Notes"),   QStringLiteral("GIMP")};

// Characters beyond Latin-1 that ordinary writing carries: typographic quotes, a dash, an emoji.
const QStringList kWide = {QStringLiteral("\u2019"), QStringLiteral("\u2014"),
                           QStringLiteral("\u201C"), QStringLiteral("\U0001F600")};

// Random words; in three texts out of eight one of them is followed by a character beyond
// Latin-1, which makes the whole entry's text UTF-16: with texts 80 % of the history, 30 % of the
// entries.
QString text(QRandomGenerator& rng, int length) {
    QString out;
    out.reserve(length + 16);
    // Placed in the first half, so that the cut at `length` keeps it whole.
    int wideAfter = rng.bounded(8) < 3 ? int(rng.bounded(std::max(1, length / 2))) : -1;
    while (out.size() < length) {
        out += kWords[int(rng.bounded(kWords.size()))];
        // The wide character goes after the first word that brings the text to at least wideAfter
        // characters. Resetting to -1 makes sure it is added only once.
        if (wideAfter >= 0 && out.size() >= wideAfter) {
            out += kWide[int(rng.bounded(kWide.size()))];
            wideAfter = -1;
        }
        // One separator in twelve is a line break, so some texts span several lines.
        out += rng.bounded(12) == 0 ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    out.truncate(length);
    return out;
}

} // namespace

QList<ClipboardItem> makeHistory(int count, const DateTime& now, const QString& imageFolder) {
    // The fixed seed gives the same history on every call with the same arguments.
    QRandomGenerator rng(42);
    QList<ClipboardItem> items;
    items.reserve(count);
    // 20 days in microseconds, since a day holds 86,400,000,000 µs.
    const qint64 span = 20LL * 86'400'000'000LL;
    for (int i = 0; i < count; ++i) {
        ClipboardItemFields f;
        // The index is written as 8 hex digits and then as 12 decimal digits, which gives an id
        // shaped like a UUID that is unique per index. For example, i = 255 gives
        // "000000ff-0000-4000-8000-000000000255".
        f.id = QStringLiteral("%1-0000-4000-8000-%2")
                   .arg(i, 8, 16, QLatin1Char('0'))
                   .arg(i, 12, 10, QLatin1Char('0'));
        // Entry i sits i/count of the span before now, so entry 0 is the newest. With count
        // 10,000, entry 5,000 lands 10 days back. Multiplying before dividing keeps the precision,
        // and -span * i stays well within qint64 for any int count.
        f.createdAt = now.addMicroseconds(-span * i / count).toLocal();
        f.sourceApp = kApps[int(rng.bounded(kApps.size()))];
        f.index = i + 1;
        f.originDeviceId = QStringLiteral("5b0f3a3e-8d1c-4a5e-9a57-0c6f8a1d2b3c");
        // kind is 0..99: below 80 makes a text (80 %), 80..94 a link (15 %), and 95..99 an image
        // (5 %).
        const int kind = int(rng.bounded(100));
        if (kind < 80) {
            f.type = ClipboardItemType::Text;
            f.text = text(rng, 20 + int(rng.bounded(1981)));
            f.metadata = QStringLiteral("%1 characters").arg(f.text->size());
        } else if (kind < 95) {
            f.type = ClipboardItemType::Link;
            f.url = QStringLiteral("https://example%1.com/path/%2?q=%3")
                        .arg(rng.bounded(50))
                        .arg(i)
                        .arg(rng.bounded(1000));
            f.text = f.url;
            f.metadata = QStringLiteral("example.com");
        } else {
            f.type = ClipboardItemType::Image;
            // The image path only names a file under imageFolder after the id; no file is written
            // here.
            f.imageUrl = QStringLiteral("%1/%2.png").arg(imageFolder, f.id);
            f.metadata =
                QStringLiteral("%1 x %2").arg(rng.bounded(100, 3000)).arg(rng.bounded(100, 2000));
        }
        // One entry in fifty is put on one of the boards board-0 to board-2.
        if (rng.bounded(50) == 0)
            f.boardId = QStringLiteral("board-%1").arg(rng.bounded(3));
        items.append(ClipboardItem(std::move(f)));
    }
    return items;
}

void storeHistory(const QString& path, const QList<ClipboardItem>& items) {
    SqliteHistoryStore store(path);
    store.open();
    HistoryChanges changes;
    // Reverse iteration queues the upserts oldest first.
    for (auto it = items.crbegin(); it != items.crend(); ++it)
        changes.upserts.push_back(*it);
    testing::waitFor(store.apply(std::move(changes)));
}

} // namespace quillet::bench
