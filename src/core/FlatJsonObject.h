#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillet {

// A fast reader for the common shape of stored records: one JSON object whose member values are
// all scalars. read() is false when the text has any other shape or is not valid JSON; the
// caller then hands the text to a full JSON parser, which decides. Member values are decoded only
// when asked for; they point into the text, which must outlive the object.
class FlatJsonObject final {
public:
    enum class Type { Null, Bool, Integer, Number, String };

    struct Member {
        std::string_view key;
        std::string_view raw; // string contents without quotes, or the literal's text
        Type type;
        bool escaped; // the string holds backslash escapes
    };

    bool read(std::string_view text);

    // The last member with that key (as a full parser keeps the last duplicate), or null.
    const Member* find(std::string_view key) const;
    std::span<const Member> members() const { return {m_members.data(), m_count}; }

    // Whether every string member that a reader does not decode (one whose key is not among
    // `readKeys`, or an earlier duplicate of one that is) holds valid text, as a full parser
    // requires of the whole document.
    bool otherStringsAreValid(std::span<const std::string_view> readKeys) const;

    // Decoded text of a string member; nothing for invalid UTF-8 or a bad escape.
    static std::optional<QString> decodeString(const Member& member);
    // Appends the decoded text of a string member to `out` as Latin-1 and says true, when it is
    // valid and every character fits Latin-1; otherwise says false (decodeString then decides),
    // leaving `out` as it was.
    static bool decodeLatin1(const Member& member, std::string& out);
    // Value of an integer member; nothing when it does not fit 64 bits.
    static std::optional<qint64> integer(const Member& member);

private:
    static constexpr size_t kMaxMembers = 32;
    std::array<Member, kMaxMembers> m_members; // only the first m_count are set
    size_t m_count = 0;
};

} // namespace quillet
