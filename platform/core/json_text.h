#pragma once
// Text as a JSON string: quoted, with quotes, backslashes and control characters escaped.
#include <string>
#include <string_view>

namespace mirlobo {

std::string JsonQuote(std::string_view s);

}  // namespace mirlobo
