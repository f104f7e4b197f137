#include "frameworks/MoviraDatabase/ErrorLogger.h"

#include <gtest/gtest.h>

#include <thread>

#include "kit/testing/ManualClock.h"

class ErrorLoggerTest : public ::testing::Test {
protected:
    void SetUp() override { ErrorLogger::sharedInstance().resetForTesting(); }
    void TearDown() override { ErrorLogger::sharedInstance().resetForTesting(); }
};

TEST_F(ErrorLoggerTest, AnErrorPresentedOnTheMainThreadReachesThePresenterAtOnce)
{
    std::vector<PresentableError> shown;
    ErrorLogger::sharedInstance().setPresenter([&](PresentableError const& error) { shown.push_back(error); });
    ErrorLogger::sharedInstance().presentError(PresentableError(kit::Error("Disk full", 13), "Writer.cpp", 12));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].error.message, "Disk full");
    EXPECT_EQ(shown[0].error.code, 13);
    EXPECT_EQ(shown[0].file, "Writer.cpp");
    EXPECT_EQ(shown[0].line, 12);
    ASSERT_EQ(ErrorLogger::sharedInstance().presentedErrors().size(), 1u);
}

TEST_F(ErrorLoggerTest, AnErrorFromAnotherThreadIsPresentedOnTheMainThread)
{
    kit::testing::ManualClock clock;
    std::vector<std::thread::id> presentedOn;
    ErrorLogger::sharedInstance().setPresenter([&](PresentableError const&) {
        presentedOn.push_back(std::this_thread::get_id());
    });
    std::thread([] {
        ErrorLogger::sharedInstance().presentError(PresentableError(kit::Error("Late"), "Queue.cpp", 3));
    }).join();
    EXPECT_TRUE(presentedOn.empty());
    clock.runUntilIdle();
    ASSERT_EQ(presentedOn.size(), 1u);
    EXPECT_EQ(presentedOn[0], std::this_thread::get_id());
}

TEST_F(ErrorLoggerTest, AsynchronousPresentationWaitsForTheMainLoop_SynchronousDoesNot)
{
    kit::testing::ManualClock clock;
    auto& logger = ErrorLogger::sharedInstance();
    logger.presentErrorOnMainThread(PresentableError(kit::Error("later"), "A.cpp", 1), ErrorLogger::Synchronous::No);
    EXPECT_TRUE(logger.presentedErrors().empty());
    logger.presentErrorOnMainThread(PresentableError(kit::Error("now"), "B.cpp", 2), ErrorLogger::Synchronous::Yes);
    ASSERT_EQ(logger.presentedErrors().size(), 1u);
    EXPECT_EQ(logger.presentedErrors()[0].error.error.message, "now");
    clock.runUntilIdle();
    ASSERT_EQ(logger.presentedErrors().size(), 2u);
    EXPECT_EQ(logger.presentedErrors()[1].error.error.message, "later");
}

TEST_F(ErrorLoggerTest, OnlyTheLatestErrorsAreKept)
{
    auto& logger = ErrorLogger::sharedInstance();
    for (std::size_t i = 0; i < ErrorLogger::kKeptErrors + 5; ++i)
        logger.presentError(PresentableError(kit::Error("error " + std::to_string(i)), "Loop.cpp", 1));
    auto kept = logger.presentedErrors();
    ASSERT_EQ(kept.size(), ErrorLogger::kKeptErrors);
    EXPECT_EQ(kept.front().error.error.message, "error 5");
    EXPECT_EQ(kept.back().error.error.message, "error " + std::to_string(ErrorLogger::kKeptErrors + 4));
}
