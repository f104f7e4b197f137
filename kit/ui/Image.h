#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kit/foundation/Geometry.h"

namespace kit {

// An image as a value: where it comes from (a registered name, a system symbol or a file),
// its size in points, whether it is a template image (drawn in the text colour of its
// surroundings) and its accessibility description. Pixels are not kept: views only show it.
class Image {
public:
    enum class Source { Named, SystemSymbol, File };

    // A registered image by name (the programs register their asset images at start).
    static std::optional<Image> named(std::string_view name);
    static void registerNamed(std::string name, Image image);
    static void unregisterAllForTesting();

    static Image systemSymbol(std::string symbolName, std::string accessibilityDescription = {});
    static Image fromFile(std::string path, Size size);
    static Image make(std::string name, Size size);

    Source source() const { return m_source; }
    std::string const& name() const { return m_name; }
    Size size() const { return m_size; }
    bool isTemplate() const { return m_template; }
    std::string const& accessibilityDescription() const { return m_accessibilityDescription; }

    Image withSize(Size size) const;
    Image withTemplate(bool isTemplate) const;
    Image withAccessibilityDescription(std::string description) const;

    bool operator==(Image const&) const = default;

private:
    Source m_source = Source::Named;
    std::string m_name;
    Size m_size;
    bool m_template = false;
    std::string m_accessibilityDescription;
};

}
