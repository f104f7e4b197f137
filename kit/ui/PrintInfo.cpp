#include "kit/ui/PrintInfo.h"

namespace kit {

namespace {

std::shared_ptr<PrintInfo>& shared()
{
    static std::shared_ptr<PrintInfo> info = PrintInfo::make();
    return info;
}

}

std::shared_ptr<PrintInfo> PrintInfo::make()
{
    return std::make_shared<PrintInfo>();
}

std::shared_ptr<PrintInfo> const& PrintInfo::sharedPrintInfo()
{
    return shared();
}

void PrintInfo::resetSharedForTesting()
{
    shared() = make();
}

std::shared_ptr<PrintInfo> PrintInfo::copy() const
{
    auto info = make();
    info->m_paperSize = m_paperSize;
    info->m_orientation = m_orientation;
    info->m_leftMargin = m_leftMargin;
    info->m_rightMargin = m_rightMargin;
    info->m_topMargin = m_topMargin;
    info->m_bottomMargin = m_bottomMargin;
    info->m_jobSavingURL = m_jobSavingURL;
    return info;
}

}
