#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraUI/ActivityWriter.h"
#include "frameworks/MoviraUI/AddOrEditTaskActivityController.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"
#include "frameworks/MoviraUI/OngoingTaskActivityManager.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Application.h"
#include "kit/ui/Window.h"
#include "tests/MoviraHelper/calls/CallsTestSupport.h"

namespace calls_testing {

// CallsTest with the user-interface layer and the shared database wrapper of the fresh home,
// whose activity writer has the tracker's running-timer manager.
class CallsDatabaseTest : public CallsTest {
protected:
    CallsDatabaseTest()
    {
        DatabaseWrapper::resetSharedInstanceForTesting();
        m_wrapper = DatabaseWrapper::sharedInstance();
        KIT_ASSERT(m_wrapper && m_wrapper->activityWriter(), "the database of the fresh home opens");
        m_manager = OngoingTaskActivityManager::create(m_wrapper->db(), OngoingTaskActivityManager::Mode::tracker);
        m_wrapper->activityWriter()->setOngoingTaskActivityManager(m_manager);
    }
    ~CallsDatabaseTest() override
    {
        m_clock.runUntilIdle();
        m_manager.reset();
        m_wrapper.reset();
        DatabaseWrapper::resetSharedInstanceForTesting();
        m_clock.runUntilIdle();
    }

    // The editors shown in windows of their own, oldest first.
    static std::vector<std::shared_ptr<AddOrEditTaskActivityController>> openEditors()
    {
        std::vector<std::shared_ptr<AddOrEditTaskActivityController>> editors;
        for (auto const& window : kit::Application::shared()->windows()) {
            if (!window->isVisible())
                continue;
            if (auto editor = std::dynamic_pointer_cast<AddOrEditTaskActivityController>(window->contentViewController()))
                editors.push_back(std::move(editor));
        }
        return editors;
    }

    std::vector<TaskActivity> timeEntries() const
    {
        auto entries = TaskActivity::fetchInRange(*m_wrapper->db(), kit::Date::distantPast(), kit::Date::distantFuture(),
            TaskActivity::IncludeDeleted::No);
        KIT_ASSERT(entries.ok(), "time entries can be read");
        return entries.value();
    }

    kit::testing::UIEnvironment m_ui;
    std::shared_ptr<DatabaseWrapper> m_wrapper;
    std::shared_ptr<OngoingTaskActivityManager> m_manager;
};

}
