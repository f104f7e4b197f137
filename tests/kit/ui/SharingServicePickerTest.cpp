#include "kit/ui/SharingServicePicker.h"

#include <gtest/gtest.h>

#include "kit/foundation/Pasteboard.h"
#include "kit/testing/InstalledDesktop.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/View.h"

namespace {

using kit::SharingService;
using kit::SharingServicePicker;

// Offers e-mail and messages only, each when the system has it, as a chart's share button does.
class MailAndMessagesOnly : public kit::SharingServicePickerDelegate, public kit::SharingServiceDelegate {
public:
    std::vector<std::string> log;
    std::vector<std::shared_ptr<SharingService>> sharingServicesForItems(SharingServicePicker&,
        std::vector<kit::SharingItem> const&, std::vector<std::shared_ptr<SharingService>>) override
    {
        std::vector<std::shared_ptr<SharingService>> services;
        for (auto const* name : { SharingService::kComposeEmail, SharingService::kComposeMessage }) {
            if (auto service = SharingService::named(name))
                services.push_back(service);
        }
        return services;
    }
    std::weak_ptr<kit::SharingServiceDelegate> delegateForSharingService(SharingServicePicker&, SharingService&) override
    {
        return std::static_pointer_cast<kit::SharingServiceDelegate>(self.lock());
    }
    void didChooseSharingService(SharingServicePicker&, std::shared_ptr<SharingService> const& service) override
    {
        log.push_back("chose " + (service ? service->name() : std::string("nothing")));
    }
    void willShareItems(SharingService& service, std::vector<kit::SharingItem> const&) override { log.push_back("will " + service.name()); }
    void didShareItems(SharingService& service, std::vector<kit::SharingItem> const& items) override
    {
        log.push_back("did " + service.name() + " " + std::to_string(items.size()));
    }
    std::weak_ptr<MailAndMessagesOnly> self;
};

class SharingServicePickerTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    kit::testing::InstalledDesktop desktop;
    std::shared_ptr<MailAndMessagesOnly> delegate = std::make_shared<MailAndMessagesOnly>();
    std::shared_ptr<kit::View> button = kit::View::make({ 10, 10, 30, 20 });
    kit::Image chart = kit::Image::make("chart", { 400, 240 });

    void SetUp() override { delegate->self = delegate; }
    void TearDown() override
    {
        SharingServicePicker::resetForTesting();
        kit::Pasteboard::resetForTesting();
    }

    std::shared_ptr<SharingServicePicker> show(std::vector<kit::SharingItem> items)
    {
        auto picker = SharingServicePicker::make(std::move(items));
        picker->setDelegate(delegate);
        picker->showRelativeToRect(button->bounds(), button, kit::RectEdge::MinY);
        return picker;
    }

    static std::vector<std::string> namesOf(std::vector<std::shared_ptr<SharingService>> const& services)
    {
        std::vector<std::string> names;
        for (auto const& service : services)
            names.push_back(service->name());
        return names;
    }
};

TEST_F(SharingServicePickerTest, TheDelegateFiltersTheServicesAndEmailOpensAMailtoLink)
{
    auto picker = show({ std::string("My most used apps: 42% Mail & more"), chart });
    EXPECT_EQ(SharingServicePicker::current(), picker);
    EXPECT_EQ(picker->anchorRect(), kit::Rect(0, 0, 30, 20));
    EXPECT_EQ(picker->preferredEdge(), kit::RectEdge::MinY);
    EXPECT_EQ(namesOf(picker->offeredServices()), (std::vector<std::string> { "compose-email", "compose-message" }));
    EXPECT_FALSE(picker->chooseService(SharingService::kCopy)) << "not offered";

    EXPECT_TRUE(picker->chooseService(SharingService::kComposeEmail));
    EXPECT_FALSE(picker->isShown());
    EXPECT_EQ(SharingServicePicker::current(), nullptr);
    EXPECT_EQ(delegate->log, (std::vector<std::string> { "chose compose-email", "will compose-email", "did compose-email 2" }));
    EXPECT_EQ(desktop->openedURLs(), (std::vector<std::string> { "mailto:?body=My%20most%20used%20apps%3A%2042%25%20Mail%20%26%20more" }));
    ASSERT_EQ(SharingService::performedShares().size(), 1u);
    auto const& share = SharingService::performedShares()[0];
    EXPECT_EQ(share.serviceName, "compose-email");
    ASSERT_EQ(share.items.size(), 2u);
    EXPECT_EQ(std::get<kit::Image>(share.items[1]), chart);
}

TEST_F(SharingServicePickerTest, AServiceTheSystemLacksIsNotOffered)
{
    SharingService::setAvailableServiceNamesForTesting({ SharingService::kComposeMessage, SharingService::kCopy });
    EXPECT_EQ(SharingService::named(SharingService::kComposeEmail), nullptr);
    auto picker = show({ std::string("text") });
    EXPECT_EQ(namesOf(picker->offeredServices()), (std::vector<std::string> { "compose-message" }));
    picker->close();
    EXPECT_EQ(delegate->log, (std::vector<std::string> { "chose nothing" }));
    EXPECT_FALSE(picker->chooseService(SharingService::kComposeMessage)) << "closed";
}

TEST_F(SharingServicePickerTest, WithoutADelegateEveryServiceThatTakesTheItemsIsOffered)
{
    auto images = SharingServicePicker::make({ chart });
    images->showRelativeToRect({}, button, kit::RectEdge::MaxY);
    EXPECT_EQ(namesOf(images->offeredServices()), (std::vector<std::string> { "compose-email", "compose-message" })) << "copying takes no image";

    auto texts = SharingServicePicker::make({ std::string("Hours"), *kit::URL::parse("https://example.com/r") });
    texts->showRelativeToRect({}, button, kit::RectEdge::MaxY);
    EXPECT_FALSE(images->isShown()) << "one picker at a time";
    EXPECT_TRUE(texts->chooseService(SharingService::kCopy));
    EXPECT_EQ(kit::Pasteboard::general()->pasteboardItems().at(0).stringForType(kit::kPasteboardTypeString), "Hours\nhttps://example.com/r");
}

}
