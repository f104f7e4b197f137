#include "frameworks/MoviraUI/GroupingCell.h"

#include "frameworks/MoviraUI/Appearance.h"
#include "frameworks/MoviraUI/GroupingListElement.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Nib.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"

void GroupingCell::registerNib()
{
    kit::Nib::registerNib(identifier, [](std::shared_ptr<kit::Object> const&) -> std::vector<std::shared_ptr<kit::Object>> { return { make() }; });
}

void GroupingCell::registerIn(kit::TableView& table)
{
    table.registerViewFactory(identifier, [] { return make(); });
}

std::shared_ptr<GroupingCell> GroupingCell::make(kit::Rect frame)
{
    auto cell = std::make_shared<GroupingCell>(frame);
    cell->build();
    return cell;
}

GroupingCell::GroupingCell(kit::Rect frame)
    : kit::TableCellView(frame)
{
}

void GroupingCell::build()
{
    if (m_built)
        return;
    m_built = true;
    auto image = kit::ImageView::make();
    auto text = kit::TextField::make();
    text->setEditable(false);
    text->setBordered(false);
    text->setDrawsBackground(false);
    text->setMaximumNumberOfLines(1);
    text->setFont(Appearance::fonts::system());
    addSubview(image);
    addSubview(text);
    setImageView(image);
    setTextField(text);
    layout();
}

void GroupingCell::show(std::string const& mainText, std::optional<std::string> const& extraText, std::optional<kit::Image> icon,
    Emphasis emphasis)
{
    auto faint = Appearance::colors::brightTextChangingOnSelection();
    kit::ParagraphStyle paragraph;
    paragraph.lineBreakMode = kit::LineBreakMode::ByTruncatingMiddle;
    kit::AttributedString title;
    title.append(mainText,
        { .font = Appearance::fonts::system(),
            .foregroundColor = emphasis == Emphasis::dimmed ? faint : Appearance::colors::textChangingOnSelection(),
            .paragraphStyle = paragraph });
    if (extraText)
        title.append(*extraText, { .font = Appearance::fonts::system(), .foregroundColor = faint, .paragraphStyle = paragraph });
    if (auto field = textField())
        field->setAttributedStringValue(std::move(title));
    if (auto view = imageView())
        view->setImage(std::move(icon));
}

void GroupingCell::setElement(GroupingListElement const& element)
{
    show(element.title().value_or(std::string()), std::nullopt, std::nullopt,
        element.isArchived() ? Emphasis::dimmed : Emphasis::normal);
}

void GroupingCell::setImageViewLeading(double leading)
{
    m_imageViewLeading = leading;
    layout();
}

void GroupingCell::layout()
{
    auto size = bounds().size;
    auto image = imageView();
    auto text = textField();
    if (!image || !text)
        return;
    image->setFrame({ m_imageViewLeading, (size.height - kImageSize) / 2, kImageSize, kImageSize });
    double textX = m_imageViewLeading + kImageSize + kImageToTextSpacing;
    double textHeight = text->fittingSize().height;
    text->setFrame({ textX, (size.height - textHeight) / 2, std::max(0.0, size.width - textX - 2), textHeight });
}
