#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <string_view>
#include <vector>

namespace quillet {

// A fast reader for the common shape of stored records: one JSON object whose member values are
// all scalars. parse() gives nothing when the text has any other shape or is not valid JSON; the
// caller then hands the text to a full JSON parser, which decides. Member values are decoded only
// when asked for.
class FlatJsonObject final {
public:
    enum class Type { Null, Bool, Integer, Number, String };

    struct Member {
        std::string_view key;
        Type type = Type::Null;
        std::string_view raw; // string contents without quotes, or the literal's text
        bool escaped = false; // the string holds backslash escapes
    };

    static std::optional<FlatJsonObject> parse(std::string_view text);

    // The last member with that key (as a full parser keeps the last duplicate), or null.
    const Member* find(std::string_view key) const;
    const std::vector<Member>& members() const { return m_members; }

    // Decoded text of a string member; nothing for invalid UTF-8 or a bad escape.
    static std::optional<QString> decodeString(const Member& member);
    // Value of an integer member; nothing when it does not fit 64 bits.
    static std::optional<qint64> integer(const Member& member);

private:
    std::vector<Member> m_members;
};

} // namespace quillet
