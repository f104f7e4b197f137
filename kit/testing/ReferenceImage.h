#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>
#include <filesystem>
#include <string>
#include <system_error>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "kit/ui/GraphicsContext.h"
#include "kit/ui/Image.h"

namespace kit::testing {

// Compares a rendered image with a reference PNG kept under tests/reference-images. Rendering
// differs a little between machines (antialiasing, hinting), so a pixel counts as different only
// beyond a per-channel tolerance, and an image fails only when more than a share of its pixels
// differ. On failure the actual image and a difference image are written under the test's
// working folder ("reference-output", or $MOVIRA_REFERENCE_OUTPUT) for a reviewer to look at;
// scripts/update-reference-images copies actual images over the references. A test never
// writes a reference itself. Suites that compare with references are named "...ReferenceImagesTest",
// the pattern the script runs by default.

struct ReferenceTolerance {
    // A pixel differs when one of its premultiplied channels (0 to 255) is off by more than this.
    int perChannel = 24;
    // The image fails when more than this share of its pixels differ.
    double shareOfPixels = 0.003;
};

struct ImageDifference {
    bool sizesMatch = false;
    long differingPixels = 0;
    long totalPixels = 0;
    int largestChannelDifference = 0;
    // The reference faded over white with the differing pixels in red; none when nothing differs
    // or the sizes differ.
    std::optional<Image> image;

    double share() const { return totalPixels > 0 ? static_cast<double>(differingPixels) / static_cast<double>(totalPixels) : 0.0; }
    bool isWithin(ReferenceTolerance tolerance) const { return sizesMatch && share() <= tolerance.shareOfPixels; }
};

inline int largestChannelDifference(std::uint32_t a, std::uint32_t b)
{
    int largest = 0;
    for (int shift = 0; shift < 32; shift += 8)
        largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)));
    return largest;
}

inline ImageDifference compareImages(Image const& actual, Image const& expected, int perChannelTolerance)
{
    ImageDifference difference;
    if (!actual.hasPixels() || !expected.hasPixels() || actual.pixelWidth() != expected.pixelWidth()
        || actual.pixelHeight() != expected.pixelHeight())
        return difference;
    difference.sizesMatch = true;
    int width = expected.pixelWidth();
    int height = expected.pixelHeight();
    difference.totalPixels = static_cast<long>(width) * height;
    auto actualWords = actual.argbWords();
    auto expectedWords = expected.argbWords();
    std::vector<std::size_t> differing;
    for (std::size_t i = 0; i < expectedWords.size(); ++i) {
        int channel = largestChannelDifference(actualWords[i], expectedWords[i]);
        difference.largestChannelDifference = std::max(difference.largestChannelDifference, channel);
        if (channel > perChannelTolerance)
            differing.push_back(i);
    }
    difference.differingPixels = static_cast<long>(differing.size());
    if (differing.empty())
        return difference;
    auto context = GraphicsContext::makeBitmap(width, height);
    if (!context)
        return difference;
    auto& gc = **context;
    gc.setFillColor(Color::whiteColor());
    gc.fillRect({ 0, 0, static_cast<double>(width), static_cast<double>(height) });
    gc.drawImage(expected.withSize({ static_cast<double>(width), static_cast<double>(height) }),
        { 0, 0, static_cast<double>(width), static_cast<double>(height) }, 0.25);
    gc.setFillColor(Color::rgb(1, 0, 0));
    // Words run in rows top first; the context's user space starts at the lower left.
    for (std::size_t i : differing) {
        auto x = static_cast<double>(i % static_cast<std::size_t>(width));
        auto row = static_cast<double>(i / static_cast<std::size_t>(width));
        gc.fillRect({ x, static_cast<double>(height) - 1 - row, 1, 1 });
    }
    if (auto image = gc.makeImage(expected.scale()))
        difference.image = *image;
    return difference;
}

inline std::filesystem::path referenceImagesFolder()
{
#ifdef MOVIRA_SOURCE_DIR
    return std::filesystem::path(MOVIRA_SOURCE_DIR) / "tests" / "reference-images";
#else
    return std::filesystem::path("tests") / "reference-images";
#endif
}

inline std::filesystem::path referenceOutputFolder()
{
    if (char const* folder = std::getenv("MOVIRA_REFERENCE_OUTPUT"); folder && *folder)
        return folder;
    return std::filesystem::current_path() / "reference-output";
}

// The check itself, with every path given: `reference` is read, and on failure
// `outputStem`.actual.png and `outputStem`.diff.png are written.
inline ::testing::AssertionResult matchesReferenceImageAt(Image const& actual, std::filesystem::path const& reference,
    std::filesystem::path const& outputStem, ReferenceTolerance tolerance = {})
{
    auto writeOutput = [&](std::string const& suffix, Image const& image) -> std::string {
        std::filesystem::path path = outputStem;
        path += suffix;
        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
        if (!image.writePNG(path.string()))
            return fmt::format("\n  (could not write {})", path.string());
        return fmt::format("\n  {}", path.string());
    };
    if (!actual.hasPixels())
        return ::testing::AssertionFailure() << "the rendered image has no pixels";
    auto expected = Image::fromPNGFile(reference.string(), actual.scale());
    if (!expected) {
        return ::testing::AssertionFailure() << "no reference image " << reference.string() << " (" << expected.error().message
                                             << "); run scripts/update-reference-images; actual image:"
                                             << writeOutput(".actual.png", actual);
    }
    auto difference = compareImages(actual, *expected, tolerance.perChannel);
    if (difference.isWithin(tolerance))
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    if (!difference.sizesMatch) {
        failure << fmt::format("the image is {} x {} pixels, the reference {} {} x {}", actual.pixelWidth(), actual.pixelHeight(),
            reference.string(), expected->pixelWidth(), expected->pixelHeight());
    } else {
        failure << fmt::format("{} of {} pixels ({:.3f} %) differ from {} by more than {} in a channel (at most {:.3f} % may; "
                               "largest difference {})",
            difference.differingPixels, difference.totalPixels, difference.share() * 100, reference.string(), tolerance.perChannel,
            tolerance.shareOfPixels * 100, difference.largestChannelDifference);
    }
    failure << "; written:" << writeOutput(".actual.png", actual);
    if (difference.image)
        failure << writeOutput(".diff.png", *difference.image);
    return failure;
}

// `name` is the reference's path under tests/reference-images without ".png" ("charts/bar-light").
inline ::testing::AssertionResult matchesReferenceImage(Image const& actual, std::string const& name, ReferenceTolerance tolerance = {})
{
    return matchesReferenceImageAt(actual, referenceImagesFolder() / (name + ".png"), referenceOutputFolder() / name, tolerance);
}

}
