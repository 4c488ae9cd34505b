// The video window's model in-process, where the device list cannot take it:
// a channel count below 1 and players whose events cannot be subscribed.
#include <gtest/gtest.h>

#include <mutex>

#include "platform/ui/RecordingPlayer.h"
#include "support/TestHost.h"
#include "video/CVideoPlaySdk.h"
#include "video/VideoIds.h"

namespace {

using namespace platform::ui;

// Posted work waits for the UI thread, as a real host's does (the test host
// would run it on the poll thread); these tests never run it.
struct QueueingHost : testsupport::TestHost {
    void post(std::function<void()> fn) override {
        std::lock_guard lock(mutex);
        posted.push_back(std::move(fn));
    }
    std::mutex mutex;
    std::vector<std::function<void()>> posted;
};

// A host whose players take no event subscriber.
struct DeafPlayersHost : QueueingHost {
    std::unique_ptr<VideoPlayer> createPlayer(PlayerPanel& panel) override {
        return std::make_unique<RecordingPlayer>(panel, false);
    }
};

TEST(VideoWindowModel, NoChannelsCreatesNoVisiblePlayerAndTouchesNone) {
    QueueingHost host;
    // no address: every exchange is refused before anything is sent
    video::CVideoPlaySdk window(host, "", 80, 0);
    window.runModal();
    for (int id = video::kFirstPlayerId; id < video::kFirstPlayerId + video::kMaxPlayers; ++id)
        EXPECT_EQ(window.find(id), nullptr) << id;
    auto* hidden = window.findAs<PlayerPanel>(video::kHiddenPlayerId);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->calls, (std::vector<std::string>{"subscribe", "share 1"}));
    EXPECT_TRUE(window.findAs<ComboBox>(video::kChannelCombo)->items.empty());
    window.dispatch(0, Event::Close);
    EXPECT_TRUE(window.ended());
}

TEST(VideoWindowModel, APlayerWithoutEventsStillPlays) {
    DeafPlayersHost host;
    video::CVideoPlaySdk window(host, "", 80, 2);
    window.runModal();
    auto* player = window.findAs<PlayerPanel>(video::kFirstPlayerId + 1);
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->playing);
    EXPECT_EQ(player->calls.back(), "start");
    window.dispatch(0, Event::Close);
    EXPECT_FALSE(player->playing);
    // the close box's stop ran once; a second close stops nothing more
    window.dispatch(0, Event::Close);
    EXPECT_EQ(std::count(player->calls.begin(), player->calls.end(), "stop"), 1);
}

}  // namespace
