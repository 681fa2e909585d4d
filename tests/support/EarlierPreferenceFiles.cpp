/*
 * Encodes one preference value in the earlier binary format and writes it to its own file.
 */
#include "EarlierPreferenceFiles.h"

#include <QDir>
#include <QFile>

#include <stdexcept>
#include <string>

namespace quillet::testing {
namespace {

// Writes the low `bytes` bytes of value, least significant first. For example, 0x0102 with 2 bytes
// gives 02 01.
void putLE(std::string& out, quint64 value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

void writeEarlierPreference(const QString& folder, const QString& key,
                            const PreferencesStore::Value& value) {
    char type = 0;
    std::string payload;
    quint32 count = 0;
    if (const auto* n = std::get_if<qint64>(&value)) {
        type = 1;
        // A negative number is stored as its two's-complement bit pattern through the unsigned
        // cast.
        putLE(payload, quint64(*n), 8);
    } else if (const auto* b = std::get_if<bool>(&value)) {
        type = 2;
        payload.push_back(*b ? '\1' : '\0');
    } else if (const auto* s = std::get_if<QString>(&value)) {
        type = 3;
        // Strings are stored as UTF-8 with no terminator; their length goes in the header.
        payload = s->toStdString();
    } else {
        type = 4;
        const auto& list = std::get<StoredStringList>(value);
        count = quint32(list.size());
        // Each element is a 4-byte length followed by its bytes. `count` holds the number of
        // elements and stays 0 for values that are not lists.
        list.forEach([&payload](std::string_view element) {
            putLE(payload, element.size(), 4);
            payload.append(element);
        });
    }
    // The header takes 24 bytes before the payload: 5 for the signature and version, 1 for the
    // type, 2 zero bytes, 8 for the payload length, 4 for the count and 4 zero bytes.
    std::string file("QPRF\x01", 5);
    file.push_back(type);
    file.append(2, '\0');
    putLE(file, payload.size(), 8);
    putLE(file, count, 4);
    file.append(4, '\0');
    file += payload;

    QDir().mkpath(folder);
    // WriteOnly truncates any file already there for this key.
    QFile out(folder + QLatin1Char('/') + key + QStringLiteral(".pref"));
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(file.data(), qint64(file.size())) != qint64(file.size()))
        throw std::runtime_error("cannot write an earlier preference file");
}

} // namespace quillet::testing
