#include "kit/foundation/Fatal.h"

#include <cstdio>
#include <cstdlib>

namespace kit {

void fatal(std::string_view message)
{
    std::fprintf(stderr, "Fatal error: %.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    std::abort();
}

namespace detail {

void assertionFailed(char const* condition, std::string_view message, char const* file, int line)
{
    std::fprintf(stderr, "Assertion failed: %s (%s:%d): %.*s\n", condition, file, line,
        static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    std::abort();
}

}

}
