/*
 * Sends one upgrade package file to one device and reports success on standard output and failure
 * on standard error. The file name is checked and the file is opened before any transfer starts.
 * The device's port chooses the protocol: the TCP protocol port uses an announcement followed by
 * the data, any other port uses an HTTP upload. Progress goes to the host, and the host's transfer
 * display is ended on both outcomes.
 */
#include "hosts/cli/UploadCommand.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "command/HttpUpload.h"
#include "command/TcpUpload.h"
#include "hosts/cli/CliMain.h"
#include "hosts/cli/CommandArgs.h"
#include "hosts/cli/FieldEscape.h"

namespace hosts::cli {
namespace {

// The update types the device's announcement knows.
constexpr const char* kUpdateKernel = "0";
// Sent in the announcement, which selects between these two texts only.
constexpr const char* kUpdateApplication = "1";

int uploadOverTcp(const command::TcpEndpoint& endpoint, const std::string& file, bool app,
                  const command::TransferProgress& progress) {
    // The data is sent only after the device accepts the announcement; either step's failure code
    // is printed with its text.
    int result = command::TcpUploadAnnounce(endpoint, file, app ? kUpdateApplication : kUpdateKernel);
    if (result == command::kUploadOk) result = command::TcpUploadData(endpoint, file, progress);
    if (result == command::kUploadOk) return kExitOk;
    std::fprintf(stderr, "devmgr upload: upload failed: %s (%d)\n", command::UploadResultText(result), result);
    return kExitFailed;
}

int uploadOverHttp(const command::DeviceEndpoint& endpoint, const std::string& file, bool app,
                   const command::TransferProgress& progress) {
    // Only the last path component goes to the device.
    std::string name = std::filesystem::path(file).filename().string();
    long status = 0;
    // status receives the HTTP answer; it stays 0 when no answer arrived.
    bool ok = app ? command::UploadFileHttp(endpoint, file, name, progress, &status)
                  : command::UploadImageHttp(endpoint, file, name, progress, &status);
    if (ok) return kExitOk;
    // without a status the transfer broke off, and its message has been shown
    if (status != 0 && status != 200)
        std::fprintf(stderr, "devmgr upload: upload failed: the device answered with HTTP status %ld\n", status);
    else
        std::fprintf(stderr, "devmgr upload: upload failed\n");
    return kExitFailed;
}

}  // namespace

int RunUploadCommand(const std::vector<std::string>& args, const platform::CommonOptions&, CliHost& host) {
    CommandArgs a(args);
    bool app = a.takeFlag("--app");
    bool kernel = a.takeFlag("--kernel");
    if (app == kernel) throw UsageError("give one of --app and --kernel");
    const auto& p = a.positional(3, 3);
    command::DeviceEndpoint endpoint = ParseDevice(p[0], p[1]);
    const std::string& file = p[2];
    // The name goes to the device as it stands (in the HTTP request line): refused as the upgrade refuses it.
    if (const std::string name = std::filesystem::path(file).filename().string(); !command::FitsRequestLine(name))
        throw UsageError("the file name '" + EscapeField(name) + "' holds a blank, a control character or DEL");
    // The HTTP uploads fail silently on a file they cannot read; say why here.
    if (!std::ifstream(file, std::ios::binary)) {
        // Caught here because the HTTP uploads give no reason when they cannot read the file.
        std::fprintf(stderr, "devmgr upload: cannot open '%s'\n", file.c_str());
        return kExitFailed;
    }

    auto progress = [&host, &file](std::uint64_t done, std::uint64_t total) { host.showTransfer(file, done, total); };
    // Only an exact match with kTcpProtocolPort takes the TCP route; every other port goes over
    // HTTP.
    int status = endpoint.port == command::kTcpProtocolPort ? uploadOverTcp(endpoint.tcp, file, app, progress)
                                                            : uploadOverHttp(endpoint, file, app, progress);
    // Ends the progress display whether the upload succeeded or not.
    host.endTransfer();
    if (status == kExitOk) std::printf("uploaded %s\n", file.c_str());
    return status;
}

}  // namespace hosts::cli
