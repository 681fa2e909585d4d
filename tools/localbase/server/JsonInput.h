#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

namespace localbase {

// Untrusted JSON from a request or a socket message: a discarded value when it does not parse or
// nests deeper than any request of the services does (a deep value would exhaust the stack
// when copied or written out).
nlohmann::json parseJsonInput(std::string_view text, int maxDepth = 64);

} // namespace localbase
