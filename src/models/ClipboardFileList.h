#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillet {

// Files copied (or cut) in a file manager, as the clipboard carries them: their URIs and whether
// they are to be moved. A file manager offers them as `text/uri-list`,
// `x-special/gnome-copied-files` ("copy" or "cut", then the URIs) and
// `application/x-kde-cutselection` ("1" when cut); the entry keeps the GNOME form, which holds
// both.
class ClipboardFileList final {
public:
    ClipboardFileList() = default;
    ClipboardFileList(QStringList uris, bool cut)
        : m_uris(std::move(uris))
        , m_cut(cut) {}

    // The list from what a copy offered of the three forms (absent when not offered); none when
    // they hold no usable URI. A `text/uri-list` alone counts only when it names local files
    // (a list of web links is a link or a text); a line that is not UTF-8 or not a URI is left
    // out.
    static std::optional<ClipboardFileList> fromOffers(const std::optional<QByteArray>& uriList,
                                                       const std::optional<QByteArray>& gnome,
                                                       const std::optional<QByteArray>& kdeCut);
    // Reads the entry's stored form (the GNOME one); none when it is not one.
    static std::optional<ClipboardFileList> fromStored(QStringView stored);
    // "copy" or "cut", then one URI a line.
    QString toStored() const;

    // What to offer when the list is put back.
    QByteArray uriListBytes() const; // text/uri-list: one URI a line, CRLF after each
    QByteArray gnomeBytes() const;   // x-special/gnome-copied-files
    static QByteArray kdeCutBytes(); // application/x-kde-cutselection, offered when cut
    // A local file's path, any other URI as it is: one a line (the text form of the list).
    QStringList paths() const;
    QString pathsText() const { return paths().join(QLatin1Char('\n')); }
    // The last part of each path ("report.pdf", "Photos").
    QStringList names() const;
    static QString nameOf(const QString& uri);

    const QStringList& uris() const { return m_uris; }
    bool isCut() const { return m_cut; }
    bool operator==(const ClipboardFileList& other) const = default;

private:
    QStringList m_uris; // fully encoded
    bool m_cut = false;
};

} // namespace quillet
