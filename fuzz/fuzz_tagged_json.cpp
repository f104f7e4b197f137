// Arbitrary bytes as a settings file: the tagged-JSON reader behind kit::Value and UserDefaults
// must refuse what it cannot read with a one-line message and read back whatever it writes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kit/foundation/Result.h"
#include "kit/foundation/Value.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view const text(reinterpret_cast<char const*>(data), size);
    auto value = kit::fromTaggedJSON(text);
    if (!value) {
        if (value.error().message.find('\n') != std::string::npos)
            __builtin_trap();
        return 0;
    }
    // Writing and reading again is stable: the second text is the first.
    auto written = kit::toTaggedJSON(value.value());
    auto again = kit::fromTaggedJSON(written);
    if (!again || kit::toTaggedJSON(again.value()) != written)
        __builtin_trap();
    return 0;
}
