#include "frameworks/MoviraUI/SymbolImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/ControlDrawing.h"
#include "kit/ui/GraphicsContext.h"

namespace {

using Pixel = kit::Image::Pixel;

class SymbolImagesTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
};

// How many pixels of the image, drawn black into a frame of its size at scale 1, are inked.
int inkedPixels(kit::Image const& image)
{
    auto drawn = kit::Image::drawn(image.size(), 1, [&](kit::GraphicsContext& context) {
        kit::drawing::drawImage(context, image, { {}, image.size() }, kit::Color::black());
    });
    EXPECT_TRUE(drawn.ok());
    int inked = 0;
    for (int y = 0; y < drawn->pixelHeight(); ++y)
        for (int x = 0; x < drawn->pixelWidth(); ++x)
            inked += drawn->pixelAt(x, y).alpha > 0;
    return inked;
}

}

TEST_F(SymbolImagesTest, AKnownSymbolCarriesItsDescriptionWeightAndSize)
{
    using enum kit::FontWeight;
    double const nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        char const* name;
        std::optional<std::string> description;
        std::optional<double> pointSize;
        kit::FontWeight weight;
        CustomSymbolScale scale;
        double side;
    };
    Case const cases[] = {
        { "toolbar button", std::nullopt, 22, Medium, CustomSymbolScale::Large, 22 * 1.3 },
        { "preference pane", "General", std::nullopt, Regular, CustomSymbolScale::Medium, 13 },
        { "small", std::nullopt, 10, Bold, CustomSymbolScale::Small, 8 },
        { "zero point size", std::nullopt, 0, Regular, CustomSymbolScale::Medium, 13 },
        { "negative point size", std::nullopt, -4, Regular, CustomSymbolScale::Medium, 13 },
        { "not a number", std::nullopt, nan, Regular, CustomSymbolScale::Medium, 13 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = fromSystemSymbolName("gearshape", c.description, c.pointSize, c.weight, c.scale, SymbolFrame::Natural);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->source(), kit::Image::Source::SystemSymbol);
        EXPECT_EQ(image->name(), "gearshape");
        EXPECT_TRUE(image->isTemplate());
        EXPECT_EQ(image->accessibilityDescription(), c.description.value_or(""));
        EXPECT_NEAR(image->size().width, c.side, 1e-9);
        EXPECT_NEAR(image->size().height, c.side, 1e-9);
        ASSERT_TRUE(image->symbolConfiguration());
        EXPECT_EQ(image->symbolConfiguration()->weight, c.weight);
    }
}

namespace {

std::optional<kit::Image> plainSymbol(std::string_view name, std::function<std::optional<kit::Image>()> const& fallback = {})
{
    return fromSystemSymbolName(name, std::nullopt, std::nullopt, kit::FontWeight::Regular, CustomSymbolScale::Medium, SymbolFrame::Natural, fallback);
}

std::optional<kit::Image> symbolOfWeight(kit::FontWeight weight)
{
    return fromSystemSymbolName("calendar", std::nullopt, 40, weight, CustomSymbolScale::Medium, SymbolFrame::Natural);
}

}

TEST_F(SymbolImagesTest, AnUnknownSymbolGivesTheFallbackAskedOnlyThen)
{
    int asked = 0;
    auto reorder = [&]() -> std::optional<kit::Image> {
        ++asked;
        return kit::Image::make("reorder", { 32, 32 });
    };
    auto known = plainSymbol("list.bullet.rectangle", reorder);
    ASSERT_TRUE(known);
    EXPECT_EQ(known->name(), "list.bullet.rectangle");
    EXPECT_EQ(asked, 0) << "the fallback is not made for a symbol that exists";

    auto unknown = plainSymbol("no.such.symbol", reorder);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->name(), "reorder");
    EXPECT_EQ(asked, 1);

    EXPECT_FALSE(plainSymbol("no.such.symbol"));
    EXPECT_FALSE(plainSymbol("no.such.symbol", [] { return std::optional<kit::Image>(); }));
    EXPECT_FALSE(plainSymbol(""));
    EXPECT_FALSE(plainSymbol("Gearshape")) << "symbol names are exact";
}

TEST_F(SymbolImagesTest, AWrappedSymbolFillsAFrameOfItsPointSize)
{
    auto wrapped = fromSystemSymbolName("folder.badge.plus", std::nullopt, 22, kit::FontWeight::Medium, CustomSymbolScale::Large, SymbolFrame::FixedSize);
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->size(), (kit::Size { 22, 22 })) << "the large scale does not widen the frame";
    EXPECT_TRUE(wrapped->isTemplate());
    ASSERT_TRUE(wrapped->hasPixels());
    // The glyph, shrunk to the frame, keeps a clear margin and inks its outline.
    EXPECT_EQ(wrapped->pixelAt(0, 0).alpha, 0);
    EXPECT_GT(inkedPixels(*wrapped), 40);
}

TEST_F(SymbolImagesTest, AHeavierWeightDrawsMoreInk)
{
    auto light = symbolOfWeight(kit::FontWeight::UltraLight);
    auto regular = symbolOfWeight(kit::FontWeight::Regular);
    auto black = symbolOfWeight(kit::FontWeight::Black);
    ASSERT_TRUE(light && regular && black);
    EXPECT_LT(inkedPixels(*light), inkedPixels(*regular));
    EXPECT_LT(inkedPixels(*regular), inkedPixels(*black));
}

TEST_F(SymbolImagesTest, TintingKeepsEachPixelsOpacityInTheTint)
{
    // Left half opaque blue, right half clear.
    auto half = kit::Image::drawn({ 8, 4 }, 2, [](kit::GraphicsContext& context) {
        context.setFillColor(kit::Color::rgb(0, 0, 1));
        context.fillRect({ 0, 0, 4, 4 });
    });
    ASSERT_TRUE(half.ok());
    auto tinted = tintedWith(*half, kit::Color::rgb(1, 0, 0));
    ASSERT_TRUE(tinted);
    EXPECT_FALSE(tinted->isTemplate());
    EXPECT_EQ(tinted->size(), half->size());
    EXPECT_EQ(tinted->pixelWidth(), 16);
    EXPECT_EQ(tinted->pixelAt(2, 4), (Pixel { 255, 0, 0, 255 }));
    EXPECT_EQ(tinted->pixelAt(12, 4), Pixel {});

    // A symbol has no pixels of its own: its placeholder comes out in the tint.
    auto symbol = fromSystemSymbolName("clock.badge.stop", std::nullopt, 22, kit::FontWeight::Medium, CustomSymbolScale::Large, SymbolFrame::Natural);
    ASSERT_TRUE(symbol);
    auto stop = tintedWith(*symbol, kit::Color::rgb(0, 0.5, 0));
    ASSERT_TRUE(stop);
    ASSERT_TRUE(stop->hasPixels());
    int green = 0, other = 0;
    for (int y = 0; y < stop->pixelHeight(); ++y) {
        for (int x = 0; x < stop->pixelWidth(); ++x) {
            auto p = stop->pixelAt(x, y);
            if (p.alpha == 0)
                continue;
            // Faint edge pixels may round their green to nothing; none takes another colour.
            other += p.red != 0 || p.blue != 0;
            green += p.green > 100;
        }
    }
    EXPECT_GT(green, 40);
    EXPECT_EQ(other, 0);
}
