#pragma once
// Conversion between code page 932 (the game's text encoding) and UTF-8 (the
// host's), through iconv "CP932". Characters that cannot be converted become
// '?'; the conversion never fails as a whole.

#include <string>
#include <string_view>

namespace platform {

std::string Cp932ToUtf8(std::string_view text);
std::string Utf8ToCp932(std::string_view text);

}  // namespace platform
