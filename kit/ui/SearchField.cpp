#include "kit/ui/SearchField.h"

#include "kit/ui/ControlDrawing.h"
#include "kit/ui/GraphicsContext.h"

namespace kit {

std::shared_ptr<SearchField> SearchField::make(std::string placeholder)
{
    auto field = std::make_shared<SearchField>();
    field->setPlaceholderString(std::move(placeholder));
    field->setFrameSize({ 200, field->intrinsicContentSize().height });
    return field;
}

SearchField::SearchField()
{
    setSendsActionOnEndEditing(false);
}

void SearchField::textDidChangeByUser()
{
    if (!m_sendsWholeSearchString)
        sendAction();
}

void SearchField::cancelSearch()
{
    if (stringValue().empty() || !isEnabled())
        return;
    setStringValue({});
    valueDidChangeByUser();
    sendAction();
}


Rect SearchField::textRect() const
{
    Rect b = bounds();
    double right = stringValue().empty() ? 6 : 22;
    return { b.minX() + 22, b.minY() + 3, std::max(0.0, b.width() - 22 - right), std::max(0.0, b.height() - 6) };
}

void SearchField::draw(Rect)
{
    auto& context = drawing::currentContext();
    Rect b = bounds();
    drawing::drawBezel(context, b, b.height() / 2, Color::textBackgroundColor(), drawing::controlBorderColor());
    Color glyph = Color::secondaryLabelColor();
    double middle = b.minY() + b.height() / 2;
    context.save();
    context.setStrokeColor(glyph);
    context.setLineWidth(1.5);
    context.stroke(BezierPath::oval({ b.minX() + 7, middle - 3, 7, 7 }));
    BezierPath handle;
    bool flipped = context.isFlipped();
    handle.moveTo({ b.minX() + 13, flipped ? middle + 3 : middle - 2 });
    handle.lineTo({ b.minX() + 16, flipped ? middle + 6 : middle - 5 });
    context.stroke(handle);
    if (!stringValue().empty()) {
        Rect cancel { b.maxX() - 18, middle - 6, 12, 12 };
        context.setFillColor(Color::tertiaryLabelColor());
        context.fill(BezierPath::oval(cancel));
        BezierPath cross;
        Rect x = cancel.insetBy(3.5, 3.5);
        cross.moveTo({ x.minX(), x.minY() });
        cross.lineTo({ x.maxX(), x.maxY() });
        cross.moveTo({ x.minX(), x.maxY() });
        cross.lineTo({ x.maxX(), x.minY() });
        context.setStrokeColor(Color::textBackgroundColor());
        context.setLineWidth(1.2);
        context.stroke(cross);
    }
    context.restore();
    drawText(textRect());
}
}
