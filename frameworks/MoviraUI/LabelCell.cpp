#include "frameworks/MoviraUI/LabelCell.h"

#include "kit/foundation/Fatal.h"

LabelCell::LabelCell(kit::Rect frame)
    : kit::TableCellView(frame)
{
}

void LabelCell::setUpLabel()
{
    if (m_label)
        return;
    m_label = kit::Label::make();
    m_label->setFrame(bounds());
    m_label->setAutoresizingMask(kit::AutoresizingMask::WidthSizable | kit::AutoresizingMask::HeightSizable);
    addSubview(m_label);
    setTextField(m_label);
}

void LabelCell::registerNibOnce(std::string const& nibName, kit::Nib::Factory factory)
{
    if (!kit::Nib::exists(nibName))
        kit::Nib::registerNib(nibName, std::move(factory));
}

kit::TableView::ViewFactory LabelCell::loadingFactory(std::string nibName)
{
    return [nibName = std::move(nibName)]() -> std::shared_ptr<kit::View> {
        auto objects = kit::Nib::instantiate(nibName, nullptr);
        if (!objects || objects->empty())
            kit::fatal("The cell nib " + nibName + " could not be loaded");
        return std::dynamic_pointer_cast<kit::View>(objects->front());
    };
}
