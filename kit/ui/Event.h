#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kit/foundation/Geometry.h"
#include "kit/ui/Flags.h"

namespace kit {

class TrackingArea;

// The modifier keys held down, with the platform's raw values (the Option key is 0x80000).
enum class ModifierFlags : std::uint64_t {
    None = 0,
    CapsLock = 1 << 16,
    Shift = 1 << 17,
    Control = 1 << 18,
    Option = 1 << 19,
    Command = 1 << 20,
    NumericPad = 1 << 21,
    Help = 1 << 22,
    Function = 1 << 23,
    DeviceIndependentFlagsMask = 0xffff0000,
};
template<>
struct IsFlagEnum<ModifierFlags> : std::true_type { };

enum class EventType : std::uint64_t {
    LeftMouseDown = 1,
    LeftMouseUp = 2,
    RightMouseDown = 3,
    RightMouseUp = 4,
    MouseMoved = 5,
    LeftMouseDragged = 6,
    RightMouseDragged = 7,
    MouseEntered = 8,
    MouseExited = 9,
    KeyDown = 10,
    KeyUp = 11,
    FlagsChanged = 12,
};

// One input event as a value: a key press with its characters and modifiers, or a mouse event
// with its location. The modifier keys held right now and the pointer's screen location are
// process-wide state that the desktop layer (or a test) keeps current.
class Event {
public:
    static Event keyDown(std::string characters, ModifierFlags modifiers = ModifierFlags::None, std::uint16_t keyCode = 0);
    static Event mouse(EventType type, Point locationInWindow, ModifierFlags modifiers = ModifierFlags::None, int clickCount = 1);

    EventType type() const { return m_type; }
    ModifierFlags modifierFlags() const { return m_modifierFlags; }
    std::string const& characters() const { return m_characters; }
    std::string const& charactersIgnoringModifiers() const { return m_charactersIgnoringModifiers; }
    std::uint16_t keyCode() const { return m_keyCode; }
    Point locationInWindow() const { return m_locationInWindow; }
    int clickCount() const { return m_clickCount; }
    // For entered, moved and exited events sent to a tracking area's owner: that area.
    std::shared_ptr<TrackingArea> const& trackingArea() const { return m_trackingArea; }
    Event withTrackingArea(EventType type, std::shared_ptr<TrackingArea> area) const;

    // The modifier keys held down now (the class-level "modifierFlags" of the platform).
    static ModifierFlags currentModifierFlags();
    static void setCurrentModifierFlags(ModifierFlags flags);
    // The pointer's location in screen coordinates (bottom-left origin).
    static Point mouseLocation();
    static void setMouseLocation(Point location);
    static void resetForTesting();

private:
    EventType m_type = EventType::KeyDown;
    ModifierFlags m_modifierFlags = ModifierFlags::None;
    std::string m_characters;
    std::string m_charactersIgnoringModifiers;
    std::uint16_t m_keyCode = 0;
    Point m_locationInWindow;
    int m_clickCount = 0;
    std::shared_ptr<TrackingArea> m_trackingArea;
};

// The modifiers a key equivalent compares: Shift, Control, Option and Command.
constexpr ModifierFlags kKeyEquivalentModifierMask
    = ModifierFlags::Shift | ModifierFlags::Control | ModifierFlags::Option | ModifierFlags::Command;

// The key equivalent as menus show it: "⌃⌥⇧⌘" in that order, then the key ("⇧⌘T", "⌘,").
std::string keyEquivalentDisplayText(std::string const& keyEquivalent, ModifierFlags modifiers);

}
