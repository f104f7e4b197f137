#pragma once

#include <memory>

namespace kit {

// How long the user has left keyboard and pointer alone; the tracking loop's idle detection
// reads it on every tick.
class UserInputBackend {
public:
    virtual ~UserInputBackend() = default;
    virtual double secondsSinceLastUserInput() = 0;

    // nullptr puts back the default, a user who is always present (0 s).
    static void install(std::shared_ptr<UserInputBackend> backend);
    static std::shared_ptr<UserInputBackend> current();
};

namespace desktop {

// Seconds since the last keyboard or pointer event of any kind.
double secondsSinceLastUserInput();

}

}
