#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "kit/ui/Object.h"

namespace kit {

// A storyboard as a set of registered scene factories: the program registers, under the
// storyboard's name and each scene's identifier, code that builds the scene's controller.
// Instantiating runs the factory and sends awakeFromNib to the result; the result is a base
// pointer, so callers test its type as they would on the desktop. A missing storyboard or
// scene stops the program, as the platform does.
class Storyboard {
public:
    using Factory = std::function<std::shared_ptr<Object>(Storyboard const& storyboard)>;

    static void registerController(std::string storyboard, std::string identifier, Factory factory);
    static void setInitialController(std::string storyboard, std::string identifier);
    static bool exists(std::string_view name);
    static bool hasController(std::string_view storyboard, std::string_view identifier);
    static void unregisterAllForTesting();

    explicit Storyboard(std::string name);

    std::string const& name() const { return m_name; }
    std::shared_ptr<Object> instantiateController(std::string_view identifier) const;
    // The initial scene's controller; none when the storyboard names no initial scene.
    std::shared_ptr<Object> instantiateInitialController() const;

    template<typename T>
    std::shared_ptr<T> instantiateControllerOf(std::string_view identifier) const
    {
        return std::dynamic_pointer_cast<T>(instantiateController(identifier));
    }

private:
    std::string m_name;
};

}
