#include "kit/ui/ScrollView.h"

#include <algorithm>

#include "kit/ui/Describe.h"
#include "kit/ui/TableHeaderView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ControlDrawing.h"
#include "kit/ui/GraphicsContext.h"

namespace kit {

std::shared_ptr<ScrollView> ScrollView::make(Rect frame)
{
    return std::make_shared<ScrollView>(frame);
}

ScrollView::ScrollView(Rect frame) : View(frame) { }

std::shared_ptr<ClipView> ScrollView::contentView()
{
    if (!m_clipView)
        setContentView(ClipView::make());
    return m_clipView;
}

void ScrollView::setContentView(std::shared_ptr<ClipView> clipView)
{
    KIT_ASSERT(clipView, "a scroll view needs a clip view");
    std::shared_ptr<View> document;
    if (m_clipView) {
        document = m_clipView->documentView();
        m_clipView->removeFromSuperview();
    }
    m_clipView = std::move(clipView);
    insertSubview(m_clipView, 0);
    if (document && !m_clipView->documentView())
        m_clipView->setDocumentView(document);
    tile();
}

std::shared_ptr<View> ScrollView::documentView()
{
    return contentView()->documentView();
}

void ScrollView::setDocumentView(std::shared_ptr<View> const& view)
{
    contentView()->setDocumentView(view);
    tile();
}

Rect ScrollView::documentVisibleRect()
{
    return contentView()->documentVisibleRect();
}

Size ScrollView::contentSize()
{
    return contentView()->frame().size;
}

void ScrollView::setContentInsets(EdgeInsets insets)
{
    m_contentInsets = insets;
    tile();
}

bool ScrollView::drawsBackground() const
{
    return m_clipView ? m_clipView->drawsBackground() : true;
}

void ScrollView::setDrawsBackground(bool draws)
{
    contentView()->setDrawsBackground(draws);
}

Point ScrollView::scrollPosition()
{
    return contentView()->bounds().origin;
}

void ScrollView::scrollToPoint(Point point)
{
    contentView()->scrollToPoint(point);
}

void ScrollView::layout()
{
    tile();
    View::layout();
}

// The clip view fills the bounds inside the content insets, below the table's header.
void ScrollView::tile()
{
    auto clip = contentView();
    Rect area = bounds();
    double x = area.minX() + m_contentInsets.left;
    double width = std::max(0.0, area.width() - m_contentInsets.left - m_contentInsets.right);
    double height = std::max(0.0, area.height() - m_contentInsets.top - m_contentInsets.bottom);
    double y = area.minY() + m_contentInsets.bottom;
    std::shared_ptr<TableHeaderView> header;
    if (auto table = std::dynamic_pointer_cast<TableView>(clip->documentView()))
        header = table->headerView();
    for (auto const& sub : std::vector<std::shared_ptr<View>>(subviews())) {
        if (sub != clip && std::dynamic_pointer_cast<TableHeaderView>(sub) && sub != header)
            sub->removeFromSuperview();
    }
    if (header) {
        double headerHeight = std::min(height, header->frame().height());
        if (header->superview().get() != this)
            addSubview(header);
        header->setFrame({ x, y + height - headerHeight, width, headerHeight });
        height -= headerHeight;
    }
    clip->setFrame({ x, y, width, height });
}

void ScrollView::describeProperties(std::vector<std::string>& parts) const
{
    if (m_contentInsets != EdgeInsets {}) {
        auto n = numberForDescription;
        parts.push_back("insets=(" + n(m_contentInsets.top) + " " + n(m_contentInsets.left) + " " + n(m_contentInsets.bottom) + " "
            + n(m_contentInsets.right) + ")");
    }
}


void ScrollView::draw(Rect)
{
    if (m_borderType == BorderType::NoBorder)
        return;
    auto& context = drawing::currentContext();
    context.setStrokeColor(m_borderType == BorderType::LineBorder ? Color::gridColor() : drawing::controlBorderColor());
    context.setLineWidth(1);
    context.strokeRect(bounds().insetBy(0.5, 0.5));
}
}
