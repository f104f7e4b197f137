#pragma once

#include <memory>

#include "kit/foundation/Geometry.h"
#include "kit/foundation/Value.h"
#include "kit/ui/Flags.h"
#include "kit/ui/Object.h"

namespace kit {

class Responder;

// What a tracking area reports and when, with the platform's raw values.
enum class TrackingAreaOptions : unsigned long {
    None = 0,
    MouseEnteredAndExited = 0x01,
    MouseMoved = 0x02,
    CursorUpdate = 0x04,
    ActiveWhenFirstResponder = 0x10,
    ActiveInKeyWindow = 0x20,
    ActiveInActiveApp = 0x40,
    ActiveAlways = 0x80,
    AssumeInside = 0x100,
    InVisibleRect = 0x200,
    EnabledDuringMouseDrag = 0x400,
};
template<>
struct IsFlagEnum<TrackingAreaOptions> : std::true_type { };

// A rectangle of a view (its whole visible rectangle with InVisibleRect) whose owner hears the
// pointer enter, move inside and leave it. The view keeps its areas; the owner is held weakly.
// The window that routes the pointer's moves remembers whether the pointer was inside.
class TrackingArea : public Object {
public:
    static std::shared_ptr<TrackingArea> make(Rect rect, TrackingAreaOptions options, std::weak_ptr<Responder> owner, Value userInfo = {});
    TrackingArea(Rect rect, TrackingAreaOptions options, std::weak_ptr<Responder> owner, Value userInfo);

    Rect rect() const { return m_rect; }
    TrackingAreaOptions options() const { return m_options; }
    std::shared_ptr<Responder> owner() const { return m_owner.lock(); }
    Value const& userInfo() const { return m_userInfo; }

    bool isPointerInside() const { return m_inside; }

private:
    friend class Window;

    Rect m_rect;
    TrackingAreaOptions m_options;
    std::weak_ptr<Responder> m_owner;
    Value m_userInfo;
    bool m_inside = false;
};

}
