#pragma once

// Shows whether the tracking loop is active: the loop calls it whenever `appearsActive` of the
// loop changes (paused, resumed, away from the computer, back). Main thread.
class InfoLoggerPresenter {
public:
    virtual ~InfoLoggerPresenter() = default;
    virtual void updateStatusItemTransparency() = 0;
};
