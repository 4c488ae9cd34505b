/*
 * Takes the first decoded picture of a camera stream and saves it as PNG, for one host or for
 * every listed target. snapshot expands the stream URL, opens a client and waits with firstFrame.
 * It then stops the client, encodes the frame and writes it through ReplacingFile. Each failure
 * becomes an error naming the masked URL or the path. With --targets each host gets its own
 * DIR/HOST-chN.png, and only the single-host form prints the size it saved.
 */
#include "hosts/cli/SnapshotCommand.h"

#include <algorithm>
#include <algorithm>
#include <cstdio>

#include "hosts/cli/CliMain.h"
#include "hosts/cli/CommandArgs.h"
#include "hosts/cli/FleetRun.h"
#include "media/Decoder.h"
#include "media/StreamAddress.h"
#include "media/StreamErrors.h"
#include "media/StreamTiming.h"
#include "platform/ReplacingFile.h"
#include "platform/Socket.h"

namespace hosts::cli {
namespace {

// Each wait for a frame lasts at most this long before the stream state is checked again.
constexpr std::chrono::milliseconds kPoll{50};
// Past the client's own limits, so that its reason is the one told.
constexpr std::chrono::milliseconds kMargin{500};

// The first frame, or the reason there is none: the client tries once (and once more at once
// when packets came), then ends failed with its reason.
std::shared_ptr<const media::Frame> firstFrame(media::VideoStream& client, std::string& reason) {
    const auto limits = media::StreamTiming();
    const auto attempt = std::max(limits.open, limits.picture);
    // The deadline covers two attempts at the longer of the open and picture limits, plus the
    // margin. With open at 5 s and picture at 3 s, for example, it is 2 × 5 s + 0.5 s = 10.5 s.
    const auto deadline = std::chrono::steady_clock::now() + 2 * attempt + kMargin;
    client.start(media::StreamRetries::Once);
    while (std::chrono::steady_clock::now() < deadline) {
        // Returns as soon as a frame is there. Between waits the state is checked, so a failed
        // client ends the wait early.
        if (auto frame = client.waitForFrame(0, kPoll)) return frame;
        const auto status = client.status();
        if (status.state == media::StreamState::Failed) {
            reason = status.error;
            return nullptr;
        }
    }
    // Reached only when the deadline passes while the client has neither failed nor delivered a
    // frame.
    reason = "no video within " + media::StreamErrors::duration(limits.open);
    return nullptr;
}

// The channel's first picture into path; the reply names the file and its size.
FleetRun::Outcome snapshot(const platform::CommonOptions& options, const std::string& host, int channel,
                           const std::string& path) {
    const std::string url =
        media::StreamAddress::expand(media::StreamAddress::chooseTemplate(options.streamUrl), host, channel);

    auto client = media::Decoder::openStream(url, media::StreamTiming());
    std::string reason;
    auto frame = firstFrame(*client, reason);
    // The client is stopped whether or not a frame came, before encoding. The shared pointer keeps
    // the frame alive.
    client->stop();
    std::vector<std::uint8_t> png;
    // reason is handed on so that an encoding failure can fill it. An empty png covers both the
    // missing frame and the failed encoding.
    if (frame) png = media::Decoder::encodePng(*frame, reason);
    FleetRun::Outcome outcome;
    if (png.empty()) {
        outcome.error = "no video from " + media::StreamAddress::masked(url) + ": " + reason;
        return outcome;
    }
    platform::ReplacingFile out(path);
    // Each step runs only if the one before it succeeded, and out.reason() explains whichever step
    // failed.
    if (!out.ok() || !out.write(png.data(), png.size()) || !out.commit()) {
        outcome.error = "cannot write " + path + ": " + out.reason();
        return outcome;
    }
    outcome.ok = true;
    outcome.reply = {{"file", path}, {"width", frame->width}, {"height", frame->height}};
    return outcome;
}

}  // namespace

int RunSnapshotCommand(const std::vector<std::string>& args, const platform::CommonOptions& options, CliHost&) {
    CommandArgs a(args);
    const std::string channelText = a.takeValue("--channel");
    auto fleet = FleetRun::take(a, true);
    const auto& p = a.positional(fleet ? 1 : 2, fleet ? 1 : 2);
    // Without --channel the channel is 0, and a given channel must lie within 0..255.
    const int channel = channelText.empty() ? 0 : static_cast<int>(ParseNumber(channelText, 0, 255, "--channel"));
    if (fleet) {
        // DIR/IP-chN.png for every camera
        const std::string dir = p[0];
        return fleet->run("snapshot", [&](const FleetTarget& t) {
            return snapshot(options, t.host, channel, dir + "/" + t.host + "-ch" + std::to_string(channel) + ".png");
        });
    }
    // The IPv4 check applies only to the single-host form.
    if (!platform::isDottedIpv4(p[0])) throw UsageError("HOST must be an IPv4 address: " + p[0]);
    FleetRun::Outcome outcome = snapshot(options, p[0], channel, p[1]);
    if (!outcome.ok) {
        std::fprintf(stderr, "%s\n", outcome.error.c_str());
        return kExitFailed;
    }
    // Width and height are read back from the reply that snapshot filled from the frame.
    std::printf("saved %s (%dx%d)\n", p[1].c_str(), outcome.reply["width"].get<int>(), outcome.reply["height"].get<int>());
    return kExitOk;
}

}  // namespace hosts::cli
