#pragma once

namespace kit {

// Attribute and role names of the accessibility interface, as the platform spells them.
// Attributes and roles the platform has no name for are the reader's own texts.

constexpr auto kAXRoleAttribute = "AXRole";
constexpr auto kAXSubroleAttribute = "AXSubrole";
constexpr auto kAXRoleDescriptionAttribute = "AXRoleDescription";
constexpr auto kAXTitleAttribute = "AXTitle";
constexpr auto kAXValueAttribute = "AXValue";
constexpr auto kAXDescriptionAttribute = "AXDescription";
constexpr auto kAXHelpAttribute = "AXHelp";
constexpr auto kAXIdentifierAttribute = "AXIdentifier";
constexpr auto kAXChildrenAttribute = "AXChildren";
constexpr auto kAXParentAttribute = "AXParent";
constexpr auto kAXWindowsAttribute = "AXWindows";
constexpr auto kAXMainWindowAttribute = "AXMainWindow";
constexpr auto kAXFocusedWindowAttribute = "AXFocusedWindow";
constexpr auto kAXFocusedApplicationAttribute = "AXFocusedApplication";
constexpr auto kAXFocusedUIElementAttribute = "AXFocusedUIElement";
constexpr auto kAXFocusedAttribute = "AXFocused";
constexpr auto kAXPositionAttribute = "AXPosition";
constexpr auto kAXSizeAttribute = "AXSize";
constexpr auto kAXDocumentAttribute = "AXDocument";
constexpr auto kAXURLAttribute = "AXURL";
constexpr auto kAXSelectedRowsAttribute = "AXSelectedRows";
constexpr auto kAXSelectedTextRangeAttribute = "AXSelectedTextRange";

constexpr auto kAXApplicationRole = "AXApplication";
constexpr auto kAXSystemWideRole = "AXSystemWide";
constexpr auto kAXWindowRole = "AXWindow";
constexpr auto kAXSheetRole = "AXSheet";
constexpr auto kAXGroupRole = "AXGroup";
constexpr auto kAXScrollAreaRole = "AXScrollArea";
constexpr auto kAXToolbarRole = "AXToolbar";
constexpr auto kAXStaticTextRole = "AXStaticText";
constexpr auto kAXTextFieldRole = "AXTextField";
constexpr auto kAXTextAreaRole = "AXTextArea";
constexpr auto kAXButtonRole = "AXButton";
constexpr auto kAXRowRole = "AXRow";
constexpr auto kAXTableRole = "AXTable";
constexpr auto kAXOutlineRole = "AXOutline";

}
