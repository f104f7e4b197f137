#include "kit/testing/ReferenceImage.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "kit/testing/TemporaryHome.h"
#include "kit/ui/GraphicsContext.h"

namespace kit::testing {
namespace {

// A 20 x 10 pixel image: white, with `marked` pixels from the top-left corner along the first
// row painted in `mark`.
Image pictureWith(int marked, Color mark)
{
    auto image = Image::drawn({ 20, 10 }, 1, [&](GraphicsContext& gc) {
        gc.setFillColor(Color::whiteColor());
        gc.fillRect({ 0, 0, 20, 10 });
        gc.setFillColor(mark);
        for (int i = 0; i < marked; ++i)
            gc.fillRect({ static_cast<double>(i % 20), 9.0 - i / 20, 1, 1 });
    });
    EXPECT_TRUE(image);
    return *image;
}

class ReferenceImageTest : public ::testing::Test {
protected:
    std::filesystem::path reference() const { return m_home.root() / "references" / "picture.png"; }
    std::filesystem::path outputStem() const { return m_home.root() / "output" / "picture"; }
    void writeReference(Image const& image)
    {
        std::filesystem::create_directories(reference().parent_path());
        ASSERT_TRUE(image.writePNG(reference().string()));
    }
    bool outputExists(std::string const& suffix) const
    {
        auto path = outputStem();
        path += suffix;
        return std::filesystem::exists(path);
    }

    TemporaryHome m_home;
};

TEST_F(ReferenceImageTest, DifferencesWithinTheTolerancesPass)
{
    writeReference(pictureWith(0, Color::black()));
    ReferenceTolerance tolerance { 24, 0.01 }; // 2 of the 200 pixels may differ
    struct Case {
        char const* name;
        int marked;
        Color mark;
        bool passes;
    };
    Case const cases[] = {
        { "identical", 0, Color::black(), true },
        { "every channel within the tolerance", 200, Color::white(1 - 20 / 255.0), true },
        { "two pixels beyond it", 2, Color::black(), true },
        { "three pixels beyond it", 3, Color::black(), false },
        { "one channel beyond it everywhere", 200, Color::rgb(1, 1, 1 - 30 / 255.0), false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(outputStem().parent_path());
        auto result = matchesReferenceImageAt(pictureWith(c.marked, c.mark), reference(), outputStem(), tolerance);
        EXPECT_EQ(static_cast<bool>(result), c.passes) << result.message();
        EXPECT_EQ(outputExists(".actual.png"), !c.passes);
    }
}

TEST_F(ReferenceImageTest, AFailureWritesTheActualImageAndMarksTheDifferingPixelsInRed)
{
    auto reference = pictureWith(0, Color::black());
    writeReference(reference);
    auto actual = pictureWith(5, Color::rgb(0, 0, 1));
    auto result = matchesReferenceImageAt(actual, this->reference(), outputStem());
    ASSERT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("5 of 200 pixels"), std::string::npos) << result.message();

    auto written = Image::fromPNGFile(outputStem().string() + ".actual.png");
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, actual);
    auto diff = Image::fromPNGFile(outputStem().string() + ".diff.png");
    ASSERT_TRUE(diff);
    EXPECT_EQ(diff->pixelAt(4, 0), (Image::Pixel { 255, 0, 0, 255 }));
    EXPECT_EQ(diff->pixelAt(5, 0).red, diff->pixelAt(5, 0).green) << "unchanged pixels stay grey";
    // The reference itself is left as it was.
    EXPECT_EQ(*Image::fromPNGFile(this->reference().string()), reference);
}

TEST_F(ReferenceImageTest, AnotherSizeOrAMissingReferenceFailsAndWritesNoReference)
{
    auto actual = pictureWith(0, Color::black());
    auto missing = matchesReferenceImageAt(actual, reference(), outputStem());
    EXPECT_FALSE(missing);
    EXPECT_NE(std::string(missing.message()).find("update-reference-images"), std::string::npos) << missing.message();
    EXPECT_TRUE(outputExists(".actual.png"));
    EXPECT_FALSE(std::filesystem::exists(reference()));

    auto larger = Image::drawn({ 21, 10 }, 1, [](GraphicsContext& gc) {
        gc.setFillColor(Color::whiteColor());
        gc.fillRect({ 0, 0, 21, 10 });
    });
    ASSERT_TRUE(larger);
    writeReference(*larger);
    auto result = matchesReferenceImageAt(actual, reference(), outputStem());
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("21 x 10"), std::string::npos) << result.message();
}

TEST_F(ReferenceImageTest, NamedReferencesLiveInTheSourceTreeAndOutputBesideTheTest)
{
    EXPECT_EQ(referenceImagesFolder(), std::filesystem::path(MOVIRA_SOURCE_DIR) / "tests" / "reference-images");
    ::setenv("MOVIRA_REFERENCE_OUTPUT", (m_home.root() / "elsewhere").c_str(), 1);
    EXPECT_EQ(referenceOutputFolder(), m_home.root() / "elsewhere");
    ::unsetenv("MOVIRA_REFERENCE_OUTPUT");
    EXPECT_EQ(referenceOutputFolder(), std::filesystem::current_path() / "reference-output");
}

}
}
