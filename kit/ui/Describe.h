#pragma once

#include <memory>
#include <string>

namespace kit {

class Menu;
class View;
class Window;

struct DescribeOptions {
    // Adds each view's frame, "frame=(x y w h)".
    bool frames = false;
};

// A window, view or menu tree as indented text, two spaces a level, one element a line: its
// kind, "#identifier" when it has one, its title or value and state, "disabled" and "hidden"
// where they apply. For tests to compare, and the first step towards drawing on a screen:
//   Window "Preferences"
//     View
//       Checkbox "Launch at login" state=on
//       Label "Version 2.0" hidden
std::string describe(View const& view, DescribeOptions options = {});
std::string describe(Window const& window, DescribeOptions options = {});
// Menus list their items the same way: "MenuItem \"Quit\" action=terminate: key=⌘Q", a
// separator as "Separator", a submenu as a nested "Menu".
std::string describe(Menu const& menu, DescribeOptions options = {});
// A number as describe() writes it: "12", "0.5".
std::string numberForDescription(double value);

template<typename T>
std::string describe(std::shared_ptr<T> const& object, DescribeOptions options = {})
{
    return object ? describe(*object, options) : std::string("(none)\n");
}

}
