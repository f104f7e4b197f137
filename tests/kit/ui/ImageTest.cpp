#include "kit/ui/Image.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "kit/testing/TemporaryHome.h"
#include "kit/ui/GraphicsContext.h"

namespace {

using kit::Image;
using Pixel = Image::Pixel;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr Pixel kClear { 0, 0, 0, 0 };
constexpr Pixel kRed { 255, 0, 0, 255 };

// 3 × 2 pixels: an opaque red, a half-transparent blue and a clear pixel on the top row, an
// opaque green row below, so that orientation, alpha and colour all show in a round trip.
Image sampleImage(double scale = 1.0)
{
    auto image = Image::drawn({ 3 / scale, 2 / scale }, scale, [&](kit::GraphicsContext& context) {
        context.scale(1 / scale, 1 / scale);
        context.setFillColor(kit::Color::rgb(0, 1, 0));
        context.fillRect({ 0, 0, 3, 1 });
        context.setFillColor(kit::Color::rgb(1, 0, 0));
        context.fillRect({ 0, 1, 1, 1 });
        context.setFillColor(kit::Color::rgb(0, 0, 1, 0.5));
        context.fillRect({ 1, 1, 1, 1 });
    });
    EXPECT_TRUE(image.ok());
    return image.ok() ? *image : Image::make("none", {});
}

std::string sampleImagePNG()
{
    auto data = sampleImage().pngData();
    EXPECT_TRUE(data.ok());
    return data.valueOr({});
}

TEST(ImageTest, DrawnImageHasPixelsAtItsScaleWithTheOriginAtTheLowerLeft)
{
    auto image = Image::drawn({ 4, 3 }, 2, [](kit::GraphicsContext& context) {
        context.setFillColor(kit::Color::rgb(1, 0, 0));
        context.fillRect({ 0, 0, 2, 1 });
    });
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(image->source(), Image::Source::Pixels);
    EXPECT_EQ(image->pixelWidth(), 8);
    EXPECT_EQ(image->pixelHeight(), 6);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->size(), (kit::Size { 4, 3 }));
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(image->pixelAt(x, y), (x < 4 && y >= 4) ? kRed : kClear) << x << "," << y;
    }
}

TEST(ImageTest, PixelSidesAreThePointSidesTimesTheScaleCutToWholeNumbers)
{
    auto image = Image::drawn({ 400, 240 }, 3, [](kit::GraphicsContext&) { });
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(image->pixelWidth(), 1200);
    EXPECT_EQ(image->pixelHeight(), 720);
    auto cut = Image::drawn({ 2.9, 1.5 }, 1, [](kit::GraphicsContext&) { });
    ASSERT_TRUE(cut.ok());
    EXPECT_EQ(cut->pixelWidth(), 2);
    EXPECT_EQ(cut->pixelHeight(), 1);
}

TEST(ImageTest, DrawingMakesTheImageContextCurrentAndGivesTheFormerOneBack)
{
    auto outer = kit::GraphicsContext::makeBitmap(1, 1);
    ASSERT_TRUE(outer.ok());
    kit::GraphicsContext::setCurrent(*outer);
    kit::GraphicsContext* inside = nullptr;
    auto image = Image::drawn({ 2, 2 }, 1, [&](kit::GraphicsContext& context) {
        inside = kit::GraphicsContext::current().get();
        EXPECT_EQ(inside, &context);
    });
    ASSERT_TRUE(image.ok());
    EXPECT_NE(inside, nullptr);
    EXPECT_EQ(kit::GraphicsContext::current(), *outer);
    kit::GraphicsContext::setCurrent(nullptr);
}

TEST(ImageTest, SizesAndScalesThatMakeNoSensibleBitmapAreRefused)
{
    struct Case {
        char const* what;
        kit::Result<Image> result;
    };
    auto nothing = [](kit::GraphicsContext&) { };
    Case cases[] = {
        { "zero width", Image::blank(0, 4) },
        { "negative height", Image::blank(4, -1) },
        { "wider than the limit", Image::blank(Image::kMaximumPixelsPerSide + 1, 1) },
        { "taller than the limit", Image::blank(1, Image::kMaximumPixelsPerSide + 1) },
        { "scale of 0", Image::blank(1, 1, 0) },
        { "negative scale", Image::blank(1, 1, -2) },
        { "NaN scale", Image::blank(1, 1, kNaN) },
        { "drawn with NaN width", Image::drawn({ kNaN, 10 }, 1, nothing) },
        { "drawn with infinite height", Image::drawn({ 10, std::numeric_limits<double>::infinity() }, 1, nothing) },
        { "drawn with negative size", Image::drawn({ -10, -10 }, 1, nothing) },
        { "drawn at scale 0", Image::drawn({ 10, 10 }, 0, nothing) },
        { "drawn at NaN scale", Image::drawn({ 10, 10 }, kNaN, nothing) },
        { "drawn smaller than a pixel", Image::drawn({ 0.5, 10 }, 1, nothing) },
        { "drawn beyond the limit by its scale", Image::drawn({ 8193, 1 }, 2, nothing) },
        { "drawn beyond any whole number", Image::drawn({ 1e300, 1 }, 1e300, nothing) },
    };
    for (auto const& c : cases) {
        EXPECT_FALSE(c.result.ok()) << c.what;
        if (!c.result.ok()) {
            EXPECT_FALSE(c.result.error().message.empty()) << c.what;
        }
    }
    auto largest = Image::blank(Image::kMaximumPixelsPerSide, 1);
    ASSERT_TRUE(largest.ok());
    EXPECT_EQ(largest->pixelAt(Image::kMaximumPixelsPerSide - 1, 0), kClear);
}

TEST(ImageTest, PixelImagesAreEqualWhenTheirPixelsAre)
{
    Image first = sampleImage();
    Image second = sampleImage();
    EXPECT_EQ(first, second);
    Image copy = first;
    EXPECT_EQ(copy, first);

    auto changed = Image::drawn({ 3, 2 }, 1, [&](kit::GraphicsContext& context) {
        context.drawImage(first, { 0, 0, 3, 2 });
        context.setFillColor(kit::Color::rgb(1, 1, 1));
        context.fillRect({ 2, 1, 1, 1 });
    });
    ASSERT_TRUE(changed.ok());
    EXPECT_NE(*changed, first);
    EXPECT_EQ(first, second) << "drawing an image never changes it";

    auto blankAt1 = Image::blank(3, 2, 1);
    auto blankAt2 = Image::blank(3, 2, 2);
    ASSERT_TRUE(blankAt1.ok() && blankAt2.ok());
    EXPECT_NE(*blankAt1, *blankAt2);
    EXPECT_NE(*blankAt1, first);
    EXPECT_NE(Image::make("chart", { 3, 2 }), *blankAt1);
}

TEST(ImageTest, ImagesWithoutPixelsKeepWorkingAsBefore)
{
    Image symbol = Image::systemSymbol("gearshape", "General");
    EXPECT_FALSE(symbol.hasPixels());
    EXPECT_EQ(symbol.pixelWidth(), 0);
    EXPECT_TRUE(symbol.argbWords().empty());
    EXPECT_EQ(symbol, Image::systemSymbol("gearshape", "General"));
    EXPECT_NE(symbol, Image::systemSymbol("gearshape.2", "General"));
    EXPECT_FALSE(symbol.pngData().ok());
    Image::registerNamed("icon", Image::make("icon", { 16, 16 }));
    EXPECT_EQ(Image::named("icon"), Image::make("icon", { 16, 16 }));
    Image::unregisterAllForTesting();
}

TEST(ImageTest, PNGRoundTripKeepsEveryPixelAndTakesTheScaleGiven)
{
    Image original = sampleImage();
    EXPECT_EQ(original.pixelAt(0, 0), kRed);
    EXPECT_EQ(original.pixelAt(1, 0), (Pixel { 0, 0, 128, 128 }));
    EXPECT_EQ(original.pixelAt(2, 0), kClear);
    EXPECT_EQ(original.pixelAt(2, 1), (Pixel { 0, 255, 0, 255 }));

    auto data = original.pngData();
    ASSERT_TRUE(data.ok());
    EXPECT_EQ(data->substr(1, 3), "PNG");
    auto decoded = Image::fromPNGData(*data);
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    EXPECT_EQ(*decoded, original);

    kit::testing::TemporaryHome folder;
    std::string path = (folder.root() / "sample.png").string();
    ASSERT_TRUE(original.writePNG(path).ok());
    auto loaded = Image::fromPNGFile(path, 2);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    EXPECT_EQ(loaded->scale(), 2);
    EXPECT_EQ(loaded->size(), (kit::Size { 1.5, 1 }));
    EXPECT_EQ(loaded->argbWords().size(), original.argbWords().size());
    EXPECT_TRUE(std::equal(loaded->argbWords().begin(), loaded->argbWords().end(), original.argbWords().begin()));
}

TEST(ImageTest, DamagedTruncatedAndAbsurdPNGsGiveAnErrorAndNoImage)
{
    std::string good = sampleImagePNG();
    ASSERT_GT(good.size(), 60u);
    auto withSize = [&](std::uint32_t width, std::uint32_t height) {
        std::string bytes = good;
        for (int i = 0; i < 4; ++i) {
            bytes[16 + i] = char(width >> (24 - 8 * i));
            bytes[20 + i] = char(height >> (24 - 8 * i));
        }
        return bytes;
    };
    std::string flippedInData = good;
    flippedInData[good.size() - 20] ^= 0x5a;
    std::string notHeaderFirst = good;
    notHeaderFirst.replace(12, 4, "IDAT");

    struct Case {
        char const* what;
        std::string bytes;
    };
    Case cases[] = {
        { "empty", "" },
        { "text", "this is not an image at all, only words" },
        { "signature only", good.substr(0, 8) },
        { "cut in the header", good.substr(0, 20) },
        { "header only", good.substr(0, 33) },
        { "cut in the image data", good.substr(0, good.size() - 25) },
        { "without its end", good.substr(0, good.size() - 12) },
        { "a byte of image data changed", flippedInData },
        { "first chunk not the header", notHeaderFirst },
        { "zero width", withSize(0, 2) },
        { "absurd width", withSize(100000, 2) },
        { "absurd height", withSize(3, 0x7fffffff) },
        { "largest claimed size", withSize(0xffffffff, 0xffffffff) },
        { "one beyond the limit", withSize(Image::kMaximumPixelsPerSide + 1, 2) },
    };
    kit::testing::TemporaryHome folder;
    for (auto const& c : cases) {
        auto fromData = Image::fromPNGData(c.bytes);
        EXPECT_FALSE(fromData.ok()) << c.what;
        std::string path = (folder.root() / "hostile.png").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        auto fromFile = Image::fromPNGFile(path);
        EXPECT_FALSE(fromFile.ok()) << c.what;
        if (!fromFile.ok()) {
            EXPECT_NE(fromFile.error().message.find(path), std::string::npos) << c.what;
        }
    }
    EXPECT_FALSE(Image::fromPNGFile((folder.root() / "missing.png").string()).ok());
    EXPECT_FALSE(Image::fromPNGFile(folder.root().string()).ok()) << "a folder is no image";
    EXPECT_FALSE(Image::fromPNGData(good, 0).ok()) << "a scale of 0";
    EXPECT_TRUE(Image::fromPNGData(good).ok()) << "the undamaged image still reads";
}

// A sound PNG made by Cairo itself, of any size and format Cairo accepts, painted a dark red.
std::string cairoPNG(int width, int height, cairo_format_t format = CAIRO_FORMAT_ARGB32)
{
    cairo_surface_t* surface = cairo_image_surface_create(format, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.5, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::string data;
    cairo_surface_write_to_png_stream(surface, [](void* closure, unsigned char const* bytes, unsigned length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<char const*>(bytes), length);
        return CAIRO_STATUS_SUCCESS;
    }, &data);
    cairo_surface_destroy(surface);
    return data;
}

TEST(ImageTest, ASoundPNGBeyondTheSizeLimitIsRefused)
{
    auto atTheLimit = Image::fromPNGData(cairoPNG(Image::kMaximumPixelsPerSide, 1));
    ASSERT_TRUE(atTheLimit.ok()) << atTheLimit.error().message;
    EXPECT_EQ(atTheLimit->pixelWidth(), Image::kMaximumPixelsPerSide);
    auto beyond = Image::fromPNGData(cairoPNG(1, Image::kMaximumPixelsPerSide + 1));
    ASSERT_FALSE(beyond.ok());
    EXPECT_NE(beyond.error().message.find("16385"), std::string::npos) << beyond.error().message;
}

TEST(ImageTest, PNGsWithoutAlphaOrInGreyLoadAsOpaqueARGB)
{
    auto opaque = Image::fromPNGData(cairoPNG(2, 1, CAIRO_FORMAT_RGB24));
    ASSERT_TRUE(opaque.ok()) << opaque.error().message;
    EXPECT_EQ(opaque->pixelAt(1, 0), (Pixel { 128, 0, 0, 255 }));
    auto mask = Image::fromPNGData(cairoPNG(2, 1, CAIRO_FORMAT_A8));
    ASSERT_TRUE(mask.ok()) << mask.error().message;
    EXPECT_EQ(mask->pixelAt(0, 0).alpha, 255);
}

TEST(ImageTest, WritingToAPlaceThatCannotHoldAFileIsAnError)
{
    kit::testing::TemporaryHome folder;
    auto written = sampleImage().writePNG((folder.root() / "no-such-folder" / "image.png").string());
    EXPECT_FALSE(written.ok());
}

}
