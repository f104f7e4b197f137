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

}
