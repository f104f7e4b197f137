#include "kit/ui/Event.h"

#include <atomic>
#include <mutex>

namespace kit {

namespace {

std::atomic<std::uint64_t> g_modifierFlags { 0 };

std::mutex& mouseMutex()
{
    static std::mutex mutex;
    return mutex;
}

Point& mouse()
{
    static Point location;
    return location;
}

}

Event Event::keyDown(std::string characters, ModifierFlags modifiers, std::uint16_t keyCode)
{
    Event event;
    event.m_type = EventType::KeyDown;
    event.m_modifierFlags = modifiers;
    event.m_charactersIgnoringModifiers = characters;
    event.m_characters = std::move(characters);
    event.m_keyCode = keyCode;
    return event;
}

Event Event::mouse(EventType type, Point locationInWindow, ModifierFlags modifiers, int clickCount)
{
    Event event;
    event.m_type = type;
    event.m_modifierFlags = modifiers;
    event.m_locationInWindow = locationInWindow;
    event.m_clickCount = clickCount;
    return event;
}

Event Event::withTrackingArea(EventType type, std::shared_ptr<TrackingArea> area) const
{
    Event event = *this;
    event.m_type = type;
    event.m_trackingArea = std::move(area);
    return event;
}

ModifierFlags Event::currentModifierFlags()
{
    return static_cast<ModifierFlags>(g_modifierFlags.load());
}

void Event::setCurrentModifierFlags(ModifierFlags flags)
{
    g_modifierFlags = rawValue(flags);
}

Point Event::mouseLocation()
{
    std::lock_guard lock(mouseMutex());
    return kit::mouse();
}

void Event::setMouseLocation(Point location)
{
    std::lock_guard lock(mouseMutex());
    kit::mouse() = location;
}

void Event::resetForTesting()
{
    setCurrentModifierFlags(ModifierFlags::None);
    setMouseLocation({});
}

std::string keyEquivalentDisplayText(std::string const& keyEquivalent, ModifierFlags modifiers)
{
    if (keyEquivalent.empty())
        return {};
    std::string key = keyEquivalent;
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z')
        modifiers |= ModifierFlags::Shift;
    std::string text;
    if (hasFlags(modifiers, ModifierFlags::Control))
        text += "⌃";
    if (hasFlags(modifiers, ModifierFlags::Option))
        text += "⌥";
    if (hasFlags(modifiers, ModifierFlags::Shift))
        text += "⇧";
    if (hasFlags(modifiers, ModifierFlags::Command))
        text += "⌘";
    if (key == "\r")
        key = "↩";
    else if (key == "\x1b")
        key = "⎋";
    else if (key == "\t")
        key = "⇥";
    else if (key == " ")
        key = "Space";
    else if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z')
        key[0] = static_cast<char>(key[0] - 'a' + 'A');
    return text + key;
}

}
