#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "frameworks/MoviraDatabase/UserNotificationCenter.h"
#include "kit/foundation/Calendar.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/DisposeBag.h"
#include "kit/rx/BehaviorRelay.h"

// Tells the user, at the end of each day, week or month, that the recap of the period is
// ready; the notification opens showRecapURL, which shows the period that just ended in the
// main window. The frequency is a bindable setting of the main program
// (kNotificationFrequencyKey, the period's kit::CalendarUnit value: day 16, week 8192, month
// 8; missing or 0 for none). Periods begin at the day-start hour of the settings. Owned by
// the main program for its lifetime; main thread.
class TimeRecapNotifier : public UserNotificationCenterDelegate, public std::enable_shared_from_this<TimeRecapNotifier> {
    struct Private {
        explicit Private() = default;
    };

public:
    enum class Frequency { none, day, week, month };

    static constexpr auto kShowRecapURL = "movira2://showTimeRecap";
    static std::string showRecapURL() { return kShowRecapURL; }
    static constexpr auto kNotificationFrequencyKey = "TimeRecapNotifier_notificationFrequency";
    static constexpr auto kCategoryIdentifier = "TimeRecapNotifier.recap";
    static constexpr auto kNotificationIdentifier = "TimeRecapNotifier.recapReady";
    static constexpr auto kURLKey = "url";

    static std::shared_ptr<TimeRecapNotifier> const& sharedInstance();
    static void resetSharedInstanceForTesting();
    static std::shared_ptr<TimeRecapNotifier> create();
    explicit TimeRecapNotifier(Private);
    ~TimeRecapNotifier() override;

    // The frequency, read from the settings at creation; accepting a value stores it and
    // schedules the next recap.
    kit::rx::BehaviorRelay<Frequency> const& frequency() const { return m_frequency; }
    // The period as a calendar unit; none without a frequency.
    std::optional<kit::CalendarUnit> notificationFrequencyCalendarComponent() const;
    // The same as the unit's bit value; 0 without a frequency.
    unsigned notificationFrequencyUnit() const;

    static std::optional<kit::CalendarUnit> calendarUnit(Frequency frequency);
    static Frequency frequencyOfUnit(long long unit);

    // When the next recap is due: the end of the period that holds `now`; none without a frequency.
    std::optional<kit::Date> nextRecapDate(kit::Date now) const;

    // Opens a link; the program's URL handler by default (the workspace hands it back to the
    // main program).
    std::function<void(std::string const&)> openURL;

    void didReceiveResponse(std::string const& categoryIdentifier, UserNotificationActionResponse const& response,
        kit::Value::Dictionary const& userInfo) override;

private:
    void start();
    void schedule();
    void deliverRecap();

    kit::rx::BehaviorRelay<Frequency> m_frequency { Frequency::none };
    int m_scheduleGeneration = 0;
    kit::DisposeBag m_disposeBag;
};
