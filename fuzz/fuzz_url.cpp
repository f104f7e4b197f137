// Arbitrary text as a link: the URL parser and the dispatcher of the program's own "movira2"
// links must take it or leave it without a crash, in either program.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <unistd.h>

#include "fuzz/TemporaryFolder.h"
#include "frameworks/MoviraUI/URLHandler.h"
#include "kit/foundation/URL.h"
#include "kit/ui/Alert.h"

namespace {

// The stop link asks the user first; here the question is answered as a user who agrees, so
// the stopping path runs too.
class AgreeingPresenter final : public kit::AlertPresenter {
public:
    kit::ModalResponse presentModally(kit::Alert&) override { return kit::kAlertFirstButtonReturn; }
};

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kit::Alert::setPresenter(std::make_shared<AgreeingPresenter>());
    // A link may reach the timer and with it the database: a folder of its own, never the user's.
    auto const& folder = fuzzTemporaryFolder("url");
    ::setenv("MOVIRA_HOME", folder.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view const text(reinterpret_cast<char const*>(data), size);
    if (auto url = kit::URL::parse(text)) {
        // What was parsed is given back as written, and parses again to the same URL.
        auto written = url->absoluteString();
        auto again = kit::URL::parse(written);
        if (!again || again->absoluteString() != written)
            __builtin_trap();
        (void)url->host();
        (void)url->pathComponents();
        (void)url->pathExtension();
        (void)url->deletingLastPathComponent();
        (void)url->appendingPathComponent("a b");
    }
    (void)URLHandler::handle(text, URLHandler::Environment::mainApplication);
    (void)URLHandler::handle(text, URLHandler::Environment::helper);
    return 0;
}
