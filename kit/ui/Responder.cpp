#include "kit/ui/Responder.h"

namespace kit {

bool Responder::tryToPerform(Selector action, std::shared_ptr<Object> const& sender)
{
    std::shared_ptr<Responder> responder = sharedAs<Responder>();
    while (responder) {
        if (responder->performAction(action, sender))
            return true;
        responder = responder->nextResponder();
    }
    return false;
}

namespace {

template<void (Responder::*Method)(Event const&)>
void forwardToNext(Responder const& responder, Event const& event)
{
    if (auto next = responder.nextResponder())
        (next.get()->*Method)(event);
}

}

void Responder::mouseDown(Event const& event)
{
    forwardToNext<&Responder::mouseDown>(*this, event);
}

void Responder::mouseUp(Event const& event)
{
    forwardToNext<&Responder::mouseUp>(*this, event);
}

void Responder::mouseDragged(Event const& event)
{
    forwardToNext<&Responder::mouseDragged>(*this, event);
}

void Responder::mouseMoved(Event const& event)
{
    forwardToNext<&Responder::mouseMoved>(*this, event);
}

void Responder::mouseEntered(Event const& event)
{
    forwardToNext<&Responder::mouseEntered>(*this, event);
}

void Responder::mouseExited(Event const& event)
{
    forwardToNext<&Responder::mouseExited>(*this, event);
}

void Responder::rightMouseDown(Event const& event)
{
    forwardToNext<&Responder::rightMouseDown>(*this, event);
}

void Responder::rightMouseUp(Event const& event)
{
    forwardToNext<&Responder::rightMouseUp>(*this, event);
}

}
