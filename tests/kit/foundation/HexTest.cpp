#include "kit/foundation/Hex.h"

#include <gtest/gtest.h>

#include <string>

TEST(Hex, ReadsTwoDigitsOfEitherCaseAndNothingElse)
{
    struct Case {
        char high, low;
        std::optional<std::uint8_t> expected;
    };
    Case const cases[] = {
        { '0', '0', 0 },
        { '7', 'f', 0x7F },
        { 'F', 'F', 0xFF },
        { 'a', 'B', 0xAB },
        { 'g', '0', std::nullopt },
        { '0', ' ', std::nullopt },
        { '/', '0', std::nullopt },
        { ':', '0', std::nullopt },
        { '@', '0', std::nullopt },
        { '`', '0', std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE((std::string { c.high, c.low }));
        EXPECT_EQ(kit::hexByteValue(c.high, c.low), c.expected);
    }
}

TEST(Hex, WritesUpperCaseDigitsThatReadBack)
{
    std::string out;
    for (int byte : { 0x00, 0x0A, 0x7F, 0xFF })
        kit::appendHexByte(out, static_cast<std::uint8_t>(byte));
    EXPECT_EQ(out, "000A7FFF");
    for (int byte = 0; byte < 256; ++byte) {
        std::string two;
        kit::appendHexByte(two, static_cast<std::uint8_t>(byte));
        EXPECT_EQ(kit::hexByteValue(two[0], two[1]), std::optional<std::uint8_t>(byte));
    }
}
