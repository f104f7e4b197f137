#include "kit/desktop/ScriptCommandRegistry.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

// A pause command as a program writes one: it reads its "fors" argument.
class PauseCommand final : public ScriptCommand {
public:
    static inline std::vector<double> pauses;
    Value performDefaultImplementation() override
    {
        pauses.push_back(argument("fors").asDouble().value_or(0));
        return {};
    }
};

class EchoCommand final : public ScriptCommand {
public:
    Value performDefaultImplementation() override
    {
        if (!directParameter().asText()) {
            setScriptError(-1700, "the direct parameter must be text");
            return {};
        }
        return commandName() + ": " + *directParameter().asText();
    }
};

class ScriptCommandRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PauseCommand::pauses.clear();
        registry.registerCommand<PauseCommand>("pause tracking");
        registry.registerCommand<EchoCommand>("GetURLCommand");
    }
    void TearDown() override { registry.resetForTesting(); }

    ScriptCommandRegistry& registry = ScriptCommandRegistry::shared();
};

TEST_F(ScriptCommandRegistryTest, NamedArgumentsReachTheCommand)
{
    ASSERT_TRUE(registry.execute("pause tracking", {}, { { "fors", 3600 } }).ok());
    ASSERT_TRUE(registry.execute("pause tracking", {}, { { "fors", 1.5 } }).ok());
    ASSERT_TRUE(registry.execute("pause tracking").ok());
    EXPECT_EQ(PauseCommand::pauses, (std::vector<double> { 3600, 1.5, 0 }));
}

TEST_F(ScriptCommandRegistryTest, TheDirectParameterAndTheResultOrTheScriptError)
{
    auto result = registry.execute("GetURLCommand", "movira2://showOnboarding");
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), Value("GetURLCommand: movira2://showOnboarding"));

    auto failed = registry.execute("GetURLCommand", 12);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().code, -1700);
    EXPECT_EQ(failed.error().message, "the direct parameter must be text");
}

TEST_F(ScriptCommandRegistryTest, AnUnknownCommandFails)
{
    EXPECT_FALSE(registry.hasCommand("resume tracking"));
    EXPECT_FALSE(registry.execute("resume tracking").ok());
}

TEST_F(ScriptCommandRegistryTest, PropertiesAreReadAfreshByKey)
{
    int reads = 0;
    registry.registerProperty("linkToCurrentSelection", [&reads] { return Value("movira2://selectProjects/" + std::to_string(++reads)); });
    EXPECT_TRUE(registry.hasProperty("linkToCurrentSelection"));
    EXPECT_FALSE(registry.hasCommand("linkToCurrentSelection")) << "properties and commands are apart";
    EXPECT_EQ(registry.valueForProperty("linkToCurrentSelection").value(), Value("movira2://selectProjects/1"));
    EXPECT_EQ(registry.valueForProperty("linkToCurrentSelection").value(), Value("movira2://selectProjects/2"));

    auto unknown = registry.valueForProperty("LinkToCurrentSelection");
    ASSERT_FALSE(unknown.ok()) << "keys are compared exactly";
    EXPECT_EQ(unknown.error().code, -1728);
    registry.resetForTesting();
    EXPECT_FALSE(registry.hasProperty("linkToCurrentSelection"));
}

}
}
