#include "Movira/mainwindow/SidebarViewController.h"

std::shared_ptr<SidebarViewController> SidebarViewController::make()
{
    return std::make_shared<SidebarViewController>();
}

void SidebarViewController::setRightSidebarContent(std::shared_ptr<kit::ViewController> content)
{
    if (!m_rightSidebarItem)
        return;
    m_rightSidebarContent = std::move(content);
    m_rightSidebarItem->setCollapsed(m_rightSidebarContent == nullptr);
}
