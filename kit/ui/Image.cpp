#include "kit/ui/Image.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

#include "kit/ui/GraphicsContext.h"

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

constexpr unsigned char kPNGSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
// The signature, then the first chunk's length and type, then the header's width and height.
constexpr std::size_t kPNGHeaderLength = 24;

std::uint32_t readBigEndian(unsigned char const* bytes)
{
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
}

Status checkScale(double scale)
{
    if (!std::isfinite(scale) || scale <= 0)
        return Error("An image's scale must be a positive number.");
    return {};
}

// The image header, read before Cairo sees the data so that a claimed size beyond the limit
// never turns into an allocation.
Status checkPNGHeader(unsigned char const* header, std::size_t length)
{
    if (length < kPNGHeaderLength || std::memcmp(header, kPNGSignature, sizeof kPNGSignature) != 0)
        return Error("The data is not a PNG image.");
    if (std::memcmp(header + 12, "IHDR", 4) != 0)
        return Error("The PNG image has no header.");
    std::uint32_t width = readBigEndian(header + 16);
    std::uint32_t height = readBigEndian(header + 20);
    if (width == 0 || height == 0 || width > std::uint32_t(Image::kMaximumPixelsPerSide) || height > std::uint32_t(Image::kMaximumPixelsPerSide))
        return Error("The PNG image's size of " + std::to_string(width) + " × " + std::to_string(height) + " pixels is not accepted.");
    return {};
}

struct PNGReader {
    std::function<bool(unsigned char*, unsigned)> read;
};

cairo_status_t readPNGChunk(void* closure, unsigned char* data, unsigned int length)
{
    auto* reader = static_cast<PNGReader*>(closure);
    return reader->read(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_READ_ERROR;
}

cairo_status_t appendPNGChunk(void* closure, unsigned char const* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<char const*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}

void CairoSurfaceRelease::operator()(cairo_surface_t* surface) const
{
    cairo_surface_destroy(surface);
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

Image Image::systemSymbol(std::string symbolName, std::string accessibilityDescription, SymbolConfiguration configuration)
{
    Image image = systemSymbol(std::move(symbolName), std::move(accessibilityDescription));
    image.m_size = configuration.imageSize();
    image.m_symbolConfiguration = configuration;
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

Status Image::checkPixelSize(double pixelWidth, double pixelHeight)
{
    auto accepted = [](double side) { return std::isfinite(side) && side >= 1 && side <= kMaximumPixelsPerSide; };
    if (!accepted(pixelWidth) || !accepted(pixelHeight))
        return Error("An image of " + std::to_string(pixelWidth) + " × " + std::to_string(pixelHeight) + " pixels cannot be made.");
    return {};
}

Image Image::withBitmap(std::shared_ptr<Bitmap const> bitmap, double scale)
{
    Image image;
    image.m_source = Source::Pixels;
    image.m_scale = scale;
    image.m_size = { bitmap->width / scale, bitmap->height / scale };
    image.m_pixels = std::move(bitmap);
    return image;
}

Result<Image> Image::blank(int pixelWidth, int pixelHeight, double scale)
{
    if (auto checked = checkScale(scale); !checked)
        return checked.error();
    if (auto checked = checkPixelSize(pixelWidth, pixelHeight); !checked)
        return checked.error();
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = pixelWidth;
    bitmap->height = pixelHeight;
    bitmap->words.assign(static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight), 0);
    return withBitmap(std::move(bitmap), scale);
}

Result<Image> Image::drawn(Size size, double scale, std::function<void(GraphicsContext&)> const& drawing)
{
    if (auto checked = checkScale(scale); !checked)
        return checked.error();
    double pixelWidth = std::trunc(size.width * scale);
    double pixelHeight = std::trunc(size.height * scale);
    if (auto checked = checkPixelSize(pixelWidth, pixelHeight); !checked)
        return checked.error();
    auto context = GraphicsContext::makeBitmap(static_cast<int>(pixelWidth), static_cast<int>(pixelHeight));
    if (!context)
        return context.error();
    (*context)->scale(scale, scale);
    GraphicsContext::saveGraphicsState();
    GraphicsContext::setCurrent(*context);
    drawing(**context);
    GraphicsContext::restoreGraphicsState();
    auto image = (*context)->makeImage(scale);
    if (image)
        image->m_size = size;
    return image;
}

CairoSurfacePointer Image::surfaceOverWords(std::uint32_t* words, int width, int height)
{
    KIT_ASSERT(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width) == width * 4, "ARGB32 rows are whole words");
    CairoSurfacePointer surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(words), CAIRO_FORMAT_ARGB32, width, height, width * 4));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return surface;
}

CairoSurfacePointer Image::cairoSurface() const
{
    if (!m_pixels)
        return nullptr;
    // Cairo only reads a source surface, so the shared pixels stay as they are.
    return surfaceOverWords(const_cast<std::uint32_t*>(m_pixels->words.data()), m_pixels->width, m_pixels->height);
}

Result<Image> Image::decodePNG(std::function<bool(unsigned char*, unsigned)> read, double scale)
{
    if (auto checked = checkScale(scale); !checked)
        return checked.error();
    PNGReader reader { std::move(read) };
    CairoSurfacePointer loaded(cairo_image_surface_create_from_png_stream(readPNGChunk, &reader));
    cairo_status_t status = cairo_surface_status(loaded.get());
    if (status != CAIRO_STATUS_SUCCESS)
        return Error(std::string("The PNG image could not be read: ") + cairo_status_to_string(status));
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = cairo_image_surface_get_width(loaded.get());
    bitmap->height = cairo_image_surface_get_height(loaded.get());
    if (auto checked = checkPixelSize(bitmap->width, bitmap->height); !checked)
        return checked.error();
    bitmap->words.assign(static_cast<std::size_t>(bitmap->width) * static_cast<std::size_t>(bitmap->height), 0);
    // Cairo answers opaque and grey images in other formats: draw them into premultiplied
    // ARGB, the one format images keep.
    auto target = surfaceOverWords(bitmap->words.data(), bitmap->width, bitmap->height);
    if (!target)
        return Error("The PNG image could not be converted.");
    cairo_t* cr = cairo_create(target.get());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, loaded.get(), 0, 0);
    cairo_paint(cr);
    status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target.get());
    if (status != CAIRO_STATUS_SUCCESS)
        return Error(std::string("The PNG image could not be converted: ") + cairo_status_to_string(status));
    return withBitmap(std::move(bitmap), scale);
}

Result<Image> Image::fromPNGData(std::string_view data, double scale)
{
    if (auto checked = checkPNGHeader(reinterpret_cast<unsigned char const*>(data.data()), data.size()); !checked)
        return checked.error();
    std::size_t offset = 0;
    return decodePNG([&](unsigned char* out, unsigned length) {
        if (length > data.size() - offset)
            return false;
        std::memcpy(out, data.data() + offset, length);
        offset += length;
        return true;
    }, scale);
}

Result<Image> Image::fromPNGFile(std::string const& path, double scale)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Error("The image file \"" + path + "\" could not be opened.");
    unsigned char header[kPNGHeaderLength] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    if (auto checked = checkPNGHeader(header, static_cast<std::size_t>(file.gcount())); !checked)
        return Error("The image file \"" + path + "\" cannot be read: " + checked.error().message);
    file.clear();
    file.seekg(0);
    auto image = decodePNG([&](unsigned char* out, unsigned length) {
        file.read(reinterpret_cast<char*>(out), length);
        return file.gcount() == std::streamsize(length);
    }, scale);
    if (!image)
        return Error("The image file \"" + path + "\" cannot be read: " + image.error().message);
    return image;
}

Result<std::string> Image::pngData() const
{
    auto surface = cairoSurface();
    if (!surface)
        return Error("The image has no pixels to write.");
    std::string data;
    cairo_status_t status = cairo_surface_write_to_png_stream(surface.get(), appendPNGChunk, &data);
    if (status != CAIRO_STATUS_SUCCESS)
        return Error(std::string("The PNG image could not be written: ") + cairo_status_to_string(status));
    return data;
}

Status Image::writePNG(std::string const& path) const
{
    auto data = pngData();
    if (!data)
        return data.error();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(data->data(), std::streamsize(data->size()));
    file.close();
    if (!file)
        return Error("The image file \"" + path + "\" could not be written.");
    return {};
}

int Image::pixelWidth() const
{
    return m_pixels ? m_pixels->width : 0;
}

int Image::pixelHeight() const
{
    return m_pixels ? m_pixels->height : 0;
}

Image::Pixel Image::pixelAt(int x, int y) const
{
    KIT_ASSERT(m_pixels && x >= 0 && y >= 0 && x < m_pixels->width && y < m_pixels->height, "Image::pixelAt outside the bitmap");
    std::uint32_t word = m_pixels->words[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_pixels->width) + static_cast<std::size_t>(x)];
    return { std::uint8_t(word >> 16), std::uint8_t(word >> 8), std::uint8_t(word), std::uint8_t(word >> 24) };
}

std::span<std::uint32_t const> Image::argbWords() const
{
    if (!m_pixels)
        return {};
    return m_pixels->words;
}

bool Image::operator==(Image const& other) const
{
    if (m_source != other.m_source || m_name != other.m_name || m_size != other.m_size || m_template != other.m_template
        || m_accessibilityDescription != other.m_accessibilityDescription || m_symbolConfiguration != other.m_symbolConfiguration
        || m_scale != other.m_scale)
        return false;
    if (m_pixels == other.m_pixels)
        return true;
    if (!m_pixels || !other.m_pixels)
        return false;
    return m_pixels->width == other.m_pixels->width && m_pixels->height == other.m_pixels->height && m_pixels->words == other.m_pixels->words;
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
