#pragma once

namespace kit {

// The state of a checkbox, radio button or menu item, with the platform's raw values.
enum class ControlStateValue : long { Mixed = -1, Off = 0, On = 1 };

}
