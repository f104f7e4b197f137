#include "kit/ui/Nib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/testing/UIEnvironment.h"

namespace {

class Awakening : public kit::Object {
public:
    Awakening(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) { }
    void awakeFromNib() override { m_log.push_back(m_name); }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

TEST(NibTest, EveryTopLevelObjectAndTheOwnerAwake)
{
    kit::testing::UIEnvironment ui;
    std::vector<std::string> log;
    kit::Nib::registerNib("MainMenu", [&log](std::shared_ptr<kit::Object> const&) {
        log.push_back("built");
        return std::vector<std::shared_ptr<kit::Object>> { std::make_shared<Awakening>("delegate", log),
            std::make_shared<Awakening>("status menu", log) };
    });
    auto owner = std::make_shared<Awakening>("owner", log);
    auto objects = kit::Nib::instantiate("MainMenu", owner);
    ASSERT_TRUE(objects.ok());
    EXPECT_EQ(objects.value().size(), 2u);
    EXPECT_EQ(log, (std::vector<std::string> { "built", "delegate", "status menu", "owner" }));
}

TEST(NibTest, AnUnknownNibIsAnError)
{
    kit::testing::UIEnvironment ui;
    auto objects = kit::Nib::instantiate("Missing", nullptr);
    ASSERT_FALSE(objects.ok());
    EXPECT_NE(objects.error().message.find("Missing"), std::string::npos);
}

}
