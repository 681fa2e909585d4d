/*
 * Parses untrusted text into a discarded value on bad syntax or on nesting past maxDepth.
 */
#include "JsonInput.h"

namespace localbase {
namespace {

struct TooDeep {};

} // namespace

nlohmann::json parseJsonInput(std::string_view text, int maxDepth) {
    try {
        return nlohmann::json::parse(
            text,
            [maxDepth](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
                // Throwing ends the parse at the first level deeper than maxDepth.
                if (depth > maxDepth)
                    throw TooDeep{};
                return true;
            },
            false);
    } catch (const TooDeep&) {
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
}

} // namespace localbase
