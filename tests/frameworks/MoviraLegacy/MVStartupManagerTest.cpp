#include "frameworks/MoviraLegacy/MVStartupManager.h"

#include <fstream>

#include <gtest/gtest.h>

#include "frameworks/MoviraLegacy/MVHelper.h"
#include "kit/desktop/LoginItems.h"
#include "kit/desktop/SimulatedDesktop.h"
#include "tests/frameworks/MoviraLegacy/SimulatedTracker.h"
#include "tests/frameworks/MoviraLegacy/TemporaryHome.h"

namespace {

class MVStartupManagerTest : public ::testing::Test {
protected:
    MVStartupManagerTest() { m_desktop->install(); }
    ~MVStartupManagerTest() override { kit::SimulatedDesktop::uninstall(); }

    std::filesystem::path installTrackerBundle()
    {
        auto bundle = m_home.root() / "Applications" / "MoviraHelper.app";
        installTracker(*m_desktop, bundle, kit::SimulatedDesktop::InitialState::NotRunning);
        return bundle / "MoviraHelper";
    }

    static kit::LoginItem trackerItem(std::filesystem::path executable)
    {
        kit::LoginItem item;
        item.identifier = MVHelper::kHelperBundleIdentifier;
        item.name = "Movira Tracker";
        item.executable = std::move(executable);
        return item;
    }

    TemporaryHome m_home;
    std::shared_ptr<kit::SimulatedDesktop> m_desktop = kit::SimulatedDesktop::create();
};

TEST_F(MVStartupManagerTest, StartAtLoginIsTheTrackersLoginItem)
{
    auto executable = installTrackerBundle();
    EXPECT_FALSE(MVStartupManager::shouldStartAtLogin());

    MVStartupManager::setShouldStartAtLogin(true);
    EXPECT_TRUE(MVStartupManager::shouldStartAtLogin());
    EXPECT_EQ(kit::LoginItems::item(MVHelper::kHelperBundleIdentifier), std::optional(trackerItem(executable)));

    MVStartupManager::setShouldStartAtLogin(false);
    EXPECT_FALSE(MVStartupManager::shouldStartAtLogin());
    EXPECT_EQ(kit::LoginItems::item(MVHelper::kHelperBundleIdentifier), std::nullopt);
}

TEST_F(MVStartupManagerTest, StaysOffWhenTheTrackerCannotBeFound)
{
    MVStartupManager::setShouldStartAtLogin(true);
    EXPECT_FALSE(MVStartupManager::shouldStartAtLogin());
}

TEST_F(MVStartupManagerTest, MigratesAnItemThatStartsAnotherCopy)
{
    auto executable = installTrackerBundle();
    ASSERT_TRUE(kit::LoginItems::enable(trackerItem("/opt/old/MoviraHelper")).ok());

    EXPECT_TRUE(MVStartupManager::migrateInvalidHelperLoginItems());
    EXPECT_EQ(kit::LoginItems::item(MVHelper::kHelperBundleIdentifier), std::optional(trackerItem(executable)));
    EXPECT_TRUE(MVStartupManager::shouldStartAtLogin());
    // Repaired once, nothing is left to repair.
    EXPECT_FALSE(MVStartupManager::migrateInvalidHelperLoginItems());
}

TEST_F(MVStartupManagerTest, LeavesAloneWhatNeedsNoRepairOrCannotBeRepaired)
{
    // No item at all.
    installTrackerBundle();
    EXPECT_FALSE(MVStartupManager::migrateInvalidHelperLoginItems());
    EXPECT_FALSE(MVStartupManager::shouldStartAtLogin());

    // An item the user switched off at the desktop stays off and unchanged.
    std::filesystem::create_directories(kit::LoginItems::folder());
    auto path = kit::LoginItems::folder() / "info.quenfold.MoviraHelper.desktop";
    std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=Movira Tracker\nExec=/opt/old/MoviraHelper\n"
                           "X-GNOME-Autostart-enabled=false\n";
    EXPECT_FALSE(MVStartupManager::migrateInvalidHelperLoginItems());
    EXPECT_EQ(kit::LoginItems::item(MVHelper::kHelperBundleIdentifier)->executable, "/opt/old/MoviraHelper");
}

TEST_F(MVStartupManagerTest, KeepsAnItemWhenThePresentTrackerIsUnknown)
{
    ASSERT_TRUE(kit::LoginItems::enable(trackerItem("/opt/old/MoviraHelper")).ok());
    EXPECT_FALSE(MVStartupManager::migrateInvalidHelperLoginItems());
    EXPECT_EQ(kit::LoginItems::item(MVHelper::kHelperBundleIdentifier), std::optional(trackerItem("/opt/old/MoviraHelper")));
}

}
