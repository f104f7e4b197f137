#include "kit/ui/Dragging.h"

#include <algorithm>

#include "kit/foundation/Fatal.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

bool acceptsAnyType(View const& view, Pasteboard const& pasteboard)
{
    auto const& registered = view.registeredDraggedTypes();
    if (registered.empty())
        return false;
    return pasteboard.availableType(registered).has_value();
}

// The deepest view under the point that takes one of the pasteboard's types, or an ancestor.
std::shared_ptr<View> destinationAt(Window& window, Point location, Pasteboard const& pasteboard)
{
    auto content = window.contentViewIfCreated();
    if (!content)
        return nullptr;
    for (auto view = content->hitTest(location); view; view = view->superview()) {
        if (acceptsAnyType(*view, pasteboard))
            return view;
    }
    return nullptr;
}

}

DraggingInfo::DraggingInfo(std::shared_ptr<Pasteboard> pasteboard, DragOperation sourceMask, Point location, std::weak_ptr<Object> source,
    ModifierFlags modifiers)
    : m_pasteboard(std::move(pasteboard))
    , m_sourceMask(sourceMask)
    , m_location(location)
    , m_source(std::move(source))
    , m_modifiers(modifiers)
{
}

DragOperation DraggingInfo::draggingSourceOperationMask() const
{
    if (hasFlags(m_modifiers, ModifierFlags::Option))
        return m_sourceMask & DragOperation::Copy;
    if (hasFlags(m_modifiers, ModifierFlags::Control))
        return m_sourceMask & DragOperation::Link;
    if (hasFlags(m_modifiers, ModifierFlags::Command))
        return m_sourceMask & DragOperation::Generic;
    return m_sourceMask;
}

DraggingSession::DraggingSession(DragOperation sourceMask, std::weak_ptr<Object> source, std::shared_ptr<Pasteboard> pasteboard)
    : m_sourceMask(sourceMask)
    , m_source(std::move(source))
    , m_pasteboard(std::move(pasteboard))
{
}

DraggingSession::~DraggingSession()
{
    if (!m_finished)
        cancel();
}

DraggingInfo DraggingSession::info() const
{
    return DraggingInfo(m_pasteboard, m_sourceMask, m_location, m_source, m_modifiers);
}

void DraggingSession::leaveDestination()
{
    if (auto old = m_destination.lock())
        old->draggingExited(info());
    m_destination.reset();
    m_operation = DragOperation::None;
}

DragOperation DraggingSession::moveTo(std::shared_ptr<Window> const& window, Point locationInWindow, ModifierFlags modifiers)
{
    KIT_ASSERT(!m_finished, "moving a drag that has ended");
    KIT_ASSERT(window, "a drag moves over a window");
    m_location = locationInWindow;
    m_modifiers = modifiers;
    auto target = destinationAt(*window, locationInWindow, *m_pasteboard);
    auto current = m_destination.lock();
    if (target != current) {
        leaveDestination();
        m_window = window;
        m_destination = target;
        m_operation = target ? target->draggingEntered(info()) : DragOperation::None;
    } else if (target) {
        m_operation = target->draggingUpdated(info());
    }
    return m_operation;
}

bool DraggingSession::drop()
{
    KIT_ASSERT(!m_finished, "dropping a drag that has ended");
    auto target = m_destination.lock();
    if (!target || m_operation == DragOperation::None) {
        cancel();
        return false;
    }
    auto dropInfo = info();
    bool accepted = target->prepareForDragOperation(dropInfo) && target->performDragOperation(dropInfo);
    if (accepted)
        target->concludeDragOperation(dropInfo);
    end(accepted ? m_operation : DragOperation::None);
    return accepted;
}

void DraggingSession::cancel()
{
    if (m_finished)
        return;
    leaveDestination();
    end(DragOperation::None);
}

void DraggingSession::end(DragOperation operation)
{
    m_finished = true;
    if (auto* source = dynamic_cast<DraggingSource*>(m_source.lock().get()))
        source->draggingSessionEnded(m_location, operation);
}

}
