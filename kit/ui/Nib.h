#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/foundation/Result.h"
#include "kit/ui/Object.h"

namespace kit {

// Interface files as registered factories. A program registers, under the nib's name, code
// that builds the nib's objects and connects them: outlets become assignments, and
// connections to the file's owner go through the owner passed in (the application for the
// main interface, a window or view controller for its own nib). Loading then sends
// awakeFromNib to each top-level object, in order, and to the owner.
class Nib {
public:
    using Factory = std::function<std::vector<std::shared_ptr<Object>>(std::shared_ptr<Object> const& owner)>;

    static void registerNib(std::string name, Factory factory);
    static bool exists(std::string_view name);
    static void unregisterAllForTesting();

    // The top-level objects (the caller keeps those it needs), or an error when no nib of
    // that name is registered.
    static Result<std::vector<std::shared_ptr<Object>>> instantiate(std::string_view name, std::shared_ptr<Object> const& owner);
};

}
