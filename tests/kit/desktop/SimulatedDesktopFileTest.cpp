#include "kit/desktop/SimulatedDesktopFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "kit/desktop/AXElement.h"
#include "kit/desktop/Workspace.h"
#include "kit/testing/InstalledDesktop.h"
#include "kit/testing/ManualClock.h"

namespace kit {
namespace {

TEST(SimulatedDesktopFileTest, AMalformedFileGetsAMessageNamingThePlace)
{
    struct Case {
        char const* name;
        char const* json;
        char const* message;
    };
    Case const cases[] = {
        { "missing pid", R"({"applications": [{"pid": 1}, {"name": "Notes"}]})",
            "desk.json: applications[1]: missing \"pid\"" },
        { "pid of the wrong type", R"({"applications": [{"pid": "12"}]})",
            "desk.json: applications[0].pid: must be a whole number, not text" },
        { "wrong type deep in the tree",
            R"({"applications": [{"pid": 5, "accessibility": {"AXChildren": [
                {"AXRole": "AXWindow", "AXChildren": [{"AXRole": "AXButton", "AXSize": {"w": "wide", "h": 20}}]}]}}]})",
            "desk.json: applications[0].accessibility.AXChildren[0].AXChildren[0].AXSize.w: must be a number, not text" },
        { "dangling ref", R"({"applications": [{"pid": 5, "accessibility": {"AXMainWindow": {"ref": "w9"}}}]})",
            "desk.json: applications[0].accessibility.AXMainWindow.ref: \"w9\" names no element" },
        { "dangling ref in an array",
            R"({"applications": [{"pid": 5, "accessibility": {"AXChildren": [{"id": "a", "AXRole": "AXWindow",
                "AXLinkedUIElements": [{"ref": "a"}, {"ref": "b"}]}]}}]})",
            "desk.json: applications[0].accessibility.AXChildren[0].AXLinkedUIElements[1].ref: \"b\" names no element" },
        { "unknown object value", R"({"applications": [{"pid": 5, "accessibility": {"AXValue": {"x": 1}}}]})",
            "desk.json: applications[0].accessibility.AXValue: an object value must be a point {\"x\", \"y\"}, a size "
            "{\"w\", \"h\"}, a rectangle {\"x\", \"y\", \"w\", \"h\"}, a range {\"location\", \"length\"}, an element "
            "{\"ref\"} or a URL {\"url\"}" },
        { "two elements with one id",
            R"({"applications": [{"pid": 5, "accessibility": {"AXChildren": [{"id": "a", "AXRole": "AXWindow"},
                {"id": "a", "AXRole": "AXWindow"}]}}]})",
            "desk.json: applications[0].accessibility.AXChildren[1].id: another element has the identifier \"a\"" },
        { "element without role", R"({"applications": [{"pid": 5, "accessibility": {"AXChildren": [{"AXTitle": "x"}]}}]})",
            "desk.json: applications[0].accessibility.AXChildren[0]: missing \"AXRole\"" },
        { "parent given", R"({"applications": [{"pid": 5, "accessibility": {"AXChildren": [{"AXRole": "AXWindow",
                "AXParent": null}]}}]})",
            "desk.json: applications[0].accessibility.AXChildren[0].AXParent: is implied by the nesting and cannot be given" },
        { "two applications with one pid", R"({"applications": [{"pid": 5}, {"pid": 5}]})",
            "desk.json: applications[1].pid: another application has the process identifier 5" },
        { "misspelt key", R"({"applications": [{"pid": 5, "bundleIdentifer": "x"}]})",
            "desk.json: applications[0].bundleIdentifer: unknown key \"bundleIdentifer\"" },
        { "unknown error name", R"({"applications": [{"pid": 5, "accessibility": {"errors": {"AXTitle": "gone"}}}]})",
            "desk.json: applications[0].accessibility.errors.AXTitle: unknown error \"gone\"" },
        { "frontmost unknown", R"({"applications": [{"pid": 5}], "frontmost": 6})",
            "desk.json: frontmost: no application has the process identifier 6" },
        { "window of an unknown element", R"({"applications": [{"pid": 5, "windows": [{"element": "w"}]}]})",
            "desk.json: applications[0].windows[0].element: \"w\" names no element" },
        { "timeline step without time", R"({"applications": [{"pid": 5}], "timeline": [{"quit": 5}]})",
            "desk.json: timeline[0]: missing \"at\"" },
        { "timeline step with two changes", R"({"applications": [{"pid": 5}], "timeline": [{"at": 1, "quit": 5,
            "launch": 5}]})",
            "desk.json: timeline[0]: holds two changes, \"launch\" and \"quit\"" },
        { "timeline set of a dangling ref", R"({"applications": [{"pid": 5, "accessibility": {"id": "app"}}],
            "timeline": [{"at": 1, "set": {"element": "app", "attribute": "AXMainWindow", "value": {"ref": "nope"}}}]})",
            "desk.json: timeline[0].set.value.ref: \"nope\" names no element" },
        { "syntax error", "{\n  \"applications\": [\n    {\"pid\": 5,}\n  ]\n}",
            "desk.json: line 3, column 15: syntax error while parsing object key - unexpected '}'; expected string literal" },
        { "not an object", "[]", "desk.json: top level: must be an object, not an array" },
        { "a number beyond a double", R"({"userIdleSeconds": 1e400})", "desk.json: number overflow parsing '1e400'" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto desktop = SimulatedDesktopFile::parse(c.json, "desk.json");
        ASSERT_FALSE(desktop.ok());
        EXPECT_EQ(desktop.error().message, c.message);
    }
}

TEST(SimulatedDesktopFileTest, AFileThatCannotBeReadIsNamed)
{
    auto desktop = SimulatedDesktopFile::load("/nonexistent/desk.json");
    ASSERT_FALSE(desktop.ok());
    EXPECT_EQ(desktop.error().message, "/nonexistent/desk.json: does not exist");
}

std::string nested(std::size_t depth, std::string const& open, std::string const& inner, std::string const& close)
{
    std::string text;
    for (std::size_t i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (std::size_t i = 0; i < depth; ++i)
        text += close;
    return text;
}

// Hostile files each get one line that names the file and says what is wrong, never a crash.
TEST(SimulatedDesktopFileTest, HostileFilesAreRefusedWithOneLine)
{
    auto folder = std::filesystem::temp_directory_path() / ("desktop-file-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto write = [&](char const* name, std::string const& contents) {
        auto path = folder / name;
        std::ofstream(path, std::ios::binary) << contents;
        return path.string();
    };
    auto fifo = (folder / "fifo.json").string();
    ::mkfifo(fifo.c_str(), 0600);
    auto large = write("large.json", "{}");
    std::filesystem::resize_file(large, SimulatedDesktopFile::kMaxFileSize + 1);
    std::string random;
    for (unsigned i = 0; i < 4096; ++i)
        random += static_cast<char>((i * 2654435761u) >> 24);

    struct Case {
        char const* name;
        std::string path;
        std::string message;
    };
    std::string const elements = nested(50000, R"({"AXRole": "AXGroup", "AXChildren": [)", R"({"AXRole": "AXButton"})", "]}");
    Case const cases[] = {
        { "elements nested 50,000 deep", write("tree.json", R"({"applications": [{"pid": 5, "accessibility": )" + elements + "}]}"),
            "/tree.json: line 1, column 9481: nested more than 512 levels deep" },
        { "an attribute value nested 50,000 deep",
            write("value.json", R"({"applications": [{"pid": 5, "accessibility": {"AXValue": )" + nested(50000, "[", "1", "]") + "}}]}"),
            "/value.json: line 1, column 567: nested more than 512 levels deep" },
        { "nesting just past the limit", write("edge.json", nested(513, "[", "", "]")),
            "/edge.json: line 1, column 513: nested more than 512 levels deep" },
        { "/dev/zero", "/dev/zero", "/dev/zero: is not a regular file (a device, pipe or socket cannot be a desktop file)" },
        { "a folder", folder.string(), ": is a folder, not a desktop file" },
        { "a FIFO", fifo, "/fifo.json: is not a regular file (a device, pipe or socket cannot be a desktop file)" },
        { "a file over the size limit", large, "/large.json: is larger than 256 MiB, the most a desktop file may be" },
        { "random bytes", write("random.json", random), "/random.json: line 1, column 1: syntax error while parsing value" },
        { "not JSON at all", write("text.json", "hello"),
            "/text.json: line 1, column 1: syntax error while parsing value - invalid literal; last read: 'h'" },
        { "undecodable bytes", write("bytes.json", "{\"name\": \"caf\xE9\"}"),
            "/bytes.json: line 1, column 15: syntax error while parsing value - invalid string: ill-formed UTF-8 byte; last "
            "read: '\"caf\\xE9\"'" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto desktop = SimulatedDesktopFile::load(c.path);
        ASSERT_FALSE(desktop.ok());
        auto const& message = desktop.error().message;
        EXPECT_TRUE(message.starts_with(c.path)) << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    std::filesystem::remove_all(folder);
}

TEST(SimulatedDesktopFileTest, ATreeAtTheNestingLimitLoads)
{
    // The application takes five levels; 253 groups two each and the button one: 512 in all.
    auto tree = nested(253, R"({"AXRole": "AXGroup", "AXChildren": [)", R"({"AXRole": "AXButton", "id": "deep"})", "]}");
    auto desktop = SimulatedDesktopFile::parse(R"({"applications": [{"pid": 5, "accessibility": {"AXChildren": [)" + tree + "]}}]}", "desk.json");
    ASSERT_TRUE(desktop.ok()) << desktop.error().message;
    EXPECT_TRUE(desktop.value()->elementWithIdentifier("deep"));
}

TEST(SimulatedDesktopFileTest, TheSettingsOfTheDesktopAreRead)
{
    testing::ManualClock clock;
    auto desktop = SimulatedDesktopFile::parse(R"({
      "screens": [{"frame": {"x": 0, "y": 0, "w": 1512, "h": 982}, "scale": 2},
                  {"frame": {"x": 1512, "y": 0, "w": 2560, "h": 1440}}],
      "accessibilityTrusted": false,
      "screenRecordingAllowed": true,
      "userIdleSeconds": 30,
      "applications": [
        {"pid": 10, "bundleIdentifier": "com.example.Agent", "activationPolicy": "accessory"},
        {"pid": 11, "bundleIdentifier": "com.example.Later", "running": false, "answers": false}
      ],
      "frontmost": "com.example.Agent"
    })", "desk.json");
    ASSERT_TRUE(desktop.ok()) << desktop.error().message;
    testing::InstalledDesktop installed(desktop.value());
    auto screens = desktop::screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0], (ScreenDescription { Rect(0, 0, 1512, 982), 2 }));
    EXPECT_EQ(screens[1].backingScaleFactor, 1);
    EXPECT_FALSE(AXElement::isProcessTrusted());
    EXPECT_EQ(desktop::secondsSinceLastUserInput(), 30);
    auto front = Workspace::shared().frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->activationPolicy(), ApplicationActivationPolicy::Accessory);
    EXPECT_EQ(Workspace::shared().runningApplications().size(), 1u);
    EXPECT_FALSE(installed->application(11)->answers());
}

TEST(SimulatedDesktopFileTest, TheExampleWorkdayLoads)
{
    testing::ManualClock clock;
    auto desktop = SimulatedDesktopFile::load(std::filesystem::path(MOVIRA_SOURCE_DIR) / "examples/desktops/workday.json");
    ASSERT_TRUE(desktop.ok()) << desktop.error().message;
    EXPECT_GE(desktop.value()->applications().size(), 4u);
    EXPECT_GE(desktop.value()->timelineDuration(), 120);

    testing::InstalledDesktop installed(desktop.value());
    installed->startTimeline();
    clock.advance(installed->timelineDuration());
    EXPECT_TRUE(installed->timelineErrors().empty()) << installed->timelineErrors().front();
}

}
}
