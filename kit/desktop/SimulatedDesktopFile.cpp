#include "kit/desktop/SimulatedDesktopFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "kit/desktop/AXConstants.h"

namespace kit {

namespace {

using Json = nlohmann::json;

constexpr auto kIdKey = "id";
constexpr auto kErrorsKey = "errors";

struct NamedError {
    char const* name;
    AXError error;
};

constexpr NamedError kErrorNames[] = {
    { "failure", AXError::Failure },
    { "illegalArgument", AXError::IllegalArgument },
    { "invalidElement", AXError::InvalidUIElement },
    { "cannotComplete", AXError::CannotComplete },
    { "attributeUnsupported", AXError::AttributeUnsupported },
    { "actionUnsupported", AXError::ActionUnsupported },
    { "notImplemented", AXError::NotImplemented },
    { "apiDisabled", AXError::APIDisabled },
    { "noValue", AXError::NoValue },
};

std::string jsonTypeName(Json const& json)
{
    switch (json.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "true/false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "a whole number";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "text";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "something else";
    }
}

std::string inQuotes(std::string const& text)
{
    return Json(text).dump();
}

// A place in the document ("applications[0].accessibility.AXChildren[2]") as a chain of
// segments that shares its parent's, so that going one level deeper copies nothing; the text is
// put together only for a message.
class Place {
public:
    Place() = default;
    // A key of the top level.
    Place(char const* key) : Place(nullptr, key) { }

    Place key(std::string_view key) const { return Place(m_node, (m_node ? "." : "") + std::string(key)); }
    Place index(std::size_t index) const { return Place(m_node, "[" + std::to_string(index) + "]"); }

    bool isTopLevel() const { return !m_node; }
    std::string text() const
    {
        std::vector<std::string const*> segments;
        for (auto node = m_node.get(); node; node = node->parent.get())
            segments.push_back(&node->segment);
        std::string out;
        for (auto it = segments.rbegin(); it != segments.rend(); ++it)
            out += **it;
        return out;
    }

private:
    struct Node {
        std::shared_ptr<Node const> parent;
        std::string segment;
    };
    Place(std::shared_ptr<Node const> parent, std::string segment)
        : m_node(std::make_shared<Node const>(Node { std::move(parent), std::move(segment) }))
    {
    }

    std::shared_ptr<Node const> m_node;
};

Place keyPlace(Place const& place, std::string_view key)
{
    return place.key(key);
}

Place indexPlace(Place const& place, std::size_t index)
{
    return place.index(index);
}

// Builds a desktop from the parsed document. Elements are made first, attributes second, so
// that {"ref"} values can name elements that come later in the file.
class Loader {
public:
    explicit Loader(std::string sourceName) : m_sourceName(std::move(sourceName)) { }

    Result<std::shared_ptr<SimulatedDesktop>> load(Json const& document)
    {
        m_desktop = SimulatedDesktop::create();
        if (auto status = loadDesktop(document); !status)
            return status.error();
        return m_desktop;
    }

private:
    struct PendingElement {
        std::shared_ptr<SimulatedElement> element;
        Json const* json;
        Place place;
    };

    Error fail(Place const& place, std::string const& what) const
    {
        return Error(m_sourceName + ": " + (place.isTopLevel() ? std::string("top level") : place.text()) + ": " + what);
    }

    Error wrongType(Place const& place, std::string const& expected, Json const& json) const
    {
        return fail(place, "must be " + expected + ", not " + jsonTypeName(json));
    }

    Status expectObject(Json const& json, Place const& place, std::set<std::string> const& keys) const
    {
        if (!json.is_object())
            return wrongType(place, "an object", json);
        for (auto const& [key, value] : json.items()) {
            if (!keys.contains(key))
                return fail(keyPlace(place, key), "unknown key " + inQuotes(key));
        }
        return {};
    }

    Result<std::string> text(Json const& json, Place const& place) const
    {
        if (!json.is_string())
            return wrongType(place, "text", json);
        return json.get<std::string>();
    }

    Result<bool> boolean(Json const& json, Place const& place) const
    {
        if (!json.is_boolean())
            return wrongType(place, "true or false", json);
        return json.get<bool>();
    }

    Result<double> number(Json const& json, Place const& place) const
    {
        if (!json.is_number())
            return wrongType(place, "a number", json);
        return json.get<double>();
    }

    Result<long long> integer(Json const& json, Place const& place) const
    {
        if (json.is_number_unsigned() && json.get<unsigned long long>() > std::numeric_limits<long long>::max())
            return fail(place, "is too large");
        if (!json.is_number_integer())
            return wrongType(place, "a whole number", json);
        return json.get<long long>();
    }

    Result<std::int32_t> processIdentifier(Json const& json, Place const& place) const
    {
        auto value = integer(json, place);
        if (!value)
            return value.error();
        if (*value <= 0 || *value > std::numeric_limits<std::int32_t>::max())
            return fail(place, "must be a process identifier above 0");
        return static_cast<std::int32_t>(*value);
    }

    Result<double> nonNegative(Json const& json, Place const& place) const
    {
        auto value = number(json, place);
        if (!value)
            return value.error();
        if (*value < 0)
            return fail(place, "must not be negative");
        return *value;
    }

    Result<Rect> rect(Json const& json, Place const& place) const
    {
        if (!json.is_object() || json.size() != 4 || !json.contains("x") || !json.contains("y") || !json.contains("w")
            || !json.contains("h"))
            return fail(place, "must be a rectangle {\"x\", \"y\", \"w\", \"h\"}");
        double parts[4];
        char const* keys[] = { "x", "y", "w", "h" };
        for (int i = 0; i < 4; ++i) {
            auto value = number(json[keys[i]], keyPlace(place, keys[i]));
            if (!value)
                return value.error();
            parts[i] = *value;
        }
        return Rect(parts[0], parts[1], parts[2], parts[3]);
    }

    Result<std::shared_ptr<SimulatedElement>> elementNamed(Json const& json, Place const& place) const
    {
        auto identifier = text(json, place);
        if (!identifier)
            return identifier.error();
        auto element = m_desktop->elementWithIdentifier(*identifier);
        if (!element)
            return fail(place, inQuotes(*identifier) + " names no element");
        return element;
    }

    Result<AXError> errorCode(Json const& json, Place const& place) const
    {
        if (json.is_string()) {
            auto name = json.get<std::string>();
            for (auto const& known : kErrorNames) {
                if (name == known.name)
                    return known.error;
            }
            return fail(place, "unknown error " + inQuotes(name));
        }
        auto code = integer(json, place);
        if (!code)
            return fail(place, "must be an error code (a number such as -25212, or a name such as \"noValue\")");
        if (*code == 0 || *code < std::numeric_limits<std::int32_t>::min() || *code > std::numeric_limits<std::int32_t>::max())
            return fail(place, "must be a non-zero 32-bit error code");
        return static_cast<AXError>(*code);
    }

    // An attribute value: text, number, true/false, null (an attribute without a value), a
    // point, size, rectangle or range, an element {"ref"}, a URL {"url"}, or an array of these.
    Result<Value> value(Json const& json, Place const& place) const
    {
        switch (json.type()) {
        case Json::value_t::null: return Value();
        case Json::value_t::boolean: return Value(json.get<bool>());
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: {
            auto whole = integer(json, place);
            if (!whole)
                return whole.error();
            return Value(*whole);
        }
        case Json::value_t::number_float: return Value(json.get<double>());
        case Json::value_t::string: return Value(json.get<std::string>());
        case Json::value_t::array: {
            Value::Array items;
            for (std::size_t i = 0; i < json.size(); ++i) {
                auto item = value(json[i], indexPlace(place, i));
                if (!item)
                    return item.error();
                items.push_back(std::move(*item));
            }
            return Value(std::move(items));
        }
        case Json::value_t::object: return objectValue(json, place);
        default: return wrongType(place, "a value", json);
        }
    }

    Result<Value> objectValue(Json const& json, Place const& place) const
    {
        auto has = [&json](std::initializer_list<char const*> keys) {
            if (json.size() != keys.size())
                return false;
            for (auto key : keys) {
                if (!json.contains(key))
                    return false;
            }
            return true;
        };
        auto numbers = [&](std::initializer_list<char const*> keys) -> Result<std::vector<double>> {
            std::vector<double> result;
            for (auto key : keys) {
                auto n = number(json[key], keyPlace(place, key));
                if (!n)
                    return n.error();
                result.push_back(*n);
            }
            return result;
        };
        if (has({ "ref" })) {
            auto element = elementNamed(json["ref"], keyPlace(place, "ref"));
            if (!element)
                return element.error();
            return element.value()->reference();
        }
        if (has({ "url" })) {
            auto url = text(json["url"], keyPlace(place, "url"));
            if (!url)
                return url.error();
            return Value::url(*url);
        }
        if (has({ "x", "y" })) {
            auto n = numbers({ "x", "y" });
            if (!n)
                return n.error();
            return Value(Point { (*n)[0], (*n)[1] });
        }
        if (has({ "w", "h" })) {
            auto n = numbers({ "w", "h" });
            if (!n)
                return n.error();
            return Value(Size { (*n)[0], (*n)[1] });
        }
        if (has({ "x", "y", "w", "h" })) {
            auto r = rect(json, place);
            if (!r)
                return r.error();
            return Value(*r);
        }
        if (has({ "location", "length" })) {
            auto location = integer(json["location"], keyPlace(place, "location"));
            if (!location)
                return location.error();
            auto length = integer(json["length"], keyPlace(place, "length"));
            if (!length)
                return length.error();
            return Value(Range { *location, *length });
        }
        return fail(place,
            "an object value must be a point {\"x\", \"y\"}, a size {\"w\", \"h\"}, a rectangle {\"x\", \"y\", \"w\", "
            "\"h\"}, a range {\"location\", \"length\"}, an element {\"ref\"} or a URL {\"url\"}");
    }

    // An application reference of the timeline and "frontmost": a process identifier, or a
    // bundle identifier of an application in the file.
    Result<std::int32_t> applicationReference(Json const& json, Place const& place) const
    {
        if (json.is_string()) {
            auto bundleIdentifier = json.get<std::string>();
            for (auto const& application : m_desktop->applications()) {
                if (application->bundleIdentifier() == bundleIdentifier)
                    return application->processIdentifier();
            }
            return fail(place, "no application has the bundle identifier " + inQuotes(bundleIdentifier));
        }
        if (!json.is_number_integer())
            return wrongType(place, "a process identifier or a bundle identifier", json);
        auto pid = processIdentifier(json, place);
        if (!pid)
            return pid.error();
        if (!m_desktop->application(*pid))
            return fail(place, "no application has the process identifier " + std::to_string(*pid));
        return *pid;
    }

    Status loadDesktop(Json const& document)
    {
        if (auto status = expectObject(document, {},
                { "screens", "accessibilityTrusted", "screenRecordingAllowed", "notificationsAllowed",
                    "userIdleSeconds", "applications", "frontmost", "timeline" });
            !status)
            return status;
        if (document.contains("screens")) {
            if (auto status = loadScreens(document["screens"], "screens"); !status)
                return status;
        }
        if (document.contains("accessibilityTrusted")) {
            auto trusted = boolean(document["accessibilityTrusted"], "accessibilityTrusted");
            if (!trusted)
                return trusted.error();
            m_desktop->setAccessibilityTrusted(*trusted);
        }
        if (document.contains("screenRecordingAllowed")) {
            auto allowed = boolean(document["screenRecordingAllowed"], "screenRecordingAllowed");
            if (!allowed)
                return allowed.error();
            m_desktop->setScreenRecordingAllowed(*allowed);
        }
        if (document.contains("notificationsAllowed")) {
            auto allowed = boolean(document["notificationsAllowed"], "notificationsAllowed");
            if (!allowed)
                return allowed.error();
            m_desktop->setNotificationsAllowed(*allowed);
        }
        if (document.contains("userIdleSeconds")) {
            auto seconds = nonNegative(document["userIdleSeconds"], "userIdleSeconds");
            if (!seconds)
                return seconds.error();
            if (*seconds > 0)
                m_desktop->setUserIdle(true, *seconds);
        }
        if (document.contains("applications")) {
            if (auto status = loadApplications(document["applications"], "applications"); !status)
                return status;
        }
        if (document.contains("frontmost")) {
            auto pid = applicationReference(document["frontmost"], "frontmost");
            if (!pid)
                return pid.error();
            if (auto status = m_desktop->activate(*pid); !status)
                return fail("frontmost", status.error().message);
        }
        if (document.contains("timeline")) {
            if (auto status = loadTimeline(document["timeline"], "timeline"); !status)
                return status;
        }
        return {};
    }

    Status loadScreens(Json const& json, Place const& place)
    {
        if (!json.is_array())
            return wrongType(place, "an array", json);
        for (std::size_t i = 0; i < json.size(); ++i) {
            auto screenPlace = indexPlace(place, i);
            auto const& screen = json[i];
            if (auto status = expectObject(screen, screenPlace, { "frame", "scale" }); !status)
                return status;
            if (!screen.contains("frame"))
                return fail(screenPlace, "missing \"frame\"");
            auto frame = rect(screen["frame"], keyPlace(screenPlace, "frame"));
            if (!frame)
                return frame.error();
            double scale = 1;
            if (screen.contains("scale")) {
                auto value = number(screen["scale"], keyPlace(screenPlace, "scale"));
                if (!value)
                    return value.error();
                if (*value <= 0)
                    return fail(keyPlace(screenPlace, "scale"), "must be above 0");
                scale = *value;
            }
            m_desktop->addScreen({ *frame, scale });
        }
        return {};
    }

    Status loadApplications(Json const& json, Place const& place)
    {
        if (!json.is_array())
            return wrongType(place, "an array", json);
        struct Loaded {
            std::shared_ptr<SimulatedApplication> application;
            Json const* json;
            Place place;
        };
        std::vector<Loaded> loaded;
        std::vector<PendingElement> pending;
        std::set<std::int32_t> pids;
        for (std::size_t i = 0; i < json.size(); ++i) {
            auto applicationPlace = indexPlace(place, i);
            auto application = loadApplication(json[i], applicationPlace, pids, pending);
            if (!application)
                return application.error();
            loaded.push_back({ *application, &json[i], applicationPlace });
        }
        // Now that every element exists, references can be resolved.
        for (auto const& element : pending) {
            if (auto status = loadAttributes(*element.element, *element.json, element.place); !status)
                return status;
        }
        for (auto const& entry : loaded) {
            if (auto status = loadApplicationParts(*entry.application, *entry.json, entry.place); !status)
                return status;
        }
        return {};
    }

    Result<std::shared_ptr<SimulatedApplication>> loadApplication(Json const& json, Place const& place,
        std::set<std::int32_t>& pids, std::vector<PendingElement>& pending)
    {
        if (auto status = expectObject(json, place,
                { "pid", "bundleIdentifier", "name", "executable", "bundlePath", "activationPolicy", "running",
                    "answers", "accessibility", "windows", "assertions", "hitTest" });
            !status)
            return status.error();
        if (!json.contains("pid"))
            return fail(place, "missing \"pid\"");
        SimulatedApplication::Description description;
        auto pid = processIdentifier(json["pid"], keyPlace(place, "pid"));
        if (!pid)
            return pid.error();
        if (!pids.insert(*pid).second)
            return fail(keyPlace(place, "pid"), "another application has the process identifier " + std::to_string(*pid));
        description.processIdentifier = *pid;
        if (json.contains("bundleIdentifier")) {
            auto value = text(json["bundleIdentifier"], keyPlace(place, "bundleIdentifier"));
            if (!value)
                return value.error();
            description.bundleIdentifier = *value;
        }
        if (json.contains("name")) {
            auto value = text(json["name"], keyPlace(place, "name"));
            if (!value)
                return value.error();
            description.name = *value;
        }
        for (auto [key, target] :
            { std::pair { "executable", &description.executable }, std::pair { "bundlePath", &description.bundlePath } }) {
            if (json.contains(key)) {
                auto value = text(json[key], keyPlace(place, key));
                if (!value)
                    return value.error();
                *target = *value;
            }
        }
        if (json.contains("activationPolicy")) {
            auto policyPlace = keyPlace(place, "activationPolicy");
            auto value = text(json["activationPolicy"], policyPlace);
            if (!value)
                return value.error();
            if (*value == "regular")
                description.activationPolicy = ApplicationActivationPolicy::Regular;
            else if (*value == "accessory")
                description.activationPolicy = ApplicationActivationPolicy::Accessory;
            else if (*value == "prohibited")
                description.activationPolicy = ApplicationActivationPolicy::Prohibited;
            else
                return fail(policyPlace, "must be \"regular\", \"accessory\" or \"prohibited\"");
        }
        bool running = true;
        if (json.contains("running")) {
            auto value = boolean(json["running"], keyPlace(place, "running"));
            if (!value)
                return value.error();
            running = *value;
        }
        bool answers = true;
        if (json.contains("answers")) {
            auto value = boolean(json["answers"], keyPlace(place, "answers"));
            if (!value)
                return value.error();
            answers = *value;
        }
        Json const* root = nullptr;
        auto rootPlace = keyPlace(place, "accessibility");
        if (json.contains("accessibility")) {
            root = &json["accessibility"];
            if (!root->is_object())
                return wrongType(rootPlace, "an element object", *root);
            if (root->contains(kIdKey)) {
                auto identifier = elementIdentifier((*root)[kIdKey], keyPlace(rootPlace, kIdKey));
                if (!identifier)
                    return identifier.error();
                description.accessibilityIdentifier = *identifier;
            }
        }
        auto application = m_desktop->addApplication(std::move(description),
            running ? SimulatedDesktop::InitialState::Running : SimulatedDesktop::InitialState::NotRunning);
        application->setAnswers(answers);
        if (root) {
            if (auto status = loadChildren(application->accessibility(), *root, rootPlace, pending); !status)
                return status.error();
            pending.push_back({ application->accessibility(), root, rootPlace });
        }
        return application;
    }

    Result<std::string> elementIdentifier(Json const& json, Place const& place) const
    {
        auto identifier = text(json, place);
        if (!identifier)
            return identifier.error();
        if (identifier->empty())
            return fail(place, "must not be empty");
        if (m_desktop->elementWithIdentifier(*identifier))
            return fail(place, "another element has the identifier " + inQuotes(*identifier));
        return identifier;
    }

    // Makes the element's children (and theirs), leaving their other attributes for later.
    Status loadChildren(std::shared_ptr<SimulatedElement> const& element, Json const& json, Place const& place,
        std::vector<PendingElement>& pending)
    {
        if (json.contains(kAXParentAttribute))
            return fail(keyPlace(place, kAXParentAttribute), "is implied by the nesting and cannot be given");
        if (!json.contains(kAXChildrenAttribute))
            return {};
        auto childrenPlace = keyPlace(place, kAXChildrenAttribute);
        auto const& children = json[kAXChildrenAttribute];
        if (!children.is_array())
            return wrongType(childrenPlace, "an array of elements", children);
        for (std::size_t i = 0; i < children.size(); ++i) {
            auto childPlace = indexPlace(childrenPlace, i);
            auto const& child = children[i];
            if (!child.is_object())
                return wrongType(childPlace, "an element object", child);
            if (!child.contains(kAXRoleAttribute))
                return fail(childPlace, "missing \"AXRole\"");
            auto role = text(child[kAXRoleAttribute], keyPlace(childPlace, kAXRoleAttribute));
            if (!role)
                return role.error();
            std::string identifier;
            if (child.contains(kIdKey)) {
                auto value = elementIdentifier(child[kIdKey], keyPlace(childPlace, kIdKey));
                if (!value)
                    return value.error();
                identifier = *value;
            }
            auto made = element->addChild(*role, {}, identifier);
            if (auto status = loadChildren(made, child, childPlace, pending); !status)
                return status;
            pending.push_back({ made, &child, childPlace });
        }
        return {};
    }

    Status loadAttributes(SimulatedElement& element, Json const& json, Place const& place)
    {
        for (auto const& [key, item] : json.items()) {
            if (key == kIdKey || key == kAXChildrenAttribute)
                continue;
            auto itemPlace = keyPlace(place, key);
            if (key == kErrorsKey) {
                if (!item.is_object())
                    return wrongType(itemPlace, "an object of attribute names and error codes", item);
                for (auto const& [attribute, code] : item.items()) {
                    auto error = errorCode(code, keyPlace(itemPlace, attribute));
                    if (!error)
                        return error.error();
                    element.setAttributeError(attribute, *error);
                }
                continue;
            }
            if (key == kAXRoleAttribute && !item.is_string())
                return wrongType(itemPlace, "text", item);
            auto parsed = value(item, itemPlace);
            if (!parsed)
                return parsed.error();
            element.setAttribute(key, std::move(*parsed));
        }
        return {};
    }

    Status loadApplicationParts(SimulatedApplication& application, Json const& json, Place const& place)
    {
        if (json.contains("windows")) {
            auto windowsPlace = keyPlace(place, "windows");
            auto const& windows = json["windows"];
            if (!windows.is_array())
                return wrongType(windowsPlace, "an array", windows);
            for (std::size_t i = 0; i < windows.size(); ++i) {
                auto window = loadWindow(windows[i], indexPlace(windowsPlace, i));
                if (!window)
                    return window.error();
                application.addWindow(std::move(*window));
            }
        }
        if (json.contains("assertions")) {
            auto assertionsPlace = keyPlace(place, "assertions");
            auto const& assertions = json["assertions"];
            if (!assertions.is_array())
                return wrongType(assertionsPlace, "an array", assertions);
            for (std::size_t i = 0; i < assertions.size(); ++i) {
                double age = 0;
                auto assertion = loadAssertion(assertions[i], indexPlace(assertionsPlace, i), {}, age);
                if (!assertion)
                    return assertion.error();
                assertion->startedAt = Date::now().addingTimeInterval(-age);
                application.addAssertion(std::move(*assertion));
            }
        }
        if (json.contains("hitTest")) {
            auto tablePlace = keyPlace(place, "hitTest");
            auto const& table = json["hitTest"];
            if (!table.is_array())
                return wrongType(tablePlace, "an array", table);
            for (std::size_t i = 0; i < table.size(); ++i) {
                auto entryPlace = indexPlace(tablePlace, i);
                auto const& entry = table[i];
                if (auto status = expectObject(entry, entryPlace, { "area", "point", "element" }); !status)
                    return status;
                if (!entry.contains("element"))
                    return fail(entryPlace, "missing \"element\"");
                auto element = elementNamed(entry["element"], keyPlace(entryPlace, "element"));
                if (!element)
                    return element.error();
                if (element.value()->application().get() != &application)
                    return fail(keyPlace(entryPlace, "element"), "names an element of another application");
                Rect area;
                if (entry.contains("area") == entry.contains("point"))
                    return fail(entryPlace, "needs either \"area\" or \"point\"");
                if (entry.contains("area")) {
                    auto r = rect(entry["area"], keyPlace(entryPlace, "area"));
                    if (!r)
                        return r.error();
                    area = *r;
                } else {
                    auto p = value(entry["point"], keyPlace(entryPlace, "point"));
                    if (!p)
                        return p.error();
                    if (!p->asPoint())
                        return fail(keyPlace(entryPlace, "point"), "must be a point {\"x\", \"y\"}");
                    area = Rect(*p->asPoint(), Size {});
                }
                application.addHitTestEntry(area, element.value());
            }
        }
        return {};
    }

    Result<SimulatedApplication::Window> loadWindow(Json const& json, Place const& place)
    {
        if (auto status = expectObject(json, place,
                { "number", "element", "name", "bounds", "layer", "sharingState", "onScreen" });
            !status)
            return status.error();
        SimulatedApplication::Window window;
        if (json.contains("number")) {
            auto number = integer(json["number"], keyPlace(place, "number"));
            if (!number)
                return number.error();
            if (*number <= 0)
                return fail(keyPlace(place, "number"), "must be above 0");
            if (!m_windowNumbers.insert(*number).second)
                return fail(keyPlace(place, "number"), "another window has the number " + std::to_string(*number));
            window.number = *number;
        }
        if (json.contains("element")) {
            auto element = elementNamed(json["element"], keyPlace(place, "element"));
            if (!element)
                return element.error();
            window.element = element.value();
        }
        if (json.contains("name")) {
            auto name = text(json["name"], keyPlace(place, "name"));
            if (!name)
                return name.error();
            window.name = *name;
        }
        if (json.contains("bounds")) {
            auto bounds = rect(json["bounds"], keyPlace(place, "bounds"));
            if (!bounds)
                return bounds.error();
            window.bounds = *bounds;
        }
        if (json.contains("layer")) {
            auto layer = integer(json["layer"], keyPlace(place, "layer"));
            if (!layer)
                return layer.error();
            window.layer = *layer;
        }
        if (json.contains("sharingState")) {
            auto state = integer(json["sharingState"], keyPlace(place, "sharingState"));
            if (!state)
                return state.error();
            if (*state < 0 || *state > 2)
                return fail(keyPlace(place, "sharingState"), "must be 0 (none), 1 (read-only) or 2 (read-write)");
            window.sharingState = static_cast<WindowSharingState>(*state);
        }
        if (json.contains("onScreen")) {
            auto onScreen = boolean(json["onScreen"], keyPlace(place, "onScreen"));
            if (!onScreen)
                return onScreen.error();
            window.isOnScreen = *onScreen;
        }
        return window;
    }

    Result<SimulatedApplication::Assertion> loadAssertion(Json const& json, Place const& place,
        std::set<std::string> extraKeys, double& age)
    {
        std::set<std::string> keys { "id", "type", "name", "level", "onBehalfOfPid", "processName", "age", "resources" };
        keys.merge(extraKeys);
        if (auto status = expectObject(json, place, keys); !status)
            return status.error();
        SimulatedApplication::Assertion assertion;
        for (auto [key, target] : { std::pair { "id", &assertion.identifier }, std::pair { "type", &assertion.type },
                 std::pair { "name", &assertion.name } }) {
            if (json.contains(key)) {
                auto value = text(json[key], keyPlace(place, key));
                if (!value)
                    return value.error();
                *target = *value;
            }
        }
        if (json.contains("processName")) {
            auto value = text(json["processName"], keyPlace(place, "processName"));
            if (!value)
                return value.error();
            assertion.processName = *value;
        }
        if (json.contains("level")) {
            auto level = integer(json["level"], keyPlace(place, "level"));
            if (!level)
                return level.error();
            assertion.level = *level;
        }
        if (json.contains("onBehalfOfPid")) {
            auto pid = processIdentifier(json["onBehalfOfPid"], keyPlace(place, "onBehalfOfPid"));
            if (!pid)
                return pid.error();
            assertion.onBehalfOfProcessIdentifier = *pid;
        }
        if (json.contains("age")) {
            auto seconds = nonNegative(json["age"], keyPlace(place, "age"));
            if (!seconds)
                return seconds.error();
            age = *seconds;
        }
        if (json.contains("resources")) {
            auto resourcesPlace = keyPlace(place, "resources");
            auto const& resources = json["resources"];
            if (!resources.is_array())
                return wrongType(resourcesPlace, "an array of texts", resources);
            std::vector<std::string> names;
            for (std::size_t i = 0; i < resources.size(); ++i) {
                auto name = text(resources[i], indexPlace(resourcesPlace, i));
                if (!name)
                    return name.error();
                names.push_back(*name);
            }
            assertion.resourcesUsed = std::move(names);
        }
        return assertion;
    }

    Status loadTimeline(Json const& json, Place const& place)
    {
        if (!json.is_array())
            return wrongType(place, "an array", json);
        static std::set<std::string> const changes { "frontmost", "set", "launch", "quit", "takeAssertion",
            "releaseAssertion", "userIdle" };
        for (std::size_t i = 0; i < json.size(); ++i) {
            auto stepPlace = indexPlace(place, i);
            auto const& step = json[i];
            std::set<std::string> keys = changes;
            keys.insert("at");
            if (auto status = expectObject(step, stepPlace, keys); !status)
                return status;
            if (!step.contains("at"))
                return fail(stepPlace, "missing \"at\"");
            auto at = nonNegative(step["at"], keyPlace(stepPlace, "at"));
            if (!at)
                return at.error();
            std::string changeKey;
            for (auto const& [key, item] : step.items()) {
                if (key == "at")
                    continue;
                if (!changeKey.empty())
                    return fail(stepPlace, "holds two changes, " + inQuotes(changeKey) + " and " + inQuotes(key));
                changeKey = key;
            }
            if (changeKey.empty())
                return fail(stepPlace, "holds no change (\"frontmost\", \"set\", \"launch\", \"quit\", "
                                       "\"takeAssertion\", \"releaseAssertion\" or \"userIdle\")");
            auto change = loadChange(changeKey, step[changeKey], keyPlace(stepPlace, changeKey));
            if (!change)
                return change.error();
            m_desktop->addTimelineStep({ *at, std::move(*change) });
        }
        return {};
    }

    Result<SimulatedDesktop::Change> loadChange(std::string const& key, Json const& json, Place const& place)
    {
        if (key == "frontmost" || key == "launch" || key == "quit") {
            auto pid = applicationReference(json, place);
            if (!pid)
                return pid.error();
            if (key == "frontmost")
                return SimulatedDesktop::Change(SimulatedDesktop::Activate { *pid });
            if (key == "launch")
                return SimulatedDesktop::Change(SimulatedDesktop::Launch { *pid });
            return SimulatedDesktop::Change(SimulatedDesktop::Quit { *pid });
        }
        if (key == "userIdle") {
            auto idle = boolean(json, place);
            if (!idle)
                return idle.error();
            return SimulatedDesktop::Change(SimulatedDesktop::SetUserIdle { *idle });
        }
        if (key == "set") {
            if (auto status = expectObject(json, place, { "element", "attribute", "value", "error" }); !status)
                return status.error();
            for (auto required : { "element", "attribute" }) {
                if (!json.contains(required))
                    return fail(place, std::string("missing ") + inQuotes(required));
            }
            if (json.contains("value") == json.contains("error"))
                return fail(place, "needs either \"value\" or \"error\"");
            SimulatedDesktop::SetAttribute change;
            auto element = elementNamed(json["element"], keyPlace(place, "element"));
            if (!element)
                return element.error();
            change.element = json["element"].get<std::string>();
            auto attribute = text(json["attribute"], keyPlace(place, "attribute"));
            if (!attribute)
                return attribute.error();
            if (*attribute == kAXChildrenAttribute || *attribute == kAXParentAttribute)
                return fail(keyPlace(place, "attribute"), *attribute + " follows from the tree and cannot be set");
            change.attribute = *attribute;
            if (json.contains("error")) {
                auto error = errorCode(json["error"], keyPlace(place, "error"));
                if (!error)
                    return error.error();
                change.error = *error;
            } else {
                auto parsed = value(json["value"], keyPlace(place, "value"));
                if (!parsed)
                    return parsed.error();
                change.value = std::move(*parsed);
            }
            return SimulatedDesktop::Change(std::move(change));
        }
        if (key == "takeAssertion") {
            if (!json.is_object())
                return wrongType(place, "an object", json);
            if (!json.contains("pid"))
                return fail(place, "missing \"pid\"");
            auto pid = applicationReference(json["pid"], keyPlace(place, "pid"));
            if (!pid)
                return pid.error();
            double age = 0;
            auto assertion = loadAssertion(json, place, { "pid" }, age);
            if (!assertion)
                return assertion.error();
            if (assertion->identifier.empty())
                return fail(place, "missing \"id\"");
            return SimulatedDesktop::Change(SimulatedDesktop::TakeAssertion { *pid, std::move(*assertion), age });
        }
        // releaseAssertion
        if (auto status = expectObject(json, place, { "pid", "id" }); !status)
            return status.error();
        for (auto required : { "pid", "id" }) {
            if (!json.contains(required))
                return fail(place, std::string("missing ") + inQuotes(required));
        }
        auto pid = applicationReference(json["pid"], keyPlace(place, "pid"));
        if (!pid)
            return pid.error();
        auto identifier = text(json["id"], keyPlace(place, "id"));
        if (!identifier)
            return identifier.error();
        return SimulatedDesktop::Change(SimulatedDesktop::ReleaseAssertion { *pid, *identifier });
    }

    std::string m_sourceName;
    std::shared_ptr<SimulatedDesktop> m_desktop;
    std::set<std::int64_t> m_windowNumbers;
};

}

Result<std::shared_ptr<SimulatedDesktop>> SimulatedDesktopFile::load(std::filesystem::path const& path)
{
    auto refuse = [&path](std::string const& what) { return Error(escapedForMessage(path.string()) + ": " + what); };
    // Not blocking: a FIFO is refused below rather than waited on.
    int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT)
            return refuse("does not exist");
        return refuse(std::string("cannot be read: ") + std::strerror(errno));
    }
    struct Closer {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer { descriptor };
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return refuse(std::string("cannot be read: ") + std::strerror(errno));
    if (S_ISDIR(status.st_mode))
        return refuse("is a folder, not a desktop file");
    if (!S_ISREG(status.st_mode))
        return refuse("is not a regular file (a device, pipe or socket cannot be a desktop file)");
    auto tooLarge = [&] { return refuse(fmt::format("is larger than {} MiB, the most a desktop file may be", kMaxFileSize >> 20)); };
    if (static_cast<std::uintmax_t>(status.st_size) > kMaxFileSize)
        return tooLarge();
    std::string contents;
    contents.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[65536];
    for (;;) {
        auto count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return refuse(std::string("cannot be read: ") + std::strerror(errno));
        if (count == 0)
            break;
        contents.append(buffer, static_cast<std::size_t>(count));
        // The file may have grown since it was measured.
        if (contents.size() > kMaxFileSize)
            return tooLarge();
    }
    return parse(contents, escapedForMessage(path.string()));
}

Result<std::shared_ptr<SimulatedDesktop>> SimulatedDesktopFile::parse(std::string_view text, std::string const& sourceName)
{
    if (auto beyond = jsonNestingBeyond(text))
        return Error(fmt::format("{}: {}: nested more than {} levels deep", sourceName, jsonPosition(text, *beyond), kJSONNestingLimit));
    auto document = parseJSON(text);
    if (!document)
        return Error(sourceName + ": " + document.error().message);
    return Loader(sourceName).load(document.value());
}

}
