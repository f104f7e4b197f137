#include "kit/desktop/linux/XConnection.h"

#include <cstdlib>
#include <cstring>

namespace kit {

namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, std::string_view name)
{
    auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
    XConnection::ReplyPointer<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : XCB_NONE;
}

// Length of the UTF-8 sequence that `lead` opens; 0 for a byte that opens none.
int sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

bool isValidSequence(std::string_view bytes, std::size_t at, int length)
{
    auto byte = [&](int i) { return static_cast<unsigned char>(bytes[at + i]); };
    for (int i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return false;
    }
    // Overlong forms, surrogates and values past U+10FFFF.
    if (length == 3 && byte(0) == 0xE0 && byte(1) < 0xA0)
        return false;
    if (length == 3 && byte(0) == 0xED && byte(1) >= 0xA0)
        return false;
    if (length == 4 && byte(0) == 0xF0 && byte(1) < 0x90)
        return false;
    if (length == 4 && byte(0) == 0xF4 && byte(1) >= 0x90)
        return false;
    return true;
}

}

std::optional<std::string> utf8Prefix(std::string_view bytes, bool mayBeCut)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        int length = sequenceLength(static_cast<unsigned char>(bytes[at]));
        if (length == 0)
            return std::nullopt;
        if (at + length > bytes.size()) {
            if (!mayBeCut)
                return std::nullopt;
            break;
        }
        if (!isValidSequence(bytes, at, length))
            return std::nullopt;
        at += length;
    }
    return std::string(bytes.substr(0, at));
}

std::string latin1ToUtf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            text.push_back(static_cast<char>(c));
            continue;
        }
        text.push_back(static_cast<char>(0xC0 | (c >> 6)));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return text;
}

Result<std::unique_ptr<XConnection>> XConnection::open(std::optional<std::string> const& display)
{
    int screenNumber = 0;
    auto* connection = xcb_connect(display ? display->c_str() : nullptr, &screenNumber);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return Error("no X server answers on display " + display.value_or(std::getenv("DISPLAY") ? std::getenv("DISPLAY") : ""));
    }
    auto x = std::make_unique<XConnection>(Private());
    x->m_connection = connection;
    auto iterator = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && iterator.rem; ++i)
        xcb_screen_next(&iterator);
    if (!iterator.rem)
        return Error("the X server has no screen " + std::to_string(screenNumber));
    x->m_screen = iterator.data;
    x->m_root = iterator.data->root;

    auto* cookies = xcb_ewmh_init_atoms(connection, &x->m_ewmh);
    if (!xcb_ewmh_init_atoms_replies(&x->m_ewmh, cookies, nullptr))
        return Error("the X server did not answer for the window-manager hints");
    x->m_ewmhReady = true;
    x->m_atoms.utf8String = internAtom(connection, "UTF8_STRING");
    x->m_atoms.compoundText = internAtom(connection, "COMPOUND_TEXT");
    x->m_atoms.gtkApplicationId = internAtom(connection, "_GTK_APPLICATION_ID");
    x->m_atoms.wmClientMachine = internAtom(connection, "WM_CLIENT_MACHINE");
    return x;
}

XConnection::~XConnection()
{
    if (m_ewmhReady)
        xcb_ewmh_connection_wipe(&m_ewmh);
    if (m_connection)
        xcb_disconnect(m_connection);
}

unsigned int XConnection::nextSequenceNumber()
{
    auto cookie = xcb_no_operation(m_connection);
    xcb_flush(m_connection);
    return cookie.sequence + 1;
}

std::optional<std::string> XConnection::textProperty(xcb_window_t window, xcb_atom_t property)
{
    auto cookie = xcb_get_property(m_connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
        kMaximumPropertyBytes / 4);
    ReplyPointer<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection, cookie, nullptr), &std::free);
    if (!reply || reply->type == XCB_NONE || reply->format != 8)
        return std::nullopt;
    std::string_view bytes(static_cast<char const*>(xcb_get_property_value(reply.get())),
        static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    bool cut = reply->bytes_after > 0;
    if (reply->type == m_atoms.utf8String)
        return utf8Prefix(bytes, cut);
    if (reply->type == XCB_ATOM_STRING)
        return latin1ToUtf8(bytes);
    if (reply->type == m_atoms.compoundText) {
        for (unsigned char c : bytes) {
            if (c >= 0x80 || c == 0x1B)
                return std::nullopt;
        }
        return std::string(bytes);
    }
    return std::nullopt;
}

std::optional<std::uint32_t> XConnection::cardinalProperty(xcb_window_t window, xcb_atom_t property)
{
    auto values = cardinalListProperty(window, property, XCB_ATOM_CARDINAL);
    if (values.empty())
        return std::nullopt;
    return values.front();
}

std::vector<std::uint32_t> XConnection::cardinalListProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    auto cookie = xcb_get_property(m_connection, 0, window, property, type, 0, kMaximumPropertyBytes / 4);
    ReplyPointer<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection, cookie, nullptr), &std::free);
    if (!reply || reply->type != type || reply->format != 32)
        return {};
    auto const* data = static_cast<std::uint32_t const*>(xcb_get_property_value(reply.get()));
    auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4;
    return std::vector<std::uint32_t>(data, data + count);
}

}
