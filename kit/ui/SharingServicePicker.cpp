#include "kit/ui/SharingServicePicker.h"

#include <algorithm>

#include "kit/ui/View.h"

namespace kit {

namespace {

std::shared_ptr<SharingServicePicker>& shownPicker()
{
    static std::shared_ptr<SharingServicePicker> picker;
    return picker;
}

}

std::shared_ptr<SharingServicePicker> SharingServicePicker::make(std::vector<SharingItem> items)
{
    return std::make_shared<SharingServicePicker>(std::move(items));
}

SharingServicePicker::SharingServicePicker(std::vector<SharingItem> items)
    : m_items(std::move(items))
{
}

void SharingServicePicker::showRelativeToRect(Rect rect, std::shared_ptr<View> const& view, RectEdge preferredEdge)
{
    assertOnMainThread("SharingServicePicker::showRelativeToRect");
    if (auto previous = shownPicker(); previous && previous.get() != this)
        previous->close();
    std::vector<std::shared_ptr<SharingService>> proposed;
    for (auto const& name : SharingService::availableServiceNames()) {
        auto service = SharingService::named(name);
        if (service && service->canPerformWithItems(m_items))
            proposed.push_back(service);
    }
    m_offered = proposed;
    if (auto delegate = m_delegate.lock())
        m_offered = delegate->sharingServicesForItems(*this, m_items, std::move(proposed));
    std::erase(m_offered, nullptr);
    m_anchorRect = rect;
    m_anchorView = view;
    m_preferredEdge = preferredEdge;
    m_shown = true;
    shownPicker() = sharedAs<SharingServicePicker>();
}

bool SharingServicePicker::chooseService(std::string const& name)
{
    if (!m_shown)
        return false;
    auto it = std::find_if(m_offered.begin(), m_offered.end(), [&](auto const& service) { return service->name() == name; });
    if (it == m_offered.end())
        return false;
    auto keep = sharedAs<SharingServicePicker>();
    auto service = *it;
    auto delegate = m_delegate.lock();
    if (delegate)
        service->setDelegate(delegate->delegateForSharingService(*this, *service));
    m_shown = false;
    if (shownPicker().get() == this)
        shownPicker().reset();
    if (delegate)
        delegate->didChooseSharingService(*this, service);
    service->performWithItems(m_items);
    return true;
}

void SharingServicePicker::close()
{
    if (!m_shown)
        return;
    auto keep = sharedAs<SharingServicePicker>();
    m_shown = false;
    if (shownPicker().get() == this)
        shownPicker().reset();
    if (auto delegate = m_delegate.lock())
        delegate->didChooseSharingService(*this, nullptr);
}

std::shared_ptr<SharingServicePicker> SharingServicePicker::current()
{
    return shownPicker();
}

void SharingServicePicker::resetForTesting()
{
    shownPicker().reset();
    SharingService::resetForTesting();
}

}
