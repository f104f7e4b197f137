#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/foundation/Geometry.h"
#include "kit/foundation/Result.h"
#include "kit/ui/SymbolConfiguration.h"

typedef struct _cairo_surface cairo_surface_t;

namespace kit {

class GraphicsContext;

struct CairoSurfaceRelease {
    void operator()(cairo_surface_t* surface) const;
};
using CairoSurfacePointer = std::unique_ptr<cairo_surface_t, CairoSurfaceRelease>;

// An image as a value: where it comes from (a registered name, a system symbol, a file or
// pixels of its own), its size in points, whether it is a template image (drawn in the text
// colour of its surroundings) and its accessibility description. A pixel image keeps a bitmap
// of premultiplied RGBA at a scale (pixels per point); named, symbol and file images keep none.
class Image {
public:
    enum class Source { Named, SystemSymbol, File, Pixels };

    // The largest bitmap side accepted, so that no size read from outside allocates gigabytes.
    static constexpr int kMaximumPixelsPerSide = 16384;

    // One pixel, premultiplied by its alpha.
    struct Pixel {
        std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
        bool operator==(Pixel const&) const = default;
    };

    // A registered image by name (the programs register their asset images at start).
    static std::optional<Image> named(std::string_view name);
    static void registerNamed(std::string name, Image image);
    static void unregisterAllForTesting();

    // A system symbol keeps no pixels: views draw it (like a named image nobody registered or
    // a file that cannot be read) as the neutral placeholder of drawing::drawImage, a rounded
    // square outlined in the text colour with a dot at its centre.
    static Image systemSymbol(std::string symbolName, std::string accessibilityDescription = {});
    // The same at a point size, weight and scale, as large as the configuration says.
    static Image systemSymbol(std::string symbolName, std::string accessibilityDescription, SymbolConfiguration configuration);
    static Image fromFile(std::string path, Size size);
    static Image make(std::string name, Size size);

    // A transparent bitmap of the given pixel size; a side outside 1 ... kMaximumPixelsPerSide,
    // or a scale that is not a positive finite number, is refused.
    static Result<Image> blank(int pixelWidth, int pixelHeight, double scale = 1.0);
    // An image of `size` points at `scale`, made by `drawing` into a context whose origin is the
    // lower left, y upwards, one unit a point. Pixel sides are the products cut to whole numbers.
    static Result<Image> drawn(Size size, double scale, std::function<void(GraphicsContext&)> const& drawing);
    static Result<Image> fromPNGData(std::string_view data, double scale = 1.0);
    static Result<Image> fromPNGFile(std::string const& path, double scale = 1.0);

    Source source() const { return m_source; }
    std::string const& name() const { return m_name; }
    Size size() const { return m_size; }
    bool isTemplate() const { return m_template; }
    std::string const& accessibilityDescription() const { return m_accessibilityDescription; }
    // A system symbol's configuration; none for other images and symbols made without one.
    std::optional<SymbolConfiguration> const& symbolConfiguration() const { return m_symbolConfiguration; }

    bool hasPixels() const { return m_pixels != nullptr; }
    int pixelWidth() const;
    int pixelHeight() const;
    double scale() const { return m_scale; }
    // The pixel in column x from the left and row y from the top; both must lie inside.
    Pixel pixelAt(int x, int y) const;
    // Rows top first, each pixel one native-endian word of premultiplied ARGB (as Cairo keeps
    // it); empty for an image without pixels.
    std::span<std::uint32_t const> argbWords() const;

    Result<std::string> pngData() const;
    Status writePNG(std::string const& path) const;

    Image withSize(Size size) const;
    Image withTemplate(bool isTemplate) const;
    Image withAccessibilityDescription(std::string description) const;

    // Pixel images are equal when their pixels are; the bitmap's sharing does not count.
    bool operator==(Image const& other) const;

    // The pixels of a pixel image, never changed once an image holds them.
    struct Bitmap {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> words;
    };

private:
    friend class GraphicsContext;
    static Status checkPixelSize(double pixelWidth, double pixelHeight);
    static Image withBitmap(std::shared_ptr<Bitmap const> bitmap, double scale);
    static Result<Image> decodePNG(std::function<bool(unsigned char*, unsigned)> read, double scale);
    static CairoSurfacePointer surfaceOverWords(std::uint32_t* words, int width, int height);
    // A Cairo surface over the pixels, to be read only; none without pixels.
    CairoSurfacePointer cairoSurface() const;

    Source m_source = Source::Named;
    std::string m_name;
    Size m_size;
    bool m_template = false;
    std::string m_accessibilityDescription;
    std::optional<SymbolConfiguration> m_symbolConfiguration;
    double m_scale = 1.0;
    std::shared_ptr<Bitmap const> m_pixels;
};

}
