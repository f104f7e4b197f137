#include "frameworks/MoviraUI/SupportRequests.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "kit/testing/ManualClock.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

using namespace movirauitest;

namespace {

std::string contents(fs::path const& path)
{
    std::ifstream file(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

class SupportRequestsTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    TemporaryHome home;
};

TEST_F(SupportRequestsTest, ARequestIsWrittenIntoTheDataFolderWithItsAttachments)
{
    auto log = home.root() / "diagnostics.log";
    std::ofstream(log) << "line one\n";
    std::string body = "App Name: Zoom\nCall Duration: 61.000000 s\n\nPlease describe what you were doing:\n\n";

    auto folder = SupportRequests::sharedInstance().createRequest(body, { log, home.root() / "missing.log" }, "thread\n42");
    ASSERT_TRUE(folder.ok()) << folder.error().message;
    EXPECT_EQ(folder->parent_path(), SupportRequests::requestsFolder());
    EXPECT_TRUE(folder->parent_path().string().starts_with(home.root().string()));

    auto text = contents(*folder / SupportRequests::kRequestFileName);
    EXPECT_NE(text.find("Created: 2026-12-21T09:00:00.000Z\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Thread: thread 42\n"), std::string::npos) << "a thread id stays on its line";
    EXPECT_NE(text.find("Attached: diagnostics.log\n"), std::string::npos);
    EXPECT_NE(text.find("Not attached (not a readable file): "), std::string::npos);
    EXPECT_TRUE(text.ends_with("\n\n" + body)) << text;
    EXPECT_EQ(contents(*folder / "diagnostics.log"), "line one\n");
}

TEST_F(SupportRequestsTest, TwoRequestsAtTheSameMomentGetFoldersOfTheirOwn)
{
    auto first = SupportRequests::sharedInstance().createRequest("first");
    auto second = SupportRequests::sharedInstance().createRequest("second");
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(contents(*second / SupportRequests::kRequestFileName).ends_with("\nsecond\n"));
}

}
