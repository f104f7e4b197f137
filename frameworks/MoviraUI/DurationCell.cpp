#include "frameworks/MoviraUI/DurationCell.h"

#include "frameworks/MoviraDatabase/DurationFormatter.h"

void DurationCell::setDuration(double seconds)
{
    setUpLabel();
    m_duration = seconds;
    label()->setStringValue(DurationFormatter::abbreviated.format(seconds));
}
