#pragma once

#include <optional>

#include "kit/ui/Control.h"
#include "kit/ui/Image.h"

namespace kit {

enum class ImageScaling : unsigned long { ProportionallyDown = 0, AxesIndependently = 1, None = 2, ProportionallyUpOrDown = 3 };

// Shows one image, scaled into its frame.
class ImageView : public Control {
public:
    static std::shared_ptr<ImageView> make(std::optional<Image> image = std::nullopt);
    ImageView() = default;

    std::optional<Image> const& image() const { return m_image; }
    void setImage(std::optional<Image> image);
    ImageScaling imageScaling() const { return m_scaling; }
    void setImageScaling(ImageScaling scaling) { m_scaling = scaling; }

    // The size the image is drawn at in the current frame.
    Size drawnImageSize() const;

    Size intrinsicContentSize() const override;
    // The image at drawnImageSize, centred; a template image in the label colour.
    void draw(Rect dirtyRect) override;
    std::string kindName() const override { return "ImageView"; }
    void describeProperties(std::vector<std::string>& parts) const override;

private:
    std::optional<Image> m_image;
    ImageScaling m_scaling = ImageScaling::ProportionallyDown;
};

}
