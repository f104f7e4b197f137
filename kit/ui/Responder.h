#pragma once

#include <memory>

#include "kit/ui/Object.h"

namespace kit {

class Event;

// An object in a responder chain: views, view controllers, windows, window controllers and the
// application. Each knows the next responder; the application walks the chain to find the
// target of an action sent to no one in particular (Application::sendAction).
class Responder : public Object {
public:
    virtual std::shared_ptr<Responder> nextResponder() const { return m_nextResponder.lock(); }
    void setNextResponder(std::weak_ptr<Responder> next) { m_nextResponder = std::move(next); }

    virtual bool acceptsFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return true; }
    virtual bool resignFirstResponder() { return true; }

    // Offers `action` to this responder and then to each next responder; true when one took it.
    bool tryToPerform(Selector action, std::shared_ptr<Object> const& sender);

    // A key press with modifiers offered before the menus get it; true when handled.
    virtual bool performKeyEquivalent(Event const&) { return false; }

    // Mouse events; what a responder does not handle goes on to its next responder.
    virtual void mouseDown(Event const& event);
    virtual void mouseUp(Event const& event);
    virtual void mouseDragged(Event const& event);
    virtual void mouseMoved(Event const& event);
    virtual void mouseEntered(Event const& event);
    virtual void mouseExited(Event const& event);
    virtual void rightMouseDown(Event const& event);
    virtual void rightMouseUp(Event const& event);

private:
    std::weak_ptr<Responder> m_nextResponder;
};

}
