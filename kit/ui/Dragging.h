#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Geometry.h"
#include "kit/foundation/Pasteboard.h"
#include "kit/ui/Event.h"
#include "kit/ui/Flags.h"

namespace kit {

class Object;
class View;
class Window;

// What a drag may do with its data, with the platform's raw values.
enum class DragOperation : unsigned long {
    None = 0,
    Copy = 1,
    Link = 2,
    Generic = 4,
    Private = 8,
    Move = 16,
    Delete = 32,
    Every = ~0UL,
};
template<>
struct IsFlagEnum<DragOperation> : std::true_type { };

// What a drop target learns of the drag over it: the drag pasteboard, the operations the
// source allows (narrowed by the modifier keys as the desktop narrows them: Option copies,
// Control links, Command generic), the pointer in the window and the source.
class DraggingInfo {
public:
    DraggingInfo(std::shared_ptr<Pasteboard> pasteboard, DragOperation sourceMask, Point location, std::weak_ptr<Object> source,
        ModifierFlags modifiers);

    std::shared_ptr<Pasteboard> const& draggingPasteboard() const { return m_pasteboard; }
    DragOperation draggingSourceOperationMask() const;
    Point draggingLocation() const { return m_location; }
    std::shared_ptr<Object> draggingSource() const { return m_source.lock(); }
    ModifierFlags modifierFlags() const { return m_modifiers; }

private:
    std::shared_ptr<Pasteboard> m_pasteboard;
    DragOperation m_sourceMask;
    Point m_location;
    std::weak_ptr<Object> m_source;
    ModifierFlags m_modifiers;
};

// What the source of a drag answers and hears (all optional).
class DraggingSource {
public:
    virtual ~DraggingSource() = default;
    virtual void draggingSessionEnded(Point /*screenPoint*/, DragOperation /*operation*/) { }
};

// One drag from a source over the windows, driven by the desktop layer or a test: each move
// finds the deepest view under the pointer registered for a type on the pasteboard and tells
// it (entered, updated, exited); drop lets the current target perform. The data goes on the
// drag pasteboard before the session starts.
class DraggingSession {
public:
    DraggingSession(DragOperation sourceMask, std::weak_ptr<Object> source,
        std::shared_ptr<Pasteboard> pasteboard = Pasteboard::withName(Pasteboard::kDragName));
    ~DraggingSession();
    DraggingSession(DraggingSession const&) = delete;
    DraggingSession& operator=(DraggingSession const&) = delete;

    // The operation the target under the pointer answers (None without one).
    DragOperation moveTo(std::shared_ptr<Window> const& window, Point locationInWindow, ModifierFlags modifiers = ModifierFlags::None);
    // Drops on the current target; true when it took the data. The session is over afterwards.
    bool drop();
    // Ends the drag without a drop.
    void cancel();

    std::shared_ptr<View> destination() const { return m_destination.lock(); }
    DragOperation operation() const { return m_operation; }
    std::shared_ptr<Pasteboard> const& pasteboard() const { return m_pasteboard; }
    bool isFinished() const { return m_finished; }

private:
    DraggingInfo info() const;
    void leaveDestination();
    void end(DragOperation operation);

    DragOperation m_sourceMask;
    std::weak_ptr<Object> m_source;
    std::shared_ptr<Pasteboard> m_pasteboard;
    std::weak_ptr<Window> m_window;
    std::weak_ptr<View> m_destination;
    Point m_location;
    ModifierFlags m_modifiers = ModifierFlags::None;
    DragOperation m_operation = DragOperation::None;
    bool m_finished = false;
};

}
