#pragma once
// What a simulated device does on its command channel: its starting state,
// canned replies, the files it exports and the faults switched on for it.
// Read from the "command" object of a device in the lab file:
//
//   "command": {
//     "port": 0,                        // listen here instead of record.httpPort (0: any)
//     "state": {"net": {...}, "name": "门口", "number": "...", "model": "...",
//               "password": "...", "ntp": {...}, "serialType": "0",
//               "kernelBusy": false, "checkresult": "0", "timestamps": {"0": "1700000000", "1": ["5", "6"]},
//               "attendance": {...},               // see AttendanceTerminal.h
//               "camera": {...}},                  // see Camera.h
//     "attendance_refusals": {...},
//     "replies": {"getSomething": {"result": "10000"}, "5040": "<?xml ...", "getRaw": "?a=1\n&b=2"},
//     "exports": {"2": {"text": "..."}, "4": {"hex": "..."}, "5": {"size": 5000000}},  // or RecordFiles.h
//     "export_packet": 65536,
//     "log": {"text": "..."},           // HTTP log download body; the kind-2 export when absent
//                                       // {"stream": N}: N bytes without a length, then the connection closed
//     "http_fault":   {"status": 404, "silent": false, "close": false, "delay_ms": 0,
//                      "disconnect_after_bytes": -1, "only": ["getnetparam"], "times": -1, "after": 0},
//     "tcp_fault":    {"silent": false, "close": false, "pieces": 1, "piece_delay_ms": 0,
//                      "delay_ms": 0, "length": -1, "codes": [5000], "times": -1, "after": 0},
//     "upload_fault": {"announce_result": "10000", "ack_status": 1, "disconnect_after": -1, "slow_ms": 0},
//     "upgrade": {"versions": {"hardware": "HW10", "kernel": "K22", "application": "5.1.0373"},
//                 "version_check": true, "update_kernel": "10000", "write_polls": 1,
//                 "poll_without_result": false, "package": "/path/HW10_K22_5.1.0374_A"},
//     "export_fault": {"status": 0, "kind": -1, "file_size": -1, "data_length": -1,
//                      "disconnect_after": -1, "silent_after": -1, "no_start_reply": false,
//                      "start_length": 11, "packet_count": -1, "numbers": [1, 2], "numbers_repeat": 1}
//   }
//
// "times" applies a fault to the first N matching requests only (-1: all);
// "after" spares the first N matching requests (a read answered, the write not;
// a camera's first self-check polls answered, the later ones not).
// "slow_ms" pauses before every upload acknowledgement, HTTP piece answer included.
// "upgrade": checkallversion compares the request with "versions" (without
// them the state's "checkresult" answers; "version_check": false answers
// without checkresult); "write_polls": the CheckKernelWriteStatus poll that
// first answers "yes" once a good image arrived (0: never); every received
// package is compared with the file "package", whose kernel and application
// parts ("K22_5.1.0374") become the device's version after a good upgrade.
// A list of time stamps answers one per query of that file type, the last
// one from then on: a terminal whose file changes between two openings.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "devsim/AttendanceTerminal.h"
#include "devsim/Camera.h"
#include "discovery/DeviceRecord.h"

namespace devsim {

using Params = std::map<std::string, std::string>;

struct HttpFault {
    int status = 0;                 // answer with this status instead
    bool silent = false;            // hold the connection, never answer
    bool close = false;             // close without answering
    int delayMs = 0;                // answer this late
    long disconnectAfterBytes = -1; // drop the connection after this many request bytes
    std::vector<std::string> only;  // commands (or upload/log path names) it applies to; empty: all
    int times = -1;
    int after = 0;                  // matching requests answered before the fault starts
};

struct TcpFault {
    bool silent = false;
    bool close = false;
    int pieces = 1;          // the reply in this many writes ...
    int pieceDelayMs = 0;    // ... this far apart
    int delayMs = 0;
    long length = -1;        // this length field instead of the true one
    std::vector<int> codes;  // codes it applies to; empty: all
    int times = -1;
    int after = 0;           // matching requests answered before the fault starts
};

struct UploadFault {
    std::string announceResult = "10000";
    int ackStatus = 1;
    int disconnectAfter = -1;  // packets received before the device drops the connection
    int slowMs = 0;            // pause before acknowledging each packet or piece
};

struct UpgradeConfig {
    struct Versions {
        std::string hardware, kernel, application;
    };
    std::optional<Versions> versions;
    bool versionCheck = true;
    std::string updateKernelResult = "10000";
    int writePolls = 1;
    bool pollWithoutResult = false;
    bool rebootsWithoutPolls = false;  // devices off port 80 are not polled
    std::string package;               // path of the expected package; empty: nothing compared
};

struct ExportFault {
    int status = 0;            // start-reply status (0: go ahead, or 2 while another export runs)
    int kind = -1;             // echo this kind instead
    long fileSize = -1;        // announce this size instead
    long dataLength = -1;      // write this data length into every packet
    int disconnectAfter = -1;  // packets sent before the device drops the connection
    int silentAfter = -1;      // packets sent before the device stops sending
    bool noStartReply = false; // never answers the start request
    int startLength = 11;      // L of the start reply, cut short below 11
    long packetCount = -1;     // announce this packet count instead
    // the packet numbers sent, in order, instead of 1 to the count (each with
    // that packet's bytes, none past the file's end), numbersRepeat times over
    std::vector<std::uint32_t> numbers;
    int numbersRepeat = 1;
};

// A canned reply: parameters, or a raw body (HTTP form text / TCP XML text).
struct CannedReply {
    bool raw = false;
    std::string text;
    Params params;
};

struct CommandConfig {
    int port = 0;
    Params net;
    std::string name, number, model, password;
    Params ntp;
    std::string serialType = "0";
    bool kernelBusy = false;
    std::optional<std::string> checkResult;  // canned checkallversion answer
    std::map<std::string, std::vector<std::string>> timestamps;  // FileType -> TimeStamp per query
    std::map<std::string, CannedReply> replies;     // by command name or code text
    std::map<int, std::string> exports;             // kind -> file bytes
    std::size_t exportPacket = 65536;
    std::optional<std::string> log;
    std::uint64_t logStream = 0;  // a log body of this many bytes, without a length, made as it is sent
    HttpFault httpFault;
    TcpFault tcpFault;
    UploadFault uploadFault;
    ExportFault exportFault;
    UpgradeConfig upgrade;
    // false: uploaded bytes are counted and dropped, as a benchmark's plain
    // receiver drops them; the journal then shows each file's size only
    bool keepFiles = true;
    AttendanceConfig attendance;
    CameraConfig camera;
};

// Throws std::runtime_error on a malformed "command" object.
CommandConfig ParseCommandConfig(const nlohmann::json& command, const discovery::DeviceRecord& record,
                                 const std::string& address);

// The bytes of a generated export file: a fixed pattern anyone can recompute.
std::string PatternBytes(std::size_t size);

}  // namespace devsim
