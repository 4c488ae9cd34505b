// The video window's model in-process, where the device list cannot take it:
// a channel count below 1, players whose events cannot be subscribed, and
// what each player is told while one channel is shown alone.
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

TEST(VideoWindowModel, OneChannelAloneStopsTheOthersOnceAndClosingStopsNoneTwice) {
    QueueingHost host;
    video::CVideoPlaySdk window(host, "", 80, 3);
    window.runModal();
    auto panel = [&](int i) { return window.findAs<PlayerPanel>(video::kFirstPlayerId + i); };
    auto stops = [&](int i) { return std::count(panel(i)->calls.begin(), panel(i)->calls.end(), "stop"); };
    // the grid's fourth place plays no channel: nothing to show alone
    window.dispatch(video::kFirstPlayerId + 3, Event::DoubleClicked);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(panel(i)->visible && !panel(i)->enlarged) << i;

    window.dispatch(video::kFirstPlayerId + 2, Event::DoubleClicked);
    EXPECT_TRUE(panel(2)->enlarged);
    const Rect& r = panel(2)->rect;
    EXPECT_EQ(std::vector<int>({r.left, r.top, r.right, r.bottom}), std::vector<int>({100, 10, 740, 490}));
    EXPECT_EQ(std::vector<std::string>(panel(2)->calls.end() - 3, panel(2)->calls.end()),
              (std::vector<std::string>{"stop", "stream main", "start"}));
    for (int i : {0, 1}) {
        EXPECT_FALSE(panel(i)->playing || panel(i)->visible) << i;
        EXPECT_EQ(panel(i)->calls.back(), "stop") << i;
    }
    EXPECT_FALSE(panel(3)->visible);
    EXPECT_EQ(stops(3), 0) << "a place without a channel has nothing to stop";

    // the close box while one is alone: it stops, the others were stopped already
    window.dispatch(0, Event::Close);
    EXPECT_TRUE(window.ended());
    EXPECT_EQ(stops(0), 1);
    EXPECT_EQ(stops(1), 1);
    EXPECT_EQ(stops(2), 2);
}

}  // namespace
