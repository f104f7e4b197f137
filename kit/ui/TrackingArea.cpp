#include "kit/ui/TrackingArea.h"

#include "kit/ui/Responder.h"

namespace kit {

std::shared_ptr<TrackingArea> TrackingArea::make(Rect rect, TrackingAreaOptions options, std::weak_ptr<Responder> owner, Value userInfo)
{
    return std::make_shared<TrackingArea>(rect, options, std::move(owner), std::move(userInfo));
}

TrackingArea::TrackingArea(Rect rect, TrackingAreaOptions options, std::weak_ptr<Responder> owner, Value userInfo)
    : m_rect(rect)
    , m_options(options)
    , m_owner(std::move(owner))
    , m_userInfo(std::move(userInfo))
    , m_inside(hasFlags(options, TrackingAreaOptions::AssumeInside))
{
}

}
