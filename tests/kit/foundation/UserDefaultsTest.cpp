#include "kit/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Result.h"
#include "kit/testing/TemporaryHome.h"

using kit::UserDefaults;
using kit::Value;
namespace fs = std::filesystem;

namespace kit {
// Readable values in failure messages.
static void PrintTo(Value const& value, std::ostream* out)
{
    *out << value.description();
}
}

namespace {

constexpr auto kDomain = "info.quenfold.MoviraTest";

using kit::testing::TemporaryHome;

fs::path settingsFolder(TemporaryHome const& home)
{
    return home.root() / "settings";
}

std::string readText(fs::path const& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<fs::path> filesIn(fs::path const& folder, std::string const& prefix)
{
    std::vector<fs::path> found;
    std::error_code error;
    for (auto const& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().filename().string().starts_with(prefix))
            found.push_back(entry.path());
    }
    return found;
}

std::size_t occurrences(std::string const& text, std::string const& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Counts the change notifications of one defaults object.
class ChangeCounter {
public:
    explicit ChangeCounter(std::shared_ptr<UserDefaults> const& defaults)
    {
        kit::NotificationCenter::defaultCenter()
            .addObserver(UserDefaults::kDidChangeNotification, [this](kit::Notification const&) { ++m_count; }, defaults.get())
            .disposedBy(m_disposeBag);
    }
    int count() const { return m_count; }

private:
    int m_count = 0;
    kit::DisposeBag m_disposeBag;
};

class UserDefaultsTest : public ::testing::Test {
protected:
    std::shared_ptr<UserDefaults> defaults() { return UserDefaults::forDomain(kDomain); }
    // Drops the shared instance so the next defaults() reads the file again.
    std::shared_ptr<UserDefaults> reopened()
    {
        UserDefaults::resetForTesting();
        return defaults();
    }

    TemporaryHome m_home;
};

// Runs `body` in a child process and gives its exit status (0 when the body returned true).
template<typename Body>
pid_t startChild(Body body)
{
    pid_t pid = ::fork();
    if (pid == 0) {
        UserDefaults::resetForTesting();
        bool ok = body();
        ::_exit(ok ? 0 : 1);
    }
    return pid;
}

int waitForChild(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}

TEST_F(UserDefaultsTest, MissingKeyIsDistinctFromFalseAndZero)
{
    auto d = defaults();
    d->set("flag", false);
    d->set("count", 0);
    d->set("ratio", 0.0);
    d->set("name", "");

    EXPECT_FALSE(d->boolForKey("missing").has_value());
    EXPECT_FALSE(d->integerForKey("missing").has_value());
    EXPECT_FALSE(d->doubleForKey("missing").has_value());
    EXPECT_FALSE(d->stringForKey("missing").has_value());
    EXPECT_TRUE(d->object("missing").isNone());

    auto again = reopened();
    EXPECT_EQ(again->boolForKey("flag"), std::optional<bool>(false));
    EXPECT_EQ(again->integerForKey("count"), std::optional<long long>(0));
    EXPECT_EQ(again->doubleForKey("ratio"), std::optional<double>(0.0));
    EXPECT_EQ(again->stringForKey("name"), std::optional<std::string>(""));
}

TEST_F(UserDefaultsTest, TypedReadsGiveNoneForAnotherType)
{
    struct Case {
        char const* name;
        Value value;
        bool boolean, integer, number, text, array, dictionary, data, date;
    };
    Case const cases[] = {
        { "bool", Value(true), true, false, false, false, false, false, false, false },
        { "integer", Value(3), false, true, true, false, false, false, false, false },
        { "double", Value(2.5), false, false, true, false, false, false, false, false },
        { "text", Value("yes"), false, false, false, true, false, false, false, false },
        { "array", Value(Value::Array { 1, "a" }), false, false, false, false, true, false, false, false },
        { "dictionary", Value(Value::Dictionary { { "a", 1 } }), false, false, false, false, false, true, false, false },
        { "data", Value(Value::Bytes { 1, 2 }), false, false, false, false, false, false, true, false },
        { "date", Value(kit::Date(1000.5)), false, false, false, false, false, false, false, true },
    };
    auto d = defaults();
    for (auto const& c : cases)
        d->set(c.name, c.value);
    // Read back from the file, so the stored form keeps the types apart too.
    d = reopened();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(d->object(c.name), c.value);
        EXPECT_EQ(d->boolForKey(c.name).has_value(), c.boolean);
        EXPECT_EQ(d->integerForKey(c.name).has_value(), c.integer);
        EXPECT_EQ(d->doubleForKey(c.name).has_value(), c.number);
        EXPECT_EQ(d->stringForKey(c.name).has_value(), c.text);
        EXPECT_EQ(d->arrayForKey(c.name).has_value(), c.array);
        EXPECT_EQ(d->dictionaryForKey(c.name).has_value(), c.dictionary);
        EXPECT_EQ(d->dataForKey(c.name).has_value(), c.data);
        EXPECT_EQ(d->dateForKey(c.name).has_value(), c.date);
    }
    EXPECT_EQ(d->doubleForKey("integer"), std::optional<double>(3.0));
}

TEST_F(UserDefaultsTest, ValuesPersistAcrossInstances)
{
    Value::Dictionary nested { { "list", Value(Value::Array { 1.0, false, Value::Bytes { 0xFF } }) },
        { "when", kit::Date(1.25) } };
    auto d = defaults();
    d->set("whole", 1.0);
    d->set("nested", nested);
    d->set("MainWindowController.mainWindowDisplayCount", 7);

    auto again = reopened();
    EXPECT_NE(again, d);
    EXPECT_EQ(again->object("whole"), Value(1.0));
    EXPECT_EQ(again->object("whole").type(), Value::Type::Double);
    EXPECT_EQ(again->dictionaryForKey("nested"), std::optional<Value::Dictionary>(nested));
    EXPECT_EQ(again->integerForKey("MainWindowController.mainWindowDisplayCount"), std::optional<long long>(7));

    auto stored = kit::fromTaggedJSON(readText(settingsFolder(m_home) / "info.quenfold.MoviraTest.json"));
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored.value().count(), 3u);
}

TEST_F(UserDefaultsTest, RemovedKeysStayRemoved)
{
    auto d = defaults();
    d->set("a", 1);
    d->set("b", 2);
    d->set("c", 3);
    d->removeObject("a");
    d->set("b", Value());
    EXPECT_TRUE(d->object("a").isNone());

    auto again = reopened();
    EXPECT_TRUE(again->object("a").isNone());
    EXPECT_TRUE(again->object("b").isNone());
    EXPECT_EQ(again->integerForKey("c"), std::optional<long long>(3));
    EXPECT_EQ(again->persistentDomain(kDomain), std::optional<Value::Dictionary>(Value::Dictionary { { "c", 3 } }));
}

TEST_F(UserDefaultsTest, RegisteredDefaultsComeAfterStoredValuesAndAreNotStored)
{
    auto d = defaults();
    d->registerDefaults({ { "shown", true }, { "limit", 10 } });
    d->set("limit", 20);
    EXPECT_EQ(d->boolForKey("shown"), std::optional<bool>(true));
    EXPECT_EQ(d->integerForKey("limit"), std::optional<long long>(20));
    EXPECT_EQ(d->dictionaryRepresentation(), (Value::Dictionary { { "shown", true }, { "limit", 20 } }));
    EXPECT_EQ(d->persistentDomain(kDomain), std::optional<Value::Dictionary>(Value::Dictionary { { "limit", 20 } }));

    d->removeObject("limit");
    EXPECT_EQ(d->integerForKey("limit"), std::optional<long long>(10));

    auto again = reopened();
    EXPECT_TRUE(again->object("shown").isNone());
    EXPECT_TRUE(again->object("limit").isNone());
}

TEST_F(UserDefaultsTest, SetPersistentDomainReplacesTheWholeDomain)
{
    UserDefaults::setStandardDomainName("info.quenfold.Movira2");
    auto standard = UserDefaults::standard();
    EXPECT_EQ(standard, UserDefaults::forDomain("info.quenfold.Movira2"));
    auto const fallback = std::string("info.quenfold.MoviraHelper.fallback");

    auto helper = UserDefaults::forDomain(fallback);
    helper->set("old", 1);
    helper->set("kept", 1);
    EXPECT_FALSE(standard->persistentDomain("info.quenfold.Unknown").has_value());

    Value::Dictionary copy { { "kept", 2 }, { "new", "x" } };
    standard->setPersistentDomain(copy, fallback);
    EXPECT_EQ(helper->dictionaryRepresentation(), copy);
    reopened();
    EXPECT_EQ(UserDefaults::forDomain("info.quenfold.Movira2")->persistentDomain(fallback),
        std::optional<Value::Dictionary>(copy));

    // An empty dictionary is a domain too; removing the domain leaves none.
    UserDefaults::forDomain(fallback)->setPersistentDomain({}, fallback);
    EXPECT_EQ(UserDefaults::forDomain(fallback)->persistentDomain(fallback), std::optional<Value::Dictionary>(Value::Dictionary {}));
    UserDefaults::forDomain(fallback)->removePersistentDomain(fallback);
    EXPECT_FALSE(reopened()->persistentDomain(fallback).has_value());
    EXPECT_FALSE(fs::exists(settingsFolder(m_home) / (fallback + ".json")));
}

TEST_F(UserDefaultsTest, DamagedFileIsMovedAsideReportedOnceAndNeverOverwritten)
{
    struct Case {
        char const* name;
        std::string contents;
    };
    Case const cases[] = {
        { "invalid JSON", "{\"a\": tru" },
        { "empty file", "" },
        { "an array", "[1, 2]" },
        { "a bad tag", "{\"a\": {\"$data\": \"***\"}}" },
        { "20,000 nested arrays", "{\"a\": " + std::string(20000, '[') + std::string(20000, ']') + "}" },
        { "nested dictionaries past the limit", "{\"a\": " + [] {
              std::string text;
              for (int i = 0; i < 600; ++i)
                  text += "{\"b\": ";
              return text + "1" + std::string(600, '}');
          }() + "}" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryHome home;
        fs::create_directories(settingsFolder(home));
        auto file = settingsFolder(home) / "info.quenfold.MoviraTest.json";
        std::ofstream(file) << c.contents;

        auto d = UserDefaults::forDomain(kDomain);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(d->object("a").isNone());
        EXPECT_TRUE(d->dictionaryRepresentation().empty());
        d->set("b", 1);
        std::string errors = testing::internal::GetCapturedStderr();

        EXPECT_EQ(occurrences(errors, "cannot be read"), 1u) << errors;
        EXPECT_NE(errors.find(file.string()), std::string::npos) << errors;
        auto aside = filesIn(settingsFolder(home), "info.quenfold.MoviraTest.json.damaged-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readText(aside[0]), c.contents);
        UserDefaults::resetForTesting();
        EXPECT_EQ(UserDefaults::forDomain(kDomain)->dictionaryRepresentation(), (Value::Dictionary { { "b", 1 } }));
    }
}

TEST_F(UserDefaultsTest, DamageAppearingLaterIsMovedAsideToo)
{
    auto d = defaults();
    d->set("a", 1);
    auto file = settingsFolder(m_home) / "info.quenfold.MoviraTest.json";
    // A second damage in the same second must not replace the first copy set aside.
    for (int round = 0; round < 2; ++round) {
        std::ofstream(file) << "garbage " << round;
        testing::internal::CaptureStderr();
        d->set("b", round);
        std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(occurrences(errors, "cannot be read"), 1u) << errors;
    }
    auto aside = filesIn(settingsFolder(m_home), "info.quenfold.MoviraTest.json.damaged-");
    ASSERT_EQ(aside.size(), 2u);
    std::set<std::string> contents { readText(aside[0]), readText(aside[1]) };
    EXPECT_EQ(contents, (std::set<std::string> { "garbage 0", "garbage 1" }));
    EXPECT_EQ(reopened()->dictionaryRepresentation(), (Value::Dictionary { { "b", 1 } }));
}

TEST_F(UserDefaultsTest, ChangesPostTheChangeNotification)
{
    auto d = defaults();
    auto other = UserDefaults::forDomain("info.quenfold.Other");
    ChangeCounter changes(d);
    d->set("a", 1);
    EXPECT_EQ(changes.count(), 1);
    d->set("a", 1);
    EXPECT_EQ(changes.count(), 1) << "setting the same value changes nothing";
    d->set("a", 2);
    d->removeObject("a");
    d->removeObject("a");
    EXPECT_EQ(changes.count(), 3);
    other->set("a", 1);
    EXPECT_EQ(changes.count(), 3) << "another domain's change has another sender";
    d->setPersistentDomain({ { "z", true } }, kDomain);
    other->setPersistentDomain({ { "z", true } }, kDomain);
    EXPECT_EQ(changes.count(), 4);
    d->registerDefaults({ { "r", 1 } });
    EXPECT_EQ(changes.count(), 4);
}

TEST_F(UserDefaultsTest, AnotherWritersChangeIsSeenOnTheNextRead)
{
    auto first = defaults();
    first->set("mine", 1);
    auto second = reopened();
    ASSERT_NE(first, second);
    ChangeCounter changes(first);
    std::vector<Value> observed;
    kit::DisposeBag bag;
    first->observe("theirs", [&](Value const& value) { observed.push_back(value); }).disposedBy(bag);

    second->set("theirs", "hello");
    EXPECT_EQ(changes.count(), 0) << "nothing is announced before the next read";
    EXPECT_EQ(first->integerForKey("mine"), std::optional<long long>(1));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(first->stringForKey("theirs"), std::optional<std::string>("hello"));
    EXPECT_EQ(changes.count(), 1) << "an unchanged file is not announced again";

    second->removeObject("theirs");
    first->set("mine", 2);
    EXPECT_EQ(observed, (std::vector<Value> { Value("hello"), Value() }));
    EXPECT_EQ(second->dictionaryRepresentation(), (Value::Dictionary { { "mine", 2 } }));
}

TEST_F(UserDefaultsTest, AnotherProcessesChangeIsSeenAndAnnounced)
{
    auto d = defaults();
    d->set("here", true);
    ChangeCounter changes(d);
    pid_t child = startChild([] {
        auto theirs = UserDefaults::forDomain(kDomain);
        theirs->set("there", 42);
        return theirs->boolForKey("here") == std::optional<bool>(true);
    });
    ASSERT_GT(child, 0);
    ASSERT_EQ(waitForChild(child), 0);
    EXPECT_EQ(d->integerForKey("there"), std::optional<long long>(42));
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(UserDefaultsTest, TwoProcessesWritingDifferentKeysLoseNothing)
{
    constexpr int kKeys = 50;
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    auto writer = [&](std::string prefix) {
        return [&, prefix] {
            ::close(go[1]);
            char byte;
            // Both start together when the parent closes its end of the pipe.
            while (::read(go[0], &byte, 1) < 0 && errno == EINTR) { }
            auto d = UserDefaults::forDomain(kDomain);
            for (int i = 0; i < kKeys; ++i) {
                d->set(prefix + std::to_string(i), i);
                // Reading between writes makes each process also re-read the other's changes.
                if (!d->integerForKey(prefix + std::to_string(i)))
                    return false;
            }
            return true;
        };
    };
    pid_t first = startChild(writer("first."));
    pid_t second = startChild(writer("second."));
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    ::close(go[0]);
    ::close(go[1]);
    EXPECT_EQ(waitForChild(first), 0);
    EXPECT_EQ(waitForChild(second), 0);

    auto all = defaults()->dictionaryRepresentation();
    EXPECT_EQ(all.size(), 2u * kKeys);
    for (int i = 0; i < kKeys; ++i) {
        EXPECT_EQ(all["first." + std::to_string(i)], Value(i));
        EXPECT_EQ(all["second." + std::to_string(i)], Value(i));
    }
    EXPECT_TRUE(filesIn(settingsFolder(m_home), "info.quenfold.MoviraTest.json.tmp").empty());
}

TEST_F(UserDefaultsTest, ThreadsSharingAnInstanceLoseNothing)
{
    constexpr int kKeys = 50;
    auto d = defaults();
    auto write = [&](std::string prefix) {
        for (int i = 0; i < kKeys; ++i) {
            d->set(prefix + std::to_string(i), i);
            (void)d->dictionaryRepresentation();
        }
    };
    std::thread a(write, "a.");
    std::thread b(write, "b.");
    a.join();
    b.join();
    EXPECT_EQ(reopened()->dictionaryRepresentation().size(), 2u * kKeys);
}

TEST_F(UserDefaultsTest, DomainNamesStayInsideTheSettingsFolder)
{
    auto d = UserDefaults::forDomain("../../escape/.hidden");
    EXPECT_EQ(d->filePath().parent_path(), settingsFolder(m_home));
    EXPECT_EQ(d->filePath().filename().string().find('/'), std::string::npos);
    EXPECT_NE(d->filePath().filename().string().front(), '.');
    d->set("a", 1);
    EXPECT_TRUE(fs::exists(d->filePath()));
    EXPECT_NE(UserDefaults::forDomain("../../escape/_hidden")->filePath(), d->filePath());
    EXPECT_EQ(UserDefaults::forDomain("info.quenfold.Movira2")->filePath().filename(), "info.quenfold.Movira2.json");
}

TEST_F(UserDefaultsTest, FailedWriteIsKeptAndRetried)
{
    fs::create_directories(settingsFolder(m_home).parent_path());
    std::ofstream(settingsFolder(m_home)) << "a file where the folder belongs";
    auto d = defaults();
    testing::internal::CaptureStderr();
    d->set("a", 1);
    d->set("b", 2);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(errors, "cannot save"), 1u) << errors;
    EXPECT_EQ(d->integerForKey("a"), std::optional<long long>(1));
    EXPECT_FALSE(d->synchronize());

    fs::remove(settingsFolder(m_home));
    EXPECT_TRUE(d->synchronize());
    EXPECT_EQ(reopened()->dictionaryRepresentation(), (Value::Dictionary { { "a", 1 }, { "b", 2 } }));
}
