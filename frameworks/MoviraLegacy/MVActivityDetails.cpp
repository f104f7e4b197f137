#include "frameworks/MoviraLegacy/MVActivityDetails.h"

std::shared_ptr<MVActivityDetails> MVActivityDetails::create()
{
    return std::make_shared<MVActivityDetails>(Private {});
}
