#pragma once

#include <optional>
#include <string>

#include "kit/desktop/AXElement.h"
#include "kit/foundation/Geometry.h"
#include "kit/foundation/Value.h"

// The thinnest layer over the accessibility interface: copies and sets attribute values of an
// element of another program. A read that fails for any reason (no permission, no answer within
// the messaging timeout, an element that is gone, an attribute the element lacks) gives no
// value; writes report nothing. A null element reads as one that has no attributes. Reads of
// remembered elements are kept while nothing on the desktop changed.
class AXAttributeReader {
public:
    AXAttributeReader() = delete;

    // The attribute's value; none when the call fails.
    static std::optional<kit::Value> value(kit::AXElementRef const& element, std::string const& attribute);
    // The handle to read `element` through so that what is read of it, and of the elements read
    // from it, is kept while the backend reports the same generation (AXElement::generation):
    // an equal handle remembered earlier, or `element` itself from now on. A backend that
    // reports no generation gets every read passed on.
    static kit::AXElementRef remembered(kit::AXElementRef const& element);
    // The value when it is text.
    static std::optional<std::string> textValue(kit::AXElementRef const& element, std::string const& attribute);
    // "AXRole" as text.
    static std::optional<std::string> role(kit::AXElementRef const& element);
    // "AXParent" as an element; null when there is none.
    static kit::AXElementRef parent(kit::AXElementRef const& element);
    // "AXSize"; a zero size when missing.
    static kit::Size size(kit::AXElementRef const& element);
    // "AXPosition" (top-left global coordinates); the zero point when missing.
    static kit::Point origin(kit::AXElementRef const& element);
    // Position and size as a rectangle in bottom-left screen coordinates, flipped against the
    // first screen; the zero rectangle when either value is missing.
    static kit::Rect frame(kit::AXElementRef const& element);

    // Writes `text` converted to the type of the attribute's current value: text as it is, a
    // number as the text's floating-point value (a Bool as whether that value is non-zero), a
    // point, size, rectangle or range parsed from "x=%g y=%g", "w=%g h=%g",
    // "x=%g y=%g w=%g h=%g" or "pos=%ld len=%ld". Writes nothing when the attribute has no
    // current value, a value of another type, or a text that does not parse.
    static void setTextValue(kit::AXElementRef const& element, std::string const& attribute, std::string const& text);
    // Writes a number (a Bool counts as one, as the platform's Booleans are numbers).
    static void setNumberValue(kit::AXElementRef const& element, std::string const& attribute, kit::Value const& number);
};
