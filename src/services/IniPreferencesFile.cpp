#include "services/IniPreferencesFile.h"

#include "core/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet {
namespace {

const QString kIntegers = QStringLiteral("integers");
const QString kBooleans = QStringLiteral("booleans");
const QString kStrings = QStringLiteral("strings");
const QString kStringLists = QStringLiteral("string_lists");
const QString kMigrated = QStringLiteral("migrated_from_preferences_folder");
const QString kTrue = QStringLiteral("true");
const QString kFalse = QStringLiteral("false");

const QString kNotOneText =
    QStringLiteral("is not one text (a text that holds a comma goes in double quotes)");

const QString& sectionOf(const PreferencesStore::Value& value) {
    if (std::holds_alternative<qint64>(value))
        return kIntegers;
    if (std::holds_alternative<bool>(value))
        return kBooleans;
    if (std::holds_alternative<QString>(value))
        return kStrings;
    return kStringLists;
}

// What QSettings read for one value: a text, or nothing when the file holds something else
// there (a list of unquoted items, one of Qt's "@" forms).
std::optional<QString> text(const QVariant& stored) {
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    return stored.toString();
}

IniPreferencesFile::Entry unreadable(QString problem) {
    return {qint64(0), std::move(problem)};
}

IniPreferencesFile::Entry readSingle(const QString& section, const QVariant& stored) {
    const std::optional<QString> t = text(stored);
    if (section == kStrings)
        return t ? IniPreferencesFile::Entry{*t, {}} : unreadable(kNotOneText);
    if (section == kBooleans) {
        if (t == kTrue || t == kFalse)
            return {*t == kTrue, {}};
        return unreadable(QStringLiteral("is neither true nor false"));
    }
    bool ok = false;
    const qint64 n = t ? t->toLongLong(&ok, 10) : 0;
    return ok ? IniPreferencesFile::Entry{n, {}}
              : unreadable(QStringLiteral("is not a whole number"));
}

// Qt's list form: items separated by commas, one item read as a text, none as "@Invalid()".
IniPreferencesFile::Entry readList(const QVariant& stored) {
    QStringList items;
    if (stored.typeId() == QMetaType::QString) {
        items << stored.toString();
    } else if (stored.typeId() == QMetaType::QStringList) {
        items = stored.toStringList();
    } else if (stored.typeId() == QMetaType::QVariantList) {
        // One item in one of Qt's "@" forms at least: a text with NUL is "@String(…)".
        for (const QVariant& item : stored.toList()) {
            const std::optional<QString> t = text(item);
            if (!t)
                return unreadable(QStringLiteral("has an item that ") + kNotOneText);
            items << *t;
        }
    } else if (stored.isValid()) {
        return unreadable(QStringLiteral("has an item that ") + kNotOneText);
    }
    return {StoredStringList::fromStrings(items), {}};
}

QString systemError(const char* what, const QString& path) {
    return QStringLiteral("%1 %2: %3")
        .arg(QLatin1String(what), path, QString::fromLocal8Bit(std::strerror(errno)));
}

// The file exists, owner-only, before QSettings writes it: its atomic replacement keeps the
// permissions of the file it replaces, while a file it creates itself is readable by all.
QString prepare(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(folder) && !PrivateFiles::makeFolder(folder))
        return QStringLiteral("Cannot create %1").arg(folder);
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    if (errno != EEXIST)
        return systemError("Cannot create", path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return systemError("Cannot read", path);
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("Cannot write %1: it is not a file").arg(path);
    if ((st.st_mode & 077) != 0 && ::chmod(name.constData(), st.st_mode & 0700) != 0)
        return systemError("Cannot protect", path);
    return {};
}

QString syncFolder(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return systemError("Cannot open", folder);
    const bool ok = ::fsync(fd) == 0;
    const QString error = ok ? QString() : systemError("Cannot flush", folder);
    ::close(fd);
    return error;
}

} // namespace

IniPreferencesFile::Contents IniPreferencesFile::read(const QString& path) {
    Contents contents;
    if (!QFileInfo::exists(path))
        return contents;
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() == QSettings::AccessError) {
        contents.unreadable = QStringLiteral("Cannot read %1").arg(path);
        return contents;
    }
    contents.damaged = settings.status() == QSettings::FormatError;
    contents.migrated = text(settings.value(kMigrated)) == kTrue;
    auto& entries = contents.entries;
    const auto add = [&entries](const QString& key, Entry entry) {
        const auto [at, added] = entries.try_emplace(key, std::move(entry));
        if (!added)
            at->second = unreadable(QStringLiteral("is stored under two types"));
    };
    for (const QString& section : {kIntegers, kBooleans, kStrings}) {
        settings.beginGroup(section);
        for (const QString& key : settings.childKeys())
            add(key, readSingle(section, settings.value(key)));
        for (const QString& key : settings.childGroups())
            add(key, unreadable(QStringLiteral("is a group of keys, not one value")));
        settings.endGroup();
    }
    settings.beginGroup(kStringLists);
    for (const QString& key : settings.childKeys())
        add(key, readList(settings.value(key)));
    for (const QString& key : settings.childGroups())
        add(key, unreadable(QStringLiteral("is not a list of items separated by commas")));
    settings.endGroup();
    return contents;
}

bool IniPreferencesFile::put(QSettings& settings, const QString& key,
                             const std::optional<Value>& value) {
    // Removed from every section first, its own included: nothing left under another type, or
    // under the same name by hand, stays behind. A key written again keeps its place in the file.
    bool changed = value.has_value();
    for (const QString& section : {kIntegers, kBooleans, kStrings, kStringLists}) {
        const QString stored = section + QLatin1Char('/') + key;
        if (!changed) {
            settings.beginGroup(stored);
            changed = !settings.allKeys().isEmpty();
            settings.endGroup();
            changed = changed || settings.contains(stored);
        }
        settings.remove(stored);
    }
    if (!value)
        return changed;
    const QString stored = sectionOf(*value) + QLatin1Char('/') + key;
    if (const auto* n = std::get_if<qint64>(&*value)) {
        settings.setValue(stored, QString::number(*n));
    } else if (const auto* b = std::get_if<bool>(&*value)) {
        settings.setValue(stored, *b ? kTrue : kFalse);
    } else if (const auto* s = std::get_if<QString>(&*value)) {
        settings.setValue(stored, *s);
    } else {
        settings.setValue(stored, std::get<StoredStringList>(*value).toStringList());
    }
    return true;
}

void IniPreferencesFile::markMigrated(QSettings& settings) {
    settings.setValue(kMigrated, kTrue);
}

QString IniPreferencesFile::commit(QSettings& settings) {
    const QString path = settings.fileName();
    if (QString error = prepare(path); !error.isEmpty())
        return error;
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    if (::stat(name.constData(), &before) != 0)
        return systemError("Cannot read", path);
    settings.sync();
    // QSettings writes a new file and renames it over the old one (after flushing its data), so
    // a write that happened replaced the file. QSettings' status alone does not tell: it keeps
    // the first error met, and a damaged file read before hides a failed write.
    struct stat after {};
    const bool replaced = ::stat(name.constData(), &after) == 0 &&
                          (after.st_ino != before.st_ino || after.st_dev != before.st_dev);
    if (settings.status() == QSettings::AccessError || !replaced)
        return QStringLiteral("Cannot write %1").arg(path);
    return syncFolder(QFileInfo(path).absolutePath());
}

void IniPreferencesFile::removeStaleTemporaries(const QString& path) {
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    const QRegularExpression temporary(
        QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(info.fileName())));
    for (const QString& name :
         folder.entryList({info.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden)) {
        if (temporary.match(name).hasMatch())
            QFile::remove(folder.filePath(name));
    }
}

} // namespace quillet
