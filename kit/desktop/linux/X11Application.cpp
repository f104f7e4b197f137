#include "kit/desktop/linux/X11Application.h"

#include <cerrno>
#include <csignal>

namespace kit {

bool X11Application::processExists() const
{
    auto pid = m_description.processIdentifier;
    if (pid <= 0)
        return false;
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

bool X11Application::isTerminated() const
{
    if (m_terminated)
        return true;
    return m_description.processIdentifier > 0 && !processExists();
}

bool X11Application::terminate() const
{
    if (isTerminated() || m_description.processIdentifier <= 0)
        return false;
    return ::kill(m_description.processIdentifier, SIGTERM) == 0;
}

}
