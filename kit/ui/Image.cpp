#include "kit/ui/Image.h"

#include <map>
#include <mutex>

namespace kit {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, Image, std::less<>> images;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

}

std::optional<Image> Image::named(std::string_view name)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.images.find(name);
    if (it == r.images.end())
        return std::nullopt;
    return it->second;
}

void Image::registerNamed(std::string name, Image image)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.images.insert_or_assign(std::move(name), std::move(image));
}

void Image::unregisterAllForTesting()
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.images.clear();
}

Image Image::systemSymbol(std::string symbolName, std::string accessibilityDescription)
{
    Image image;
    image.m_source = Source::SystemSymbol;
    image.m_name = std::move(symbolName);
    image.m_size = { 16, 16 };
    image.m_template = true;
    image.m_accessibilityDescription = std::move(accessibilityDescription);
    return image;
}

Image Image::fromFile(std::string path, Size size)
{
    Image image;
    image.m_source = Source::File;
    image.m_name = std::move(path);
    image.m_size = size;
    return image;
}

Image Image::make(std::string name, Size size)
{
    Image image;
    image.m_name = std::move(name);
    image.m_size = size;
    return image;
}

Image Image::withSize(Size size) const
{
    Image copy = *this;
    copy.m_size = size;
    return copy;
}

Image Image::withTemplate(bool isTemplate) const
{
    Image copy = *this;
    copy.m_template = isTemplate;
    return copy;
}

Image Image::withAccessibilityDescription(std::string description) const
{
    Image copy = *this;
    copy.m_accessibilityDescription = std::move(description);
    return copy;
}

}
