/*
 * Parses the command-line options shared by every host into CommonOptions. It pulls them out of
 * the argument list wherever they appear and leaves the other arguments in order. Values are
 * checked by small parsers for ports, rates and scales, or by isDottedIpv4, parseEndpoint and
 * ScanRanges::add. ResolveScanRanges reads the settings file only when no --scan was seen, so it
 * must run after TakeCommonOptions. searchAddresses falls back to the host's own interfaces when
 * none were given.
 */
#include "platform/DiscoverySettings.h"

#include <charconv>
#include <cmath>

#include "platform/LocalAddresses.h"

namespace platform {
namespace {

// Accepts whole decimal text from 0 to 65535, where 0 means any port as the help text says.
// "70000" fails on range, "80x" on its trailing text, and "" or "-1" because from_chars reads no
// digits.
bool parsePort(const std::string& text, unsigned short& out) {
    unsigned v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || ptr != text.data() + text.size() || text.empty() || v > 65535) return false;
    out = static_cast<unsigned short>(v);
    return true;
}

constexpr unsigned kMaxScanRate = 1000000;

// Unlike a port, a rate of 0 is refused, and so is anything above kMaxScanRate. "2000" gives 2000,
// while "0", "-5" or "" fail.
bool parseRate(const std::string& text, unsigned& out) {
    unsigned v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || ptr != text.data() + text.size() || v == 0 || v > kMaxScanRate) return false;
    out = v;
    return true;
}

// std::stod throws on text with no number or out of double range, and the catch turns that into
// false. "1.5" passes, "1.5x" fails on its unused tail, and "0", "-1", "inf" or "nan" fail the
// finite-and-positive test.
bool parseScale(const std::string& text, double& out) {
    try {
        std::size_t used = 0;
        double v = std::stod(text, &used);
        if (used != text.size() || !std::isfinite(v) || v <= 0) return false;
        out = v;
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

std::vector<std::string> DiscoverySettings::searchAddresses() const {
    // Given addresses are used as they are; with none, the interfaces are queried anew on each
    // call.
    return localAddresses.empty() ? LocalIpv4Addresses() : localAddresses;
}

bool TakeCommonOptions(std::vector<std::string>& args, CommonOptions& options, std::string& error) {
    std::vector<std::string> rest;
    DiscoverySettings& d = options.discovery;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--state-log") {  // the default now; older menu entries and scripts still give it
            // Options are handled left to right, so this also undoes an earlier --log-file, while
            // a later one still sets the path.
            options.logPath.clear();
            continue;
        }
        // Any name not in this list, unknown options included, passes through to rest for the host
        // to judge.
        auto takesValue = name == "--local" || name == "--broadcast" || name == "--multicast" || name == "--hds" ||
                          name == "--scan-local-port" || name == "--hds-local-port" || name == "--timing-scale" ||
                          name == "--timeout-scale" || name == "--program-dir" || name == "--log-file" ||
                          name == "--stream-url" || name == "--sub-stream-url" || name == "--scan" || name == "--scan-rate";
        if (!takesValue) {
            rest.push_back(name);
            continue;
        }
        // A value option given as the last argument is an error rather than being dropped.
        if (i + 1 >= args.size()) {
            error = name + " needs a value";
            return false;
        }
        // The value is consumed here, so it is never read as an option name itself.
        const std::string& value = args[++i];
        bool ok = true;
        if (name == "--local") {
            ok = isDottedIpv4(value);
            if (ok) d.localAddresses.push_back(value);
        } else if (name == "--broadcast") {
            ok = parseEndpoint(value, d.broadcast);
        } else if (name == "--multicast") {
            ok = parseEndpoint(value, d.multicast);
        } else if (name == "--hds") {
            ok = parseEndpoint(value, d.hds);
        } else if (name == "--scan-local-port") {
            ok = parsePort(value, d.scanLocalPort);
        } else if (name == "--hds-local-port") {
            ok = parsePort(value, d.hdsLocalPort);
        } else if (name == "--timing-scale") {
            ok = parseScale(value, options.timingScale);
        } else if (name == "--timeout-scale") {
            // timeoutScale is optional, so it is parsed into a plain double and set only on
            // success, staying empty otherwise.
            double scale = 0;
            ok = parseScale(value, scale);
            if (ok) options.timeoutScale = scale;
        } else if (name == "--program-dir") {
            options.programDir = value;
        } else if (name == "--log-file") {
            options.logPath = value;
        } else if (name == "--scan") {
            // scanGiven is set even if this range then fails, and repeated --scan options add to
            // the same ScanRanges. add writes its own message, so this returns at once instead of
            // using the generic one below.
            d.scanGiven = true;
            if (!d.scan.add(value, error)) return false;
        } else if (name == "--scan-rate") {
            ok = parseRate(value, d.scanRate);
        } else if (name == "--stream-url" || name == "--sub-stream-url") {
            // The value is stored before the check, but an empty one still fails the whole call.
            ok = !value.empty();
            (name == "--stream-url" ? options.streamUrl : options.subStreamUrl) = value;
        }
        if (!ok) {
            error = "bad value for " + name + ": " + value;
            return false;
        }
    }
    // args is replaced only on success. After a failure, args is unchanged, but options may
    // already hold the values taken before it.
    args = std::move(rest);
    return true;
}

bool ResolveScanRanges(DiscoverySettings& settings, const std::string& settingsPath, std::string& error) {
    // Ranges from the command line replace the file's entirely; the file is not opened at all.
    if (settings.scanGiven) return true;
    return ScanRanges::Load(settingsPath, settings.scan, error);
}

const char* CommonOptionsHelp() {
    // The bracketed defaults repeat the member initialisers of DiscoverySettings, so the two must
    // change together.
    return "  --local ADDR            search from this local IPv4 address (repeatable) [every local address]\n"
           "  --broadcast ADDR:PORT   broadcast destination of \"pc scan\" [255.255.255.255:60003]\n"
           "  --multicast ADDR:PORT   multicast destination of \"pc scan\" [239.255.255.250:60003]\n"
           "  --hds ADDR:PORT         destination of the HDS search [239.255.255.250:8002]\n"
           "  --scan-local-port N     local port of the broadcast search, 0 = any [60002]\n"
           "  --hds-local-port N      local port of the HDS search, 0 = any [8004]\n"
           "  --scan RANGE            also ask every address of RANGE by unicast (A.B.C.D/N with N >= 16, A.B.C.D-E.F.G.H\n"
           "                          or A.B.C.D; repeatable; at most 65536 addresses), on the ports of --broadcast\n"
           "                          and --hds [scan= in [discovery] of ~/.config/devmgr/devmgr.ini]\n"
           "  --scan-rate N           datagrams a second of the sweep [2000]\n"
           "  --timing-scale F        multiply every wait by F [1.0]\n"
           "  --timeout-scale F       multiply the time-outs for a device's answer by F instead [the timing scale]\n"
           "  --program-dir DIR       program folder (Timer.ini, per-device folders) [the executable's folder, if writable\n"
           "                          and not under /usr, else $XDG_DATA_HOME/devmgr]\n"
           "  --log-file PATH         log file [$XDG_STATE_HOME/devmgr/Log.txt, else ~/.local/state/devmgr/Log.txt]\n"
           "  --state-log             log to that default file (for older scripts)\n"
           "  --stream-url TEMPLATE   a camera's stream address; {ip}, {channel} (0-based), {channel1} (1-based)\n"
           "                          [stream_url in [video] of ~/.config/devmgr/devmgr.ini, else rtsp://{ip}:554/ch{channel}]\n"
           "  --sub-stream-url TEMPLATE\n"
           "                          the same for the camera's smaller sub-stream, which the video window's grid plays\n"
           "                          (a channel shown alone plays the main stream)\n"
           "                          [sub_stream_url in [video] of ~/.config/devmgr/devmgr.ini, else none: the main stream]\n";
}

}  // namespace platform
