#include "frameworks/MoviraLegacy/MVActivity.h"

#include "kit/foundation/Fatal.h"

namespace {

std::shared_ptr<kit::RunningApplication> checked(std::shared_ptr<kit::RunningApplication> application)
{
    KIT_ASSERT(application != nullptr, "an activity needs the running application it was captured from");
    return application;
}

}

std::shared_ptr<MVActivity> MVActivity::create(std::shared_ptr<kit::RunningApplication> application)
{
    return std::make_shared<MVActivity>(Private {}, std::move(application));
}

MVActivity::MVActivity(Private, std::shared_ptr<kit::RunningApplication> application)
    : m_application(checked(std::move(application)))
    , m_bundleIdentifier(m_application->bundleIdentifier())
    , m_executableURL(m_application->executableURL())
    , m_processIdentifier(m_application->processIdentifier())
    , m_details(MVActivityDetails::create())
{
}
