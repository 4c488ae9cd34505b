// What the transports show, kept per thread while a capture lives there: the
// devices of a fleet command run side by side, and each line tells only its
// own device's messages.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/ui/CapturedMessages.h"
#include "platform/ui/QuietMessages.h"
#include "support/MessageRecorder.h"

namespace {

using platform::ui::CapturedMessages;
using platform::ui::ShowMessage;

TEST(CapturedMessages, EachThreadKeepsItsOwnAndTheHookSeesNone) {
    testsupport::MessageRecorder shown;
    constexpr int kThreads = 4, kTexts = 50;
    std::vector<std::vector<std::string>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &kept] {
            CapturedMessages capture;
            for (int i = 0; i < kTexts; ++i) ShowMessage("device " + std::to_string(t));
            kept[static_cast<std::size_t>(t)] = capture.texts();
        });
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(kept[static_cast<std::size_t>(t)], std::vector<std::string>(kTexts, "device " + std::to_string(t)));
    EXPECT_TRUE(shown.texts().empty());
}

TEST(CapturedMessages, NestedCapturesAndWhatComesAfter) {
    testsupport::MessageRecorder shown;
    {
        CapturedMessages outer;
        ShowMessage("Connect Server Fail");
        {
            CapturedMessages inner;
            platform::ui::QuietMessages quiet;  // a capture outranks quiet: its text is kept, not only logged
            ShowMessage("POST出错，错误码：404");
            EXPECT_EQ(inner.joined(), "POST出错，错误码：404");
        }
        ShowMessage("版本不支持");
        EXPECT_EQ(outer.joined(), "Connect Server Fail; 版本不支持");
    }
    ShowMessage("shown");
    EXPECT_EQ(shown.texts(), std::vector<std::string>{"shown"});
}

}  // namespace
