#include "hosts/cli/SnapshotCommand.h"

#include <algorithm>
#include <cstdio>

#include "hosts/cli/CliMain.h"
#include "hosts/cli/CommandArgs.h"
#include "media/PngWriter.h"
#include "media/StreamAddress.h"
#include "media/StreamClient.h"
#include "media/StreamErrors.h"
#include "media/StreamTiming.h"
#include "platform/ReplacingFile.h"
#include "platform/Socket.h"

namespace hosts::cli {
namespace {

constexpr std::chrono::milliseconds kPoll{50};
// Past the client's own limits, so that its reason is the one told.
constexpr std::chrono::milliseconds kMargin{500};

// The first frame, or the reason there is none: the client tries once (and once more at once
// when packets came), then ends failed with its reason.
std::shared_ptr<const media::Frame> firstFrame(media::StreamClient& client, std::string& reason) {
    const auto limits = media::StreamTiming();
    const auto attempt = std::max(limits.open, limits.picture);
    const auto deadline = std::chrono::steady_clock::now() + 2 * attempt + kMargin;
    client.start(media::StreamRetries::Once);
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto frame = client.waitForFrame(0, kPoll)) return frame;
        const auto status = client.status();
        if (status.state == media::StreamState::Failed) {
            reason = status.error;
            return nullptr;
        }
    }
    reason = "no video within " + media::StreamErrors::duration(limits.open);
    return nullptr;
}

}  // namespace

int RunSnapshotCommand(const std::vector<std::string>& args, const platform::CommonOptions& options, CliHost&) {
    CommandArgs a(args);
    const std::string channelText = a.takeValue("--channel");
    const auto& p = a.positional(2, 2);
    unsigned ignored = 0;
    if (!platform::parseIpv4(p[0], ignored)) throw UsageError("HOST must be an IPv4 address: " + p[0]);
    const int channel = channelText.empty() ? 0 : static_cast<int>(ParseNumber(channelText, 0, 255, "--channel"));
    const std::string url =
        media::StreamAddress::expand(media::StreamAddress::chooseTemplate(options.streamUrl), p[0], channel);

    media::StreamClient client(url, media::StreamTiming());
    std::string reason;
    auto frame = firstFrame(client, reason);
    client.stop();
    std::vector<std::uint8_t> png;
    if (frame) png = media::PngWriter::encode(*frame, reason);
    if (png.empty()) {
        std::fprintf(stderr, "no video from %s: %s\n", media::StreamAddress::masked(url).c_str(), reason.c_str());
        return kExitFailed;
    }
    platform::ReplacingFile out(p[1]);
    if (!out.ok() || !out.write(png.data(), png.size()) || !out.commit()) {
        std::fprintf(stderr, "devmgr snapshot: cannot write %s\n", p[1].c_str());
        return kExitFailed;
    }
    std::printf("saved %s (%dx%d)\n", p[1].c_str(), frame->width, frame->height);
    return kExitOk;
}

}  // namespace hosts::cli
