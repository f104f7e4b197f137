#include "MoviraHelper/app/DefaultAnswerAlertPresenter.h"

#include "kit/foundation/Log.h"
#include "kit/ui/Button.h"

kit::ModalResponse DefaultAnswerAlertPresenter::presentModally(kit::Alert& alert)
{
    std::string answer = alert.buttons().empty() ? std::string("OK") : alert.buttons().front()->title();
    kit::logInfo("Alert \"{}\" answered \"{}\"", alert.messageText(), answer);
    return kit::kAlertFirstButtonReturn;
}
