#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kit {

// Hexadecimal digits as identifiers, colours and escapes write them.

// The value of one digit of either case; none for any other character.
std::optional<std::uint8_t> hexDigitValue(char c);
// The byte that two digits write ("7f" is 127); none when either is not a digit.
std::optional<std::uint8_t> hexByteValue(char high, char low);
// Appends `byte` as two upper-case digits.
void appendHexByte(std::string& out, std::uint8_t byte);

}
