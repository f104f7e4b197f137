#include "MoviraHelper/app/AccessibilityDumper.h"

#include <optional>
#include <system_error>

#include "MoviraHelper/capture/AccessibilityToolkit.h"
#include "kit/desktop/AXConstants.h"
#include "kit/desktop/AXElement.h"
#include "kit/desktop/Workspace.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Paths.h"

namespace fs = std::filesystem;

namespace {

constexpr double kWebAreaOffsetX = 10;
constexpr double kWebAreaOffsetY = 30;
constexpr auto kIconFileKey = "CFBundleIconFile";
constexpr auto kIconExtension = ".icns";

void printItem(std::ostream& out, std::string const& item)
{
    out << item << '\n';
}

void printNotFound(std::ostream& out, std::string const& application)
{
    printItem(out, "Application '" + application + "' not found.");
}

kit::AXElementRef elementAttribute(kit::AXElementRef const& element, std::string const& attribute)
{
    if (!element)
        return nullptr;
    auto value = element->copyAttributeValue(attribute);
    return value.ok() ? asAccessibilityElement(value.value()) : nullptr;
}

std::optional<std::string> identifierOf(kit::AXElementRef const& window)
{
    return window ? axIdentifier(window) : std::nullopt;
}

void dumpElement(std::ostream& out, kit::AXElementRef const& element, std::string const& label)
{
    if (!element)
        return;
    printItem(out, "\n\n" + label + ":");
    printItem(out, axTreeDescription(element));
    auto webAreas = webAreasOfWindow(element, nullptr, kWebAreaOffsetX, kWebAreaOffsetY);
    for (std::size_t k = 0; k < webAreas.size(); ++k) {
        printItem(out, "\n\n" + label + " web area #" + std::to_string(k) + ":");
        printItem(out, axTreeDescription(webAreas[k]));
    }
}

}

bool AccessibilityDumper::dumpWindowsForApplicationWithBundleIdentifier(std::string const& bundleIdentifier, std::ostream& out)
{
    std::shared_ptr<kit::RunningApplication> application;
    for (auto const& candidate : kit::Workspace::shared().runningApplications()) {
        if (candidate->bundleIdentifier() == bundleIdentifier) {
            application = candidate;
            break;
        }
    }
    if (!application) {
        printNotFound(out, bundleIdentifier);
        return false;
    }
    auto created = kit::AXElement::application(application->processIdentifier());
    if (!created.ok()) {
        printNotFound(out, bundleIdentifier);
        return false;
    }
    auto applicationElement = created.value();
    setVoiceOverFlagForApplication(applicationElement, bundleIdentifier, DefaultsTool::Use);

    auto mainWindow = elementAttribute(applicationElement, kit::kAXMainWindowAttribute);
    auto focusedWindow = elementAttribute(applicationElement, kit::kAXFocusedWindowAttribute);
    dumpElement(out, mainWindow, "Main Window");

    auto mainIdentifier = identifierOf(mainWindow);
    auto focusedIdentifier = identifierOf(focusedWindow);
    if (mainIdentifier == focusedIdentifier)
        printItem(out, "\n\nFocused Window: Same as Main Window");
    else
        dumpElement(out, focusedWindow, "Focused Window");

    auto windows = axWindows(applicationElement);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        auto identifier = identifierOf(windows[i]);
        if (identifier == mainIdentifier || identifier == focusedIdentifier)
            continue;
        dumpElement(out, windows[i], "Window " + std::to_string(i));
    }
    return true;
}

bool AccessibilityDumper::dumpIconForApplicationWithPossibleBundleIdentifier(std::string const& identifierOrName, std::ostream& out)
{
    auto& workspace = kit::Workspace::shared();
    auto applicationPath = workspace.pathForApplication(identifierOrName);
    if (!applicationPath)
        applicationPath = workspace.fullPathForApplication(identifierOrName);
    if (!applicationPath) {
        printNotFound(out, identifierOrName);
        return false;
    }
    auto bundle = kit::Bundle::atPath(*applicationPath);
    auto bundleIdentifier = bundle ? bundle->bundleIdentifier() : std::nullopt;
    auto name = bundle ? bundle->localizedName() : std::string();
    if (!bundle || !bundleIdentifier || bundleIdentifier->empty() || name.empty()) {
        printNotFound(out, identifierOrName);
        return false;
    }

    auto iconFile = bundle->objectForInfoDictionaryKey(kIconFileKey).asText();
    if (!iconFile || iconFile->empty()) {
        printItem(out, "Application icon path for '" + *bundleIdentifier + "' not found.");
        return false;
    }
    std::string iconName = *iconFile;
    if (!iconName.ends_with(kIconExtension))
        iconName += kIconExtension;
    auto iconPath = bundle->resourcePath() / iconName;
    std::error_code error;
    if (!fs::is_regular_file(iconPath, error)) {
        printItem(out, "Application icon for '" + *bundleIdentifier + "' not found at '" + iconPath.string() + "'.");
        return false;
    }

    auto folder = appIconsFolder();
    if (auto created = kit::Paths::ensureExists(folder, kit::Paths::Access::Shared); !created.ok()) {
        printItem(out, "Could not create the folder '" + folder.string() + "': " + created.error().message);
        return false;
    }
    auto target = folder / iconFileName(*bundleIdentifier, name);
    if (!fs::copy_file(iconPath, target, fs::copy_options::none, error)) {
        printItem(out, "Could not copy the icon of '" + *bundleIdentifier + "' to '" + target.string() + "': "
                + (error ? error.message() : std::string("a file of that name is already there")));
        return false;
    }
    return true;
}

std::string AccessibilityDumper::iconFileName(std::string const& bundleIdentifier, std::string const& name)
{
    std::string fileName = bundleIdentifier + " " + name + kIconExtension;
    for (auto& c : fileName) {
        if (c == '/' || c == '\0')
            c = '_';
    }
    return fileName;
}

std::filesystem::path AccessibilityDumper::appIconsFolder()
{
    return kit::Paths::documentsFolder() / kAppIconsSubfolder;
}
