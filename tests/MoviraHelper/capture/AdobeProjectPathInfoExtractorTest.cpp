#include "MoviraHelper/capture/AdobeProjectPathInfoExtractor.h"

#include <gtest/gtest.h>

#include "tests/MoviraHelper/capture/CaptureTestSupport.h"

namespace {

class AdobeProjectPathInfoExtractorTest : public capture_testing::DesktopTest {
protected:
    std::shared_ptr<kit::SimulatedApplication> m_app = app("com.adobe.PremierePro.24", "Adobe Premiere Pro 2024");
};

TEST_F(AdobeProjectPathInfoExtractorTest, TheProjectPathMovesFromTheTitleToTheDocumentPath)
{
    struct Case {
        char const* name;
        std::optional<std::string> title;
        std::optional<std::string> documentPath;
        std::optional<std::string> expectedPath;
        std::optional<std::string> expectedTitle;
    };
    Case const cases[] = {
        { "Premiere Pro", "Adobe Premiere Pro 2024 - /Users/me/Edits/Trailer.prproj", std::nullopt,
            "/Users/me/Edits/Trailer.prproj", "Adobe Premiere Pro 2024" },
        { "path first", "/Users/me/Edits/Trailer.prproj - Adobe Premiere Pro 2024", std::nullopt,
            "/Users/me/Edits/Trailer.prproj", "Adobe Premiere Pro 2024" },
        { "path inside the title", "Adobe Premiere Pro 2024 [/Edits/Trailer.prproj] edited", std::nullopt,
            "/Edits/Trailer.prproj", "Adobe Premiere Pro 2024 [] edited" },
        { "the path reaches the last extension", "/Edits/A.prproj (copy of /Edits/A.prproj)", std::nullopt,
            "/Edits/A.prproj (copy of /Edits/A.prproj", ")" },
        { "After Effects: prefix and path only", "Adobe After Effects 2024 - /Projects/Intro.aep", std::nullopt,
            "/Projects/Intro.aep", std::nullopt },
        { "After Effects: prefix, path and more", "Adobe After Effects 24 - /Projects/Intro.aep - Render", std::nullopt,
            "/Projects/Intro.aep", "Render" },
        { "the prefix only counts at the start", "Render - Adobe After Effects 2024 - /Projects/Intro.aep", std::nullopt,
            "/Projects/Intro.aep", "Render - Adobe After Effects 2024" },
        { "two paths: one greedy match", "Adobe Premiere Pro 2024 - /A/One.prproj and /B/Two.aep", std::nullopt,
            "/A/One.prproj and /B/Two.aep", "Adobe Premiere Pro 2024" },
        { "capital extension", "Adobe Premiere Pro 2024 - /Users/me/Trailer.PRPROJ", std::nullopt, std::nullopt,
            "Adobe Premiere Pro 2024 - /Users/me/Trailer.PRPROJ" },
        { "no slash before the extension", "Adobe Premiere Pro 2024 - Trailer.prproj /Users", std::nullopt, std::nullopt,
            "Adobe Premiere Pro 2024 - Trailer.prproj /Users" },
        { "a document path is kept with its title", "Adobe Premiere Pro 2024 - /Edits/Trailer.prproj", "/Other.prproj",
            "/Other.prproj", "Adobe Premiere Pro 2024 - /Edits/Trailer.prproj" },
        { "no title", std::nullopt, std::nullopt, std::nullopt, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto made = activity(m_app, {});
        made->details()->setWindowTitle(c.title);
        made->details()->setDocumentPath(c.documentPath);
        AdobeProjectPathInfoExtractor::writeDetailsForActivity(*made);
        EXPECT_EQ(made->details()->documentPath(), c.expectedPath);
        EXPECT_EQ(made->details()->windowTitle(), c.expectedTitle);
    }
}

TEST_F(AdobeProjectPathInfoExtractorTest, AnActivityWithoutDetailsIsLeftAlone)
{
    auto made = activity(m_app, {});
    made->setDetails(nullptr);
    AdobeProjectPathInfoExtractor::writeDetailsForActivity(*made);
    EXPECT_EQ(made->details(), nullptr);
}

}
