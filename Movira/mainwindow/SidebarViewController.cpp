#include "Movira/mainwindow/SidebarViewController.h"

std::shared_ptr<SidebarViewController> SidebarViewController::make()
{
    return std::make_shared<SidebarViewController>();
}
