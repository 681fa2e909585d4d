/*
 * Tests IniPreferencesStore by pointing a store at a file in a fresh temporary folder, writing
 * through setValue or remove, and finishing each returned task with testing::waitFor. Each value
 * is then checked from the writing store, from a store opened anew on the file, and through the
 * static readOnly. writeFile lays down hand-written or damaged contents, and errorOf turns a
 * thrown QuilletError into its kind. linesOf counts the file lines a key occupies, so anything
 * left over from an earlier write shows up. Table-driven tests wrap the variant Value in Stored
 * and Expected so that QFETCH can carry it.
 */
#include "core/QuilletError.h"
#include "services/IniPreferencesStore.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <limits>

#include "WaitFor.h"

using namespace quillet;
using Value = PreferencesStore::Value;

namespace {
// Values in QTest tables, wrapped: Qt's meta types would look for a comparison that a variant
// of these alternatives declares but cannot instantiate.
struct Stored {
    Value value;
};
struct Expected {
    std::optional<Value> value; // nothing: a Format error
};
} // namespace

// Registers the two wrappers with Qt's meta types, so QTest::addColumn and QFETCH can carry them
// where a bare Value could not.
Q_DECLARE_METATYPE(Stored)
Q_DECLARE_METATYPE(Expected)

namespace {

// Builds the list alternative of Value from plain strings, so table rows can be written as brace
// lists.
StoredStringList listOf(const QStringList& strings) {
    return StoredStringList::fromStrings(strings);
}

// Gives a readable form of a value for QVERIFY2 failure messages, so a mismatch shows the type
// that came back and not only its contents. The alternatives are tested in turn, and whatever is
// not an integer, boolean or text is taken to be a list; a list of "a" and "b" prints as list
// [a|b].
QString describe(const std::optional<Value>& value) {
    if (!value)
        return QStringLiteral("nothing");
    if (const auto* n = std::get_if<qint64>(&*value))
        return QStringLiteral("integer %1").arg(*n);
    if (const auto* b = std::get_if<bool>(&*value))
        return QStringLiteral("boolean %1").arg(*b ? "true" : "false");
    if (const auto* s = std::get_if<QString>(&*value))
        return QStringLiteral("text \"%1\"").arg(*s);
    return QStringLiteral("list [%1]")
        .arg(std::get<StoredStringList>(*value).toStringList().join(QStringLiteral("|")));
}

// The QVERIFY and QCOMPARE here record a failure and return from this helper; the test that called
// it goes on.
void writeFile(const QString& path, const QByteArray& contents) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(contents), contents.size());
}

// The lines of the file that hold something of `key`.
int linesOf(const QString& path, const QByteArray& key) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    int count = 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        count += line.startsWith(key + '=') || line.startsWith(key + '\\') ? 1 : 0;
    return count;
}

// The read runs inside the try, so any QuilletError it throws becomes its kind; exceptions of
// other types are not caught here.
QuilletError::Kind errorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const QuilletError& e) {
        return e.kind();
    }
    return QuilletError::Kind::Unimplemented; // stands for "no error"
}

} // namespace

class TestIniPreferencesStore final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each value comes back with its own type and exactly its contents: from the store that
    // wrote it (before the write is done), from the file when opened again, and read-only.
    void valuesRoundTrip_data() {
        QTest::addColumn<Stored>("stored");
        // The rows cover each alternative of Value at its edges: both integer extremes, both
        // booleans, empty text, text that looks like another type or like INI or Qt syntax,
        // embedded NUL and line breaks, and lists with zero, one and many items, including empty
        // items.
        QTest::newRow("integer") << Stored{Value(qint64(30))};
        QTest::newRow("negative integer") << Stored{Value(qint64(-42))};
        QTest::newRow("largest integer") << Stored{Value(std::numeric_limits<qint64>::max())};
        QTest::newRow("smallest integer") << Stored{Value(std::numeric_limits<qint64>::min())};
        QTest::newRow("true") << Stored{Value(true)};
        QTest::newRow("false") << Stored{Value(false)};
        QTest::newRow("empty text") << Stored{Value(QString())};
        QTest::newRow("text like a number") << Stored{Value(QStringLiteral("1234"))};
        QTest::newRow("text like a boolean") << Stored{Value(QStringLiteral("true"))};
        QTest::newRow("text with commas") << Stored{Value(QStringLiteral("a,b, c"))};
        QTest::newRow("text with line breaks") << Stored{Value(QStringLiteral("x\ny\r\n"))};
        QTest::newRow("text with spaces around") << Stored{Value(QStringLiteral("  padded "))};
        QTest::newRow("unicode text") << Stored{Value(QStringLiteral("ünïcödé \U0001F600 \u4e2d"))};
        QTest::newRow("text of INI syntax")
            << Stored{Value(QStringLiteral("[strings]\nk=v ; \"quoted\" back\\slash\ttab #"))};
        QTest::newRow("text like a Qt form") << Stored{Value(QStringLiteral("@Invalid()"))};
        QTest::newRow("text with NUL")
            << Stored{Value(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))};
        QTest::newRow("hotkey JSON")
            << Stored{Value(QStringLiteral("{\"keyCode\":17,\"modifiers\":[\"meta\",\"shift\"]}"))};
        QTest::newRow("empty list") << Stored{Value(listOf({}))};
        QTest::newRow("list of one empty text") << Stored{Value(listOf({QString()}))};
        QTest::newRow("list of one") << Stored{Value(listOf({QStringLiteral("only")}))};
        QTest::newRow("list of one with a comma") << Stored{Value(listOf({QStringLiteral("a,b")}))};
        QTest::newRow("list of many") << Stored{
            Value(listOf({QStringLiteral("a,b"), QString(), QStringLiteral("x\ny"),
                          QStringLiteral("ünï \U0001F600"), QStringLiteral("@Invalid()"),
                          QStringLiteral(" "), QStringLiteral("{\"id\":\"b1\",\"n\":[1,2]}")}))};
        QTest::newRow("list with NUL")
            << Stored{Value(listOf({QStringLiteral("a"), QStringLiteral("b") + QChar(0)}))};
        QTest::newRow("list of two empty texts") << Stored{Value(listOf({QString(), QString()}))};
        QTest::newRow("list of quoted items") << Stored{Value(
            listOf({QStringLiteral("\"q\""), QStringLiteral("a, b"), QStringLiteral("@@x")}))};
        QStringList twelve;
        for (int i = 1; i <= 12; ++i)
            twelve << QString::number(i);
        // Twelve items push list indexes to two digits, so any ordering of items as text (1, 10,
        // 11, 12, 2, ...) would show up as a changed list.
        QTest::newRow("list past nine items") << Stored{Value(listOf(twelve))};
    }
    void valuesRoundTrip() {
        QFETCH(Stored, stored);
        const Value& value = stored.value;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("quillet.conf"));
        // A neighbour of every type shares the file.
        const std::pair<QString, Value> neighbours[] = {
            {QStringLiteral("n"), qint64(7)},
            {QStringLiteral("b"), false},
            {QStringLiteral("s"), QStringLiteral("7")},
            {QStringLiteral("l"), listOf({QStringLiteral("7")})}};
        {
            IniPreferencesStore store(path);
            for (const auto& [key, neighbour] : neighbours)
                testing::waitFor(store.setValue(key, neighbour));
            auto write = store.setValue(QStringLiteral("key"), value);
            // The read comes before the write task is awaited, so the store has to answer from the
            // value it has pending and not from the file.
            QVERIFY2(store.value(QStringLiteral("key")) == value,
                     qPrintable(describe(store.value(QStringLiteral("key")))));
            testing::waitFor(std::move(write));
        }
        const IniPreferencesStore reopened(path);
        QVERIFY2(reopened.value(QStringLiteral("key")) == value,
                 qPrintable(describe(reopened.value(QStringLiteral("key")))));
        // The second argument is passed empty here and in every other call in this file.
        QVERIFY(IniPreferencesStore::readOnly(path, {}, QStringLiteral("key")) == value);
        for (const auto& [key, neighbour] : neighbours)
            QVERIFY2(reopened.value(key) == neighbour, qPrintable(key));
    }

    // A value changed to another type or length, or removed, leaves nothing of its earlier self
    // behind in the file.
    void rewritesReplaceTheWholeValue() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("quillet.conf"));
        const QString key = QStringLiteral("k");
        // Each step changes the type or the length of the value: three items, then one, then
        // integer, text, boolean and the empty list. A leftover from the step before would show up
        // in the line count.
        const Value steps[] = {
            listOf({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}),
            listOf({QStringLiteral("z")}),
            qint64(3),
            QStringLiteral("3"),
            true,
            listOf({})};
        for (const Value& step : steps) {
            {
                // The store is scoped so that it is destroyed before the reopen, and each step
                // reads a fresh store from the file alone.
                IniPreferencesStore store(path);
                testing::waitFor(store.setValue(key, step));
            }
            const IniPreferencesStore reopened(path);
            QVERIFY2(reopened.value(key) == step, qPrintable(describe(reopened.value(key))));
            // Exactly one line for k means the earlier value's entry, under another section or as
            // extra list lines, is gone.
            QCOMPARE(linesOf(path, "k"), 1);
        }
        {
            IniPreferencesStore store(path);
            testing::waitFor(store.remove(key));
            // Removing a key that was never written must finish without throwing, since waitFor
            // would otherwise rethrow the error.
            testing::waitFor(store.remove(QStringLiteral("never_there")));
        }
        QVERIFY(!IniPreferencesStore(path).contains(key));
        // After the removal no line at all starts with k, so nothing of the last value, the empty
        // list, remains.
        QCOMPARE(linesOf(path, "k"), 0);
    }

    // The file as a person reads and edits it: a section per type, keys by their own names.
    void editedByHand_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("key");
        QTest::addColumn<Expected>("wanted");

        // The spaces around '=' are allowed: "retention_days = 7" still reads as the integer 7.
        QTest::newRow("integer") << QByteArray("[integers]\nretention_days = 7\n")
                                 << QStringLiteral("retention_days") << Expected{qint64(7)};
        // The section decides the type, so the same "7" under strings is the text "7", not a
        // number.
        QTest::newRow("integer as a text")
            << QByteArray("[strings]\nretention_days=7\n") << QStringLiteral("retention_days")
            << Expected{QStringLiteral("7")};
        QTest::newRow("boolean") << QByteArray("[booleans]\nsync=true\n") << QStringLiteral("sync")
                                 << Expected{true};
        QTest::newRow("quoted text with a comma")
            << QByteArray("[strings]\nhint=\"a, b\"\n") << QStringLiteral("hint")
            << Expected{QStringLiteral("a, b")};
        // Commas split list items unless quoted, and the trailing ", " yields a third, empty item:
        // a, "b,c", and nothing give ["a", "b,c", ""].
        QTest::newRow("list") << QByteArray("[string_lists]\nl=a, \"b,c\", \n")
                              << QStringLiteral("l")
                              << Expected{listOf(
                                     {QStringLiteral("a"), QStringLiteral("b,c"), QString()})};
        QTest::newRow("list of one")
            << QByteArray("[string_lists]\nl=only\n") << QStringLiteral("l")
            << Expected{listOf({QStringLiteral("only")})};
        // "@Invalid()" is the form that reads back as an empty list, whereas a bare single word is
        // a list of one.
        QTest::newRow("empty list") << QByteArray("[string_lists]\nl=@Invalid()\n")
                                    << QStringLiteral("l") << Expected{listOf({})};
        // From here each row has an empty Expected, meaning the read must throw a Format error
        // rather than give a value or nothing.
        QTest::newRow("not a whole number") << QByteArray("[integers]\nretention_days=seven\n")
                                            << QStringLiteral("retention_days") << Expected{};
        QTest::newRow("neither true nor false")
            << QByteArray("[booleans]\nsync=yes\n") << QStringLiteral("sync") << Expected{};
        QTest::newRow("unquoted comma")
            << QByteArray("[strings]\nhint=a, b\n") << QStringLiteral("hint") << Expected{};
        QTest::newRow("list item of another form")
            << QByteArray("[string_lists]\nl=a, @ByteArray(b)\n") << QStringLiteral("l")
            << Expected{};
        QTest::newRow("group among lists")
            << QByteArray("[string_lists]\nl\\1\\value=a\n") << QStringLiteral("l") << Expected{};
        QTest::newRow("group among single values")
            << QByteArray("[strings]\nk\\sub=a\n") << QStringLiteral("k") << Expected{};
        // A key found under two sections has no single type, so it is a Format error rather than
        // either value.
        QTest::newRow("under two types")
            << QByteArray("[integers]\nk=1\n[strings]\nk=1\n") << QStringLiteral("k") << Expected{};
    }
    void editedByHand() {
        QFETCH(QByteArray, contents);
        QFETCH(QString, key);
        QFETCH(Expected, wanted);
        const std::optional<Value>& expected = wanted.value;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("quillet.conf"));
        // A valid integer is appended after every row's contents, so each row also checks that a
        // bad entry elsewhere does not stop others from being read.
        writeFile(path, contents + "[integers]\nneighbour=5\n");
        const IniPreferencesStore store(path);
        QCOMPARE(store.intValue(QStringLiteral("neighbour")), std::optional<qint64>(5));
        if (expected) {
            QVERIFY2(store.value(key) == expected, qPrintable(describe(store.value(key))));
        } else {
            // Both the open store and the static readOnly must reject the value the same way.
            QCOMPARE(errorOf([&] { store.value(key); }), QuilletError::Kind::Format);
            QCOMPARE(errorOf([&] { IniPreferencesStore::readOnly(path, {}, key); }),
                     QuilletError::Kind::Format);
        }
    }

    // A typed read of a value of another type is a Format error, as a read of a value that its
    // section cannot hold; the value can still be replaced.
    void wrongTypeIsAFormatError() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("quillet.conf"));
        // The file deliberately puts retention_days under strings and sync under integers, so
        // every typed read below asks for the wrong type.
        writeFile(path, "[strings]\nretention_days=30\n[integers]\nsync=1\n");
        IniPreferencesStore store(path);
        QCOMPARE(errorOf([&] { store.intValue(QStringLiteral("retention_days")); }),
                 QuilletError::Kind::Format);
        QCOMPARE(errorOf([&] { store.boolValue(QStringLiteral("sync")); }),
                 QuilletError::Kind::Format);
        QCOMPARE(errorOf([&] { store.stringListValue(QStringLiteral("sync")); }),
                 QuilletError::Kind::Format);
        // Writing the right type replaces the wrong-typed entry, and a fresh store then reads it
        // as an integer.
        testing::waitFor(store.setValue(QStringLiteral("retention_days"), qint64(30)));
        QCOMPARE(IniPreferencesStore(path).intValue(QStringLiteral("retention_days")),
                 std::optional<qint64>(30));
    }

    // Whatever the file holds, opening it does not fail, the values that can be read are read,
    // and the next write leaves a file that reads cleanly with everything that could be read.
    void damagedFile_data() {
        QTest::addColumn<QByteArray>("contents");
        // Rows where this is false hold no readable survivor, so intValue must give nothing for it
        // instead of throwing.
        QTest::addColumn<bool>("survivorKept"); // "[integers] survivor=3" still reads
        QByteArray garbage;
        // Builds 512 bytes from a fixed formula, so the same garbage is produced on every run.
        for (int i = 0; i < 512; ++i)
            garbage.append(char((i * 131 + 7) % 256));
        QTest::newRow("binary garbage") << garbage << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("section without its bracket")
            << QByteArray("[integers\nsurvivor=3\n") << true;
        QTest::newRow("line that is no setting")
            << QByteArray("[integers]\nsurvivor=3\nthis is no setting\n") << true;
        QTest::newRow("quote never closed")
            << QByteArray("[integers]\nsurvivor=3\n[strings]\nhint=\"never closed\n") << true;
        QTest::newRow("an earlier version's preference file")
            << QByteArray("QPRF\x01\x01\0\0\x08\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x1e\0\0\0\0\0\0\0",
                          32)
            << false;
        QTest::newRow("Qt's own forms")
            << QByteArray("[integers]\nsurvivor=3\nk=@Variant(\\0\\0\\0\\x7f)\n"
                          "[strings]\nb=@ByteArray(x)\n")
            << true;
    }
    void damagedFile() {
        QFETCH(QByteArray, contents);
        QFETCH(bool, survivorKept);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("quillet.conf"));
        writeFile(path, contents);
        {
            IniPreferencesStore store(path);
            QCOMPARE(store.intValue(QStringLiteral("survivor")),
                     survivorKept ? std::optional<qint64>(3) : std::nullopt);
            // Whether these reads throw is not checked; each must only return or throw a
            // QuilletError.
            for (const char* key : {"k", "b", "hint", "retention_days"})
                errorOf([&] { store.value(QString::fromLatin1(key)); }); // no crash
            // This write forces the store to write the whole file anew from what it could read.
            testing::waitFor(store.setValue(QStringLiteral("written"), true));
        }
        // From here on any warning Qt logs fails the test, so the rewritten file must read without
        // complaint.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        const IniPreferencesStore reopened(path);
        QCOMPARE(reopened.boolValue(QStringLiteral("written")), std::optional<bool>(true));
        QCOMPARE(reopened.intValue(QStringLiteral("survivor")),
                 survivorKept ? std::optional<qint64>(3) : std::nullopt);
    }

    // A file that is there but cannot be read (here a folder in its place) fails every read
    // with a Storage error and every write too, without replacing it; a failed write stays
    // readable in the store and is written with the next one once that can be done.
    void unreadableFileFailsReadsAndWrites() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("quillet.conf"));
        // A folder stands where the file should be, with something inside it, so the path exists
        // but cannot be read or replaced as a file.
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        IniPreferencesStore store(path);
        QCOMPARE(errorOf([&] { store.value(QStringLiteral("k")); }), QuilletError::Kind::Storage);
        // The write fails with the same Storage error, since waitFor rethrows what the task threw.
        QCOMPARE(errorOf([&] { testing::waitFor(store.setValue(QStringLiteral("k"), true)); }),
                 QuilletError::Kind::Storage);
        // The failed write is still visible from the store's own reads.
        QCOMPARE(store.boolValue(QStringLiteral("k")), std::optional<bool>(true));
        // The folder and its contents are still there, so the failed write did not remove or
        // overwrite what stood at the path.
        QVERIFY(QFileInfo(path + QStringLiteral("/inside")).isDir());

        QVERIFY(QDir(path).removeRecursively());
        // Once the folder is gone, this write also carries the earlier failed one for k, as the
        // two readOnly checks show.
        testing::waitFor(store.setValue(QStringLiteral("other"), qint64(2)));
        QCOMPARE(IniPreferencesStore::readOnly(path, {}, QStringLiteral("k")),
                 std::optional<Value>(true));
        QCOMPARE(IniPreferencesStore::readOnly(path, {}, QStringLiteral("other")),
                 std::optional<Value>(qint64(2)));
    }

    // Readable and writable by its owner only, even when it was readable by others before; a
    // folder made for it is the owner's only.
    void fileIsTheOwnersOnly() {
        QTemporaryDir dir;
        // The parent folder "new" does not exist yet, so the store has to create it.
        const QString path = dir.filePath(QStringLiteral("new/quillet.conf"));
        {
            IniPreferencesStore store(path);
            testing::waitFor(store.setValue(QStringLiteral("k"), true));
        }
        const auto owner = QFile::ReadOwner | QFile::WriteOwner;
        // Outside the bits the mask clears, only owner read and write may be set: no execute and
        // nothing for group or others.
        QCOMPARE(QFile::permissions(path) & ~QFile::Permissions(0x0F00), owner);
        // The created folder may not be listed by the group or by others, and may not be entered
        // by others.
        QCOMPARE(QFile::permissions(dir.filePath(QStringLiteral("new"))) &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
                 QFile::Permissions());

        // The file is opened up to group and others before the second write, which must narrow it
        // back to the owner.
        QVERIFY(QFile::setPermissions(path, owner | QFile::ReadGroup | QFile::ReadOther));
        {
            IniPreferencesStore store(path);
            testing::waitFor(store.setValue(QStringLiteral("k"), false));
        }
        QCOMPARE(QFile::permissions(path) & ~QFile::Permissions(0x0F00), owner);
    }

    void queuedWritesCoalesceAndReadTheirOwnWrites() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("quillet.conf"));
        IniPreferencesStore store(path);
        std::vector<QCoro::Task<>> writes;
        // 155 write tasks are queued without awaiting any of them. Every read in the loop must
        // already see the latest counter.
        for (qint64 i = 1; i <= 50; ++i) {
            writes.push_back(store.setValue(QStringLiteral("counter"), i));
            writes.push_back(store.setValue(QStringLiteral("text"), QString::number(i)));
            // At i = 50 the text is set to "50" and then removed, so the final absence of text
            // shows the removal, queued last, also landed last on disk.
            if (i % 10 == 0)
                writes.push_back(store.remove(QStringLiteral("text")));
            QCOMPARE(store.intValue(QStringLiteral("counter")), std::optional<qint64>(i));
        }
        // The tasks are awaited only after all have been queued, in the order they were started.
        for (auto& w : writes)
            testing::waitFor(std::move(w));
        const IniPreferencesStore reopened(path);
        QCOMPARE(reopened.intValue(QStringLiteral("counter")), std::optional<qint64>(50));
        QVERIFY(!reopened.contains(QStringLiteral("text")));
    }

    void keysThatCannotNameAPreference_data() {
        QTest::addColumn<QString>("key");
        // Rows include path and group separators, the empty key, leading dot or dash, whitespace,
        // a line break, and INI section or assignment syntax.
        for (const char* key :
             {"a/b", "a\\b", "", ".hidden", "with space", "-dash", "line\n", "[section]", "k=v"})
            QTest::newRow(key) << QString::fromLatin1(key);
        // 129 is one past the 128 characters that plainKeysAreKept accepts.
        QTest::newRow("129 characters") << QString(129, QLatin1Char('k'));
        QTest::newRow("beyond ASCII") << QStringLiteral("caf\u00e9");
    }
    void keysThatCannotNameAPreference() {
        QFETCH(QString, key);
        QTemporaryDir dir;
        IniPreferencesStore store(dir.filePath(QStringLiteral("quillet.conf")));
        // The key is rejected before the file is touched, for reads and writes alike.
        QCOMPARE(errorOf([&] { store.value(key); }), QuilletError::Kind::Argument);
        QCOMPARE(errorOf([&] { testing::waitFor(store.setValue(key, true)); }),
                 QuilletError::Kind::Argument);
        // The empty folder shows that a rejected write created no file, not even a temporary one.
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void plainKeysAreKept_data() {
        QTest::addColumn<QString>("key");
        // Besides ordinary names, these include a digit-only key and words such as size, value and
        // General that could be mistaken for parts of an INI layout; each must store and read back
        // under its own name.
        for (const char* key :
             {"k", "_x", "9", "clipboard_seed_cleared_v1", "a.b-c_d", "size", "value", "General"})
            QTest::newRow(key) << QString::fromLatin1(key);
        QTest::newRow("128 characters") << QString(128, QLatin1Char('k'));
    }
    void plainKeysAreKept() {
        QFETCH(QString, key);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("quillet.conf"));
        {
            IniPreferencesStore store(path);
            testing::waitFor(store.setValue(key, QStringLiteral("v")));
        }
        QCOMPARE(IniPreferencesStore(path).stringValue(key),
                 std::optional<QString>(QStringLiteral("v")));
    }

    // What a write killed between writing and renaming leaves behind goes at the next opening;
    // other files beside the settings file stay.
    void staleTemporariesAreCleared() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("quillet.conf"));
        // A sibling named as the settings file plus a dot and six letters and digits stands for a
        // temporary left by an interrupted write.
        writeFile(path + QStringLiteral(".Ab12Cd"), "[integers]\nk=1\n");
        // A sibling with another suffix must be left alone, so the clearing does not just remove
        // every file that starts with the settings file's name.
        writeFile(path + QStringLiteral(".notes"), "mine");
        // Only opening the store, with no read or write, is enough to clear the temporary.
        const IniPreferencesStore store(path);
        QVERIFY(!QFile::exists(path + QStringLiteral(".Ab12Cd")));
        QVERIFY(QFile::exists(path + QStringLiteral(".notes")));
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestIniPreferencesStore)
#include "tst_inipreferencesstore.moc"
