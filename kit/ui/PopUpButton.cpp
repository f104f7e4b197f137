#include "kit/ui/PopUpButton.h"

#include <algorithm>

#include "kit/ui/Application.h"
#include "kit/ui/Menu.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/ControlDrawing.h"
#include "kit/ui/GraphicsContext.h"

namespace kit {

namespace {

constexpr double kArrowWidth = 22;
constexpr double kPadding = 10;
constexpr double kHeight = 21;

}

std::shared_ptr<PopUpButton> PopUpButton::make(std::vector<std::string> const& titles, bool pullsDown)
{
    auto button = std::make_shared<PopUpButton>(pullsDown);
    button->addItems(titles);
    button->setFrameSize(button->intrinsicContentSize());
    return button;
}

PopUpButton::PopUpButton(bool pullsDown) : m_menu(Menu::make()), m_pullsDown(pullsDown)
{
    m_menu->setAutoenablesItems(false);
}

void PopUpButton::setMenu(std::shared_ptr<Menu> menu)
{
    m_menu = menu ? std::move(menu) : Menu::make();
    m_selected.reset();
    if (m_menu->numberOfItems() > 0)
        selectItemAt(0);
    invalidateIntrinsicContentSize();
}

bool PopUpButton::autoenablesItems() const
{
    return m_menu->autoenablesItems();
}

void PopUpButton::setAutoenablesItems(bool autoenables)
{
    m_menu->setAutoenablesItems(autoenables);
}

std::shared_ptr<MenuItem> PopUpButton::addItem(std::string title)
{
    return insertItem(std::move(title), m_menu->numberOfItems());
}

void PopUpButton::addItems(std::vector<std::string> const& titles)
{
    for (auto const& title : titles)
        addItem(title);
}

std::shared_ptr<MenuItem> PopUpButton::insertItem(std::string title, std::size_t index)
{
    // Titles are unique in a pop-up button: adding one that is there moves it.
    if (auto existing = m_menu->itemWithTitle(title))
        m_menu->removeItem(existing);
    auto item = m_menu->insertItem(MenuItem::make(std::move(title)), index);
    if (!selectedItem())
        selectItem(item);
    invalidateIntrinsicContentSize();
    return item;
}

void PopUpButton::removeItemAt(std::size_t index)
{
    auto item = m_menu->itemAt(index);
    if (!item)
        return;
    bool wasSelected = item == selectedItem();
    m_menu->removeItemAt(index);
    if (wasSelected)
        selectItemAt(m_menu->numberOfItems() > 0 ? 0 : -1);
    invalidateIntrinsicContentSize();
}

void PopUpButton::removeAllItems()
{
    m_menu->removeAllItems();
    m_selected.reset();
    invalidateIntrinsicContentSize();
}

std::size_t PopUpButton::numberOfItems() const
{
    return m_menu->numberOfItems();
}

std::shared_ptr<MenuItem> PopUpButton::itemAt(std::size_t index) const
{
    return m_menu->itemAt(index);
}

std::shared_ptr<MenuItem> PopUpButton::itemWithTitle(std::string const& title) const
{
    return m_menu->itemWithTitle(title);
}

std::vector<std::string> PopUpButton::itemTitles() const
{
    std::vector<std::string> titles;
    for (auto const& item : m_menu->items())
        titles.push_back(item->title());
    return titles;
}

long PopUpButton::indexOfItemWithTag(long tag) const
{
    auto item = m_menu->itemWithTag(tag);
    return item ? m_menu->indexOfItem(*item) : -1;
}

void PopUpButton::selectItem(std::shared_ptr<MenuItem> const& item)
{
    if (auto previous = m_selected.lock())
        previous->setState(ControlStateValue::Off);
    if (item && item->menu() != m_menu)
        return;
    m_selected = item;
    if (item && !m_pullsDown)
        item->setState(ControlStateValue::On);
}

void PopUpButton::selectItemAt(long index)
{
    selectItem(index >= 0 ? m_menu->itemAt(static_cast<std::size_t>(index)) : nullptr);
}

bool PopUpButton::selectItemWithTitle(std::string const& title)
{
    auto item = m_menu->itemWithTitle(title);
    if (item)
        selectItem(item);
    return item != nullptr;
}

bool PopUpButton::selectItemWithTag(long tag)
{
    auto item = m_menu->itemWithTag(tag);
    if (item)
        selectItem(item);
    return item != nullptr;
}

long PopUpButton::indexOfSelectedItem() const
{
    auto item = selectedItem();
    return item ? m_menu->indexOfItem(*item) : -1;
}

std::shared_ptr<MenuItem> PopUpButton::selectedItem() const
{
    auto item = m_selected.lock();
    return item && item->menu() == m_menu ? item : nullptr;
}

std::string PopUpButton::titleOfSelectedItem() const
{
    auto item = selectedItem();
    return item ? item->title() : std::string();
}

bool PopUpButton::chooseItem(std::size_t index)
{
    if (!isEnabled())
        return false;
    auto item = m_menu->itemAt(index);
    if (!item)
        return false;
    auto keep = sharedAs<PopUpButton>();
    m_menu->open();
    if (!item->isEnabled() || item->isHidden() || item->isSeparatorItem() || item->hasSubmenu()) {
        m_menu->close();
        return false;
    }
    m_menu->close();
    selectItem(item);
    valueDidChangeByUser();
    if (item->action().isNull()) {
        sendAction();
        return true;
    }
    Application::shared()->sendAction(item->action(), item->target(), item);
    actionDidGoOut();
    return true;
}

rx::ControlProperty<long> PopUpButton::selectedIndexProperty()
{
    return property<long, PopUpButton>(
        &PopUpButton::indexOfSelectedItem, [](PopUpButton& button, long const& index) { button.selectItemAt(index); });
}

Size PopUpButton::intrinsicContentSize() const
{
    double widest = 0;
    for (auto const& item : m_menu->items())
        widest = std::max(widest, font().widthOf(item->title()));
    return { widest + kArrowWidth + kPadding, kHeight };
}

std::string PopUpButton::displayedText() const
{
    if (m_pullsDown) {
        auto first = m_menu->itemAt(0);
        return first ? first->title() : std::string();
    }
    return titleOfSelectedItem();
}

double PopUpButton::textWidth() const
{
    return std::max(0.0, frame().width() - kArrowWidth - kPadding);
}

void PopUpButton::describeProperties(std::vector<std::string>& parts) const
{
    parts.push_back(quotedForDescription(displayedText()));
    parts.push_back("items=" + std::to_string(m_menu->numberOfItems()));
    Control::describeProperties(parts);
}


void PopUpButton::draw(Rect)
{
    auto& context = drawing::currentContext();
    Rect b = bounds();
    Rect face = drawing::centredRect({ b.width(), std::min(b.height(), kHeight) }, b).insetBy(0.5, 0.5);
    drawing::drawBezel(context, face, 5, drawing::controlFaceColor(), drawing::controlBorderColor());
    Rect arrows { face.maxX() - 18, face.minY() + 2, 16, face.height() - 4 };
    drawing::drawBezel(context, arrows, 4, Color::controlAccentColor(), Color::clear());
    Point centre { arrows.minX() + arrows.width() / 2, arrows.minY() + arrows.height() / 2 };
    if (pullsDown()) {
        drawing::drawChevron(context, centre, 7, false, Color::whiteColor());
    } else {
        drawing::drawChevron(context, { centre.x, centre.y + 2.5 }, 6, true, Color::whiteColor());
        drawing::drawChevron(context, { centre.x, centre.y - 2.5 }, 6, false, Color::whiteColor());
    }
    Color text = isEnabled() ? Color::controlTextColor() : Color::disabledControlTextColor();
    Rect title { face.minX() + kPadding, face.minY(), std::max(0.0, face.width() - kPadding - kArrowWidth), face.height() };
    if (auto item = selectedItem(); item && item->image()) {
        Size size = item->image()->size();
        drawing::drawImage(context, *item->image(), drawing::centredRect(size, { title.minX(), title.minY(), size.width, title.height() }), text);
        title.origin.x += size.width + 4;
        title.size.width = std::max(0.0, title.width() - size.width - 4);
    }
    drawing::drawTextLine(context, titleOfSelectedItem(), font(), text, title, TextAlignment::Left, LineBreakMode::ByTruncatingTail);
}
}
