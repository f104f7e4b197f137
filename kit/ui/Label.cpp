#include "kit/ui/Label.h"

namespace kit {

std::shared_ptr<Label> Label::make(std::string text)
{
    auto label = std::make_shared<Label>(std::move(text));
    label->setFrameSize(label->intrinsicContentSize());
    return label;
}

std::shared_ptr<Label> Label::wrapping(std::string text)
{
    auto label = make(std::move(text));
    label->setMaximumNumberOfLines(0);
    label->setLineBreakMode(LineBreakMode::ByWordWrapping);
    return label;
}

Label::Label(std::string text) : TextField(std::move(text))
{
    setEditable(false);
    setSelectable(false);
    setBezeled(false);
    setDrawsBackground(false);
}

void Label::describeProperties(std::vector<std::string>& parts) const
{
    parts.push_back(quotedForDescription(stringValue()));
    Control::describeProperties(parts);
}

}
