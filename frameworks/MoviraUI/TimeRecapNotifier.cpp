#include "frameworks/MoviraUI/TimeRecapNotifier.h"

#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "kit/desktop/Workspace.h"
#include "kit/foundation/Localization.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/RunLoop.h"

namespace {

constexpr double kSecondsPerHour = 3600;

std::shared_ptr<TimeRecapNotifier>& sharedSlot()
{
    static std::shared_ptr<TimeRecapNotifier> shared;
    return shared;
}

std::string bodyFor(TimeRecapNotifier::Frequency frequency)
{
    switch (frequency) {
    case TimeRecapNotifier::Frequency::day:
        return kit::localized("See where your time went today.", "Text of the daily recap notification.");
    case TimeRecapNotifier::Frequency::week:
        return kit::localized("See where your time went this week.", "Text of the weekly recap notification.");
    case TimeRecapNotifier::Frequency::month:
        return kit::localized("See where your time went this month.", "Text of the monthly recap notification.");
    case TimeRecapNotifier::Frequency::none:
        break;
    }
    return {};
}

}

std::shared_ptr<TimeRecapNotifier> const& TimeRecapNotifier::sharedInstance()
{
    auto& shared = sharedSlot();
    if (!shared)
        shared = create();
    return shared;
}

void TimeRecapNotifier::resetSharedInstanceForTesting()
{
    sharedSlot().reset();
}

std::shared_ptr<TimeRecapNotifier> TimeRecapNotifier::create()
{
    auto notifier = std::make_shared<TimeRecapNotifier>(Private());
    notifier->start();
    return notifier;
}

TimeRecapNotifier::TimeRecapNotifier(Private)
    : m_frequency(frequencyOfUnit(MainAppPreferences::sharedInstance()->getInt(kNotificationFrequencyKey).value_or(0)))
{
    openURL = [](std::string const& url) {
        if (auto opened = kit::Workspace::shared().openURL(url); !opened.ok())
            kit::logWarning("The time recap could not be opened: {}", opened.error().message);
    };
}

TimeRecapNotifier::~TimeRecapNotifier() = default;

std::optional<kit::CalendarUnit> TimeRecapNotifier::calendarUnit(Frequency frequency)
{
    switch (frequency) {
    case Frequency::day:
        return kit::CalendarUnit::Day;
    case Frequency::week:
        return kit::CalendarUnit::WeekOfYear;
    case Frequency::month:
        return kit::CalendarUnit::Month;
    case Frequency::none:
        break;
    }
    return std::nullopt;
}

TimeRecapNotifier::Frequency TimeRecapNotifier::frequencyOfUnit(long long unit)
{
    for (auto frequency : { Frequency::day, Frequency::week, Frequency::month }) {
        if (static_cast<long long>(*calendarUnit(frequency)) == unit)
            return frequency;
    }
    return Frequency::none;
}

std::optional<kit::CalendarUnit> TimeRecapNotifier::notificationFrequencyCalendarComponent() const
{
    return calendarUnit(m_frequency.value());
}

unsigned TimeRecapNotifier::notificationFrequencyUnit() const
{
    auto unit = notificationFrequencyCalendarComponent();
    return unit ? static_cast<unsigned>(*unit) : 0;
}

std::optional<kit::Date> TimeRecapNotifier::nextRecapDate(kit::Date now) const
{
    auto unit = notificationFrequencyCalendarComponent();
    if (!unit)
        return std::nullopt;
    // The user's day starts `hourShift` hours after midnight, and so do weeks and months.
    double shift = static_cast<double>(MainAppPreferences::sharedInstance()->hourShift()) * kSecondsPerHour;
    auto interval = kit::Calendar::current().dateInterval(*unit, now.addingTimeInterval(-shift));
    if (!interval)
        return std::nullopt;
    return interval->end.addingTimeInterval(shift);
}

void TimeRecapNotifier::start()
{
    UserNotificationCenter::sharedInstance().registerCategory({ {}, weak_from_this() }, kCategoryIdentifier);
    m_frequency.asObservable()
        .subscribe([weak = weak_from_this()](Frequency frequency) {
            auto self = weak.lock();
            if (!self)
                return;
            auto unit = calendarUnit(frequency);
            auto preferences = MainAppPreferences::sharedInstance();
            if (unit)
                preferences->setInt(static_cast<long long>(*unit), kNotificationFrequencyKey);
            else
                preferences->removeObject(kNotificationFrequencyKey);
            self->schedule();
        })
        .disposedBy(m_disposeBag);
}

void TimeRecapNotifier::schedule()
{
    int generation = ++m_scheduleGeneration;
    auto now = kit::Date::now();
    auto due = nextRecapDate(now);
    if (!due)
        return;
    kit::MainQueue::asyncAfter(std::max(0.0, due->timeIntervalSince(now)), [weak = weak_from_this(), generation] {
        auto self = weak.lock();
        if (!self || self->m_scheduleGeneration != generation)
            return;
        self->deliverRecap();
        self->schedule();
    });
}

void TimeRecapNotifier::deliverRecap()
{
    UserNotification notification;
    notification.identifier = kNotificationIdentifier;
    notification.title = kit::localized("Your time recap is ready", "Title of the time recap notification.");
    notification.body = bodyFor(m_frequency.value());
    notification.categoryIdentifier = kCategoryIdentifier;
    notification.userInfo = { { kURLKey, std::string(kShowRecapURL) } };
    UserNotificationCenter::sharedInstance().withNotificationPermission([notification](bool permitted) {
        if (permitted)
            UserNotificationCenter::sharedInstance().deliver(notification, true);
    });
}

void TimeRecapNotifier::didReceiveResponse(std::string const& categoryIdentifier, UserNotificationActionResponse const& response,
    kit::Value::Dictionary const&)
{
    // Only our own link is opened, whatever the notification carried.
    if (categoryIdentifier != kCategoryIdentifier || response.kind == UserNotificationActionResponse::Kind::dismissed)
        return;
    if (openURL)
        openURL(kShowRecapURL);
}
