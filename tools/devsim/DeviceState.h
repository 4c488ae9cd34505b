#pragma once
// The state one simulated device keeps across connections, so that a set
// changes what the next read returns, and the commands that read and write it.
// Safe from the threads of every connection at once.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "devsim/AttendanceTerminal.h"
#include "devsim/Camera.h"
#include "devsim/CommandConfig.h"
#include "devsim/Journal.h"
#include "devsim/UpgradeSide.h"

namespace devsim {

struct CommandAnswer {
    enum Kind { Answer, Raw, Unknown } kind = Unknown;
    Params params;    // Answer
    std::string raw;  // Raw: the body or XML to send as it is
};

class DeviceState {
public:
    DeviceState(const std::string& address, const CommandConfig& config, Journal& journal);

    const CommandConfig& config() const { return m_config; }
    const std::string& address() const { return m_address; }

    // A command by its HTTP name, or by its code's decimal text when it has no name.
    CommandAnswer handle(const std::string& name, const Params& request);

    // Announced TCP upload (code 5012); returns the result to answer.
    std::string announceUpload(const Params& request);
    // Packets of the announced upload as they arrive on a data connection.
    void uploadData(std::string_view data);

    // HTTP uploads.
    void storeFile(const std::string& source, const std::string& name, std::string bytes);
    // One image piece (tag + data) of length bytes; a piece shorter than a full one ends
    // the image. body holds the whole piece, or only its start where the device keeps no
    // files.
    void imagePiece(const std::string& name, std::string_view body, std::size_t length);

    // The file of an export kind; false when the device has none.
    bool exportFile(int kind, std::string& bytes) const;
    // The same without a copy: an export of many megabytes is sent straight
    // from the configuration, which never changes.
    bool exportView(int kind, std::string_view& bytes) const;
    std::string logBody() const;

    // Only one export at a time: false while another client is exporting.
    bool beginExport();
    void endExport();

    int restarts() const;

    // What the device now calls itself: a search after a change shows it.
    struct Identity {
        std::string name, number, model;  // the name in UTF-8
        std::string version;              // empty: the record's own
    };
    Identity identity() const;

private:
    bool passwordMatches(const std::string& given) const;
    // A camera command and its parameters, ahead of its answer (canned or not).
    void journalCameraCommand(const std::string& name, const Params& request);
    // Every setting as JSON, journalled after each command (callers hold m_mutex).
    std::string stateJson() const;

    const std::string m_address;
    const CommandConfig m_config;
    Journal& m_journal;
    UpgradeSide m_upgrade;

    mutable std::mutex m_mutex;
    Params m_net;
    std::string m_name, m_number, m_model;
    // as the device keeps it: typed text, or a digest when one was sent
    std::string m_password;
    Params m_ntp;
    std::string m_serialType;
    bool m_kernelBusy;
    Params m_rebootParams;
    std::chrono::seconds m_clockOffset{0};
    int m_restarts = 0;
    std::map<std::string, std::string> m_files;
    // the announced TCP upload in progress
    std::size_t m_uploadSize = 0;
    std::string m_uploadType;
    std::string m_upload;
    std::size_t m_uploadReceived = 0;
    // image pieces so far, of the upload with this tag
    std::string m_imageTag;
    std::string m_image;
    std::size_t m_imageReceived = 0;
    std::atomic<bool> m_exporting{false};
    std::map<std::string, std::size_t> m_stampQueries;  // FileType -> queries so far
    AttendanceTerminal m_attendance;
    Camera m_camera;
};

}  // namespace devsim
