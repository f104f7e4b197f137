#include "Movira/mainwindow/SidebarViewController.h"

std::shared_ptr<SidebarViewController> SidebarViewController::make()
{
    return std::make_shared<SidebarViewController>();
}

void SidebarViewController::awakeFromNib()
{
    kit::SplitViewController::awakeFromNib();
    if (auto list = sidebarContentController())
        list->setDelegate(std::weak_ptr<SidebarContentControllerDelegate>(sharedAs<SidebarViewController>()));
}

std::shared_ptr<SidebarContentController> SidebarViewController::sidebarContentController() const
{
    if (!m_sidebarItem)
        return nullptr;
    return std::dynamic_pointer_cast<SidebarContentController>(m_sidebarItem->viewController());
}

void SidebarViewController::selectItemAtIndex(std::optional<long> index)
{
    if (auto list = sidebarContentController())
        list->selectItemAtIndex(index);
}

void SidebarViewController::didSelectItem(std::shared_ptr<SidebarItem> const& item)
{
    if (auto delegate = this->delegate())
        delegate->sidebarDidSelectItem(*this, item);
}

void SidebarViewController::requestedToHideItem(std::shared_ptr<SidebarItem> const& item)
{
    if (auto delegate = this->delegate())
        delegate->sidebarRequestsToHideItem(*this, item);
}

void SidebarViewController::setRightSidebarContent(std::shared_ptr<kit::ViewController> content)
{
    if (!m_rightSidebarItem)
        return;
    m_rightSidebarContent = std::move(content);
    m_rightSidebarItem->setCollapsed(m_rightSidebarContent == nullptr);
}
