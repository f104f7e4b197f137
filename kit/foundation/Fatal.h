#pragma once

#include <string_view>

namespace kit {

// Stops the program with a message on standard error. Used where the program cannot go on
// (a broken invariant, an archive initialiser that code-built objects do not support).
[[noreturn]] void fatal(std::string_view message);

namespace detail {
[[noreturn]] void assertionFailed(char const* condition, std::string_view message, char const* file, int line);
}

}

#define KIT_ASSERT(condition, message)                                                   \
    do {                                                                                 \
        if (!(condition)) [[unlikely]]                                                   \
            ::kit::detail::assertionFailed(#condition, (message), __FILE__, __LINE__);   \
    } while (false)
