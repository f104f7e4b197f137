#include "kit/ui/ImageView.h"

#include <algorithm>

#include "kit/ui/ControlDrawing.h"
#include "kit/ui/GraphicsContext.h"

namespace kit {

std::shared_ptr<ImageView> ImageView::make(std::optional<Image> image)
{
    auto view = std::make_shared<ImageView>();
    view->setImage(std::move(image));
    if (view->m_image)
        view->setFrameSize(view->m_image->size());
    return view;
}

void ImageView::setImage(std::optional<Image> image)
{
    m_image = std::move(image);
    invalidateIntrinsicContentSize();
}

Size ImageView::drawnImageSize() const
{
    if (!m_image)
        return {};
    Size image = m_image->size();
    Size box = frame().size;
    if (image.width <= 0 || image.height <= 0)
        return {};
    double fit = std::min(box.width / image.width, box.height / image.height);
    switch (m_scaling) {
    case ImageScaling::AxesIndependently:
        return box;
    case ImageScaling::None:
        return image;
    case ImageScaling::ProportionallyDown:
        fit = std::min(fit, 1.0);
        break;
    case ImageScaling::ProportionallyUpOrDown:
        break;
    }
    return { image.width * fit, image.height * fit };
}

Size ImageView::intrinsicContentSize() const
{
    if (!m_image)
        return { kNoIntrinsicMetric, kNoIntrinsicMetric };
    return m_image->size();
}

void ImageView::describeProperties(std::vector<std::string>& parts) const
{
    parts.push_back(m_image ? "image=" + m_image->name() : "image=none");
    Control::describeProperties(parts);
}


void ImageView::draw(Rect)
{
    if (!m_image)
        return;
    Size size = drawnImageSize();
    if (!isDrawableSize(size))
        return;
    drawing::drawImage(drawing::currentContext(), *m_image, drawing::centredRect(size, bounds()), Color::labelColor());
}
}
