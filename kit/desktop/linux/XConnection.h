#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include "kit/foundation/Result.h"

namespace kit {

// The tracker's one connection to the X server, with the atoms it reads interned once at
// opening. The X11 desktop owns it; everything that reads properties goes through here so
// that a long or malformed value of another program is cut and checked in one place.
class XConnection {
    struct Private { };

public:
    explicit XConnection(Private) { }
    // Longest property value read, in bytes: a 100,000-character title is cut, not copied whole.
    static constexpr std::uint32_t kMaximumPropertyBytes = 16 * 1024;

    struct Atoms {
        xcb_atom_t utf8String = XCB_NONE;
        xcb_atom_t compoundText = XCB_NONE;
        xcb_atom_t gtkApplicationId = XCB_NONE;
        xcb_atom_t wmClientMachine = XCB_NONE;
    };

    // Opens the display named (or $DISPLAY); fails when no X server answers there.
    static Result<std::unique_ptr<XConnection>> open(std::optional<std::string> const& display = std::nullopt);
    ~XConnection();
    XConnection(XConnection const&) = delete;
    XConnection& operator=(XConnection const&) = delete;

    xcb_connection_t* connection() const { return m_connection; }
    xcb_ewmh_connection_t& ewmh() { return m_ewmh; }
    xcb_window_t root() const { return m_root; }
    xcb_screen_t* screen() const { return m_screen; }
    Atoms const& atoms() const { return m_atoms; }
    int fileDescriptor() const { return xcb_get_file_descriptor(m_connection); }
    bool hasError() const { return xcb_connection_has_error(m_connection) != 0; }

    // The sequence number the next request gets, found with a no-op request; the difference
    // between two readings, less one, is the number of requests sent in between.
    unsigned int nextSequenceNumber();

    // Text properties: UTF8_STRING checked to be UTF-8, STRING read as Latin-1, COMPOUND_TEXT
    // when it is plain ASCII. None for a missing property, another type or broken text.
    std::optional<std::string> textProperty(xcb_window_t window, xcb_atom_t property);
    std::optional<std::uint32_t> cardinalProperty(xcb_window_t window, xcb_atom_t property);
    std::vector<std::uint32_t> cardinalListProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type);

    // Replies that the caller frees with std::free.
    template<typename Reply>
    using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_ewmh_connection_t m_ewmh {};
    bool m_ewmhReady = false;
    xcb_window_t m_root = XCB_NONE;
    xcb_screen_t* m_screen = nullptr;
    Atoms m_atoms;
};

// The longest prefix of `bytes` that is whole UTF-8 (a value cut in the middle of a character
// keeps the characters before it); none when invalid bytes come before the end.
std::optional<std::string> utf8Prefix(std::string_view bytes, bool mayBeCut);
std::string latin1ToUtf8(std::string_view bytes);

}
