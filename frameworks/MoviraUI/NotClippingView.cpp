#include "frameworks/MoviraUI/NotClippingView.h"

std::shared_ptr<NotClippingView> NotClippingView::make(kit::Rect frame)
{
    return std::make_shared<NotClippingView>(frame);
}
