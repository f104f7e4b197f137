#include "frameworks/MoviraUI/ActivityInfoCell.h"

#include "frameworks/MoviraDatabase/DurationFormatter.h"
#include "kit/ui/Color.h"

void ActivityInfoCell::configure(ActivityInfoPresentation presentation, std::optional<double> duration)
{
    setUpLabel();
    m_presentation = std::move(presentation);
    m_duration = duration;
    auto text = m_presentation.title;
    if (m_duration)
        text += "\t" + DurationFormatter::abbreviated.format(*m_duration);
    label()->setStringValue(std::move(text));
    label()->setTextColor(m_presentation.isPlaceholder ? std::optional(kit::Color::secondaryLabelColor()) : std::nullopt);
}

void ActivityInfoCell::setLineBreakMode(kit::LineBreakMode mode)
{
    setUpLabel();
    label()->setLineBreakMode(mode);
}
