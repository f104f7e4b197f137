// Arbitrary bus messages as another program could send them: a signature and a body built from
// the input (any order of texts, numbers, lists, structures and variants, nested deep, with
// texts long or short), or three raw texts. The decoders must refuse what is not a well-formed
// notification or argument list, never crash, and give nothing they could not fully read.

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <systemd/sd-bus.h>

#include "kit/desktop/bus/BusNotificationCodec.h"
#include "kit/desktop/bus/BusObject.h"

namespace {

// Reads the input from the front, giving zeros once it is used up.
class Input {
public:
    Input(std::uint8_t const* data, std::size_t size) : m_data(data), m_size(size) { }
    bool empty() const { return m_offset >= m_size; }
    std::uint8_t byte() { return m_offset < m_size ? m_data[m_offset++] : 0; }
    std::string text(std::size_t length)
    {
        length = std::min(length, m_size - std::min(m_offset, m_size));
        std::string result(reinterpret_cast<char const*>(m_data + m_offset), length);
        m_offset += length;
        return result;
    }

private:
    std::uint8_t const* m_data;
    std::size_t m_size;
    std::size_t m_offset = 0;
};

// One connection that never talks to a bus, only to make messages on.
sd_bus* offlineBus()
{
    static sd_bus* bus = [] {
        sd_bus* made = nullptr;
        int sockets[2];
        if (sd_bus_new(&made) < 0 || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) < 0)
            __builtin_trap();
        sd_bus_set_fd(made, sockets[0], sockets[0]);
        if (sd_bus_start(made) < 0)
            __builtin_trap();
        return made;
    }();
    return bus;
}

// Appends values chosen by the input; sd-bus itself refuses what the wire cannot carry.
void appendValues(sd_bus_message* message, Input& input, int depth)
{
    while (!input.empty()) {
        std::uint8_t choice = input.byte();
        switch (choice % 9) {
        case 0:
            return;
        case 1:
        case 2: {
            std::size_t length = input.byte();
            std::string text = input.text(length);
            (void)sd_bus_message_append_basic(message, 's', text.c_str());
            break;
        }
        case 3: {
            // A long text of one repeated character, up to twice the decoders' limit.
            std::size_t length = (std::size_t(input.byte()) << 13) | input.byte();
            std::string text(length, static_cast<char>('a' + choice % 26));
            (void)sd_bus_message_append_basic(message, 's', text.c_str());
            break;
        }
        case 4: {
            double number = input.byte() * 0.5;
            (void)sd_bus_message_append_basic(message, 'd', &number);
            break;
        }
        case 5: {
            std::int32_t number = input.byte();
            (void)sd_bus_message_append_basic(message, 'i', &number);
            break;
        }
        case 6:
            if (sd_bus_message_open_container(message, 'a', "s") >= 0) {
                for (int count = input.byte() % 8; count > 0; --count) {
                    std::string text = input.text(input.byte() % 16);
                    (void)sd_bus_message_append_basic(message, 's', text.c_str());
                }
                (void)sd_bus_message_close_container(message);
            }
            break;
        case 7:
        case 8:
            if (depth < 96 && sd_bus_message_open_container(message, choice % 9 == 7 ? 'v' : 'r', "s") >= 0) {
                std::string text = input.text(input.byte() % 8);
                (void)sd_bus_message_append_basic(message, 's', text.c_str());
                appendValues(message, input, depth + 1);
                (void)sd_bus_message_close_container(message);
            }
            break;
        }
    }
}

void checkNotification(kit::Result<kit::Notification> const& decoded)
{
    if (!decoded.ok())
        return;
    auto const& notification = decoded.value();
    // What decodes is exactly a notification: a name, texts of UTF-8, a dictionary or nothing.
    if (notification.name.empty() || !kit::isWellFormedUTF8(notification.name) || !kit::isWellFormedUTF8(notification.object))
        __builtin_trap();
    if (!notification.userInfo.isNone() && !notification.userInfo.is(kit::Value::Type::Dictionary))
        __builtin_trap();
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    Input input(data, size);
    if (input.byte() % 2 == 0) {
        // Three raw texts, split where the input says.
        std::size_t first = input.byte();
        std::size_t second = input.byte();
        std::string name = input.text(first);
        std::string object = input.text(second);
        std::string userInfo = input.text(size);
        checkNotification(kit::BusNotificationCodec::decodeFields(name, object, userInfo));
        return 0;
    }
    sd_bus_message* message = nullptr;
    if (sd_bus_message_new_signal(offlineBus(), &message, kit::BusNotificationCodec::kPath, kit::BusNotificationCodec::kInterface,
            kit::BusNotificationCodec::kMember)
        < 0)
        __builtin_trap();
    appendValues(message, input, 0);
    if (sd_bus_message_seal(message, 1, 0) >= 0) {
        checkNotification(kit::BusNotificationCodec::decode(message));
        for (auto const* signature : { "", "s", "d", "as", "sd", "asas", "bx" }) {
            (void)sd_bus_message_rewind(message, true);
            auto arguments = kit::BusObject::readArguments(message, signature);
            if (arguments.ok() && arguments.value().size() > std::string_view(signature).size())
                __builtin_trap();
        }
    }
    sd_bus_message_unref(message);
    return 0;
}
