#include "kit/rx/SerialDisposable.h"

#include <gtest/gtest.h>

#include <vector>

namespace rx = kit::rx;

TEST(SerialDisposable, ANewMemberEndsThePreviousOne)
{
    std::vector<int> ended;
    rx::SerialDisposable serial;
    serial.setDisposable(rx::Disposable([&] { ended.push_back(1); }));
    serial.setDisposable(rx::Disposable([&] { ended.push_back(2); }));
    EXPECT_EQ(ended, std::vector<int> { 1 });
    serial.dispose();
    EXPECT_EQ(ended, (std::vector<int> { 1, 2 }));
    serial.setDisposable(rx::Disposable([&] { ended.push_back(3); }));
    EXPECT_EQ(ended, (std::vector<int> { 1, 2, 3 }));
    EXPECT_TRUE(serial.isDisposed());
}
