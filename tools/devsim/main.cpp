// devsim: simulates the devices of a lab file on real sockets.
//
//   devsim --lab FILE [--journal FILE] [--host ADDR] [--lifetime SECONDS] [--loopback]
//
// --loopback hears both searches on 127.0.0.1 (ports chosen by the system)
// instead of the lab file's endpoints and groups: the lab without namespaces.
// Once every socket is bound it prints one JSON line on standard output:
//   {"ready":true,"scan":["127.0.0.1:40001"],"hds":["127.0.0.1:40002"],"devices":2,
//    "command":["127.0.0.21:60005"],"rtsp":["127.0.0.13:554"]}
// ("command": where each device with a command channel listens, "rtsp": where
// each camera serves its streams, both in lab order)
// and serves until SIGTERM, SIGINT, or the end of its lifetime (default 600 s).
#include <csignal>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "devsim/CommandServer.h"
#include "devsim/Journal.h"
#include "devsim/Lab.h"
#include "devsim/StreamServer.h"
#include "devsim/UdpResponder.h"

namespace {

std::atomic<bool> g_stop{false};

void onSignal(int) { g_stop = true; }

int usage() {
    std::fprintf(stderr, "usage: devsim --lab FILE [--journal FILE] [--host ADDR] [--lifetime SECONDS] [--loopback]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string labPath, journalPath, host;
    int lifetime = 600;
    bool loopback = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--loopback") {
            loopback = true;
            continue;
        }
        if (i + 1 >= argc) return usage();
        if (a == "--lab") labPath = argv[++i];
        else if (a == "--journal") journalPath = argv[++i];
        else if (a == "--host") host = argv[++i];
        else if (a == "--lifetime") lifetime = std::atoi(argv[++i]);
        else return usage();
    }
    if (labPath.empty() || lifetime <= 0) return usage();

    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        devsim::Lab lab = devsim::LoadLab(labPath);
        if (!host.empty()) devsim::KeepHost(lab, host);
        if (loopback) devsim::ListenOnLoopback(lab);
        devsim::Journal journal(journalPath);
        devsim::UdpResponder udp(lab, journal);
        devsim::CommandServer commands(lab, journal);
        devsim::StreamServer streams(lab, journal);
        udp.setRecordSource([&commands](const devsim::SimDevice& d) { return commands.currentRecord(d); });

        nlohmann::json ready = {{"ready", true}, {"scan", udp.scanEndpoints()}, {"hds", udp.hdsEndpoints()},
                                {"devices", lab.devices.size()}, {"command", commands.endpoints()}, {"rtsp", streams.endpoints()}};
        std::printf("%s\n", ready.dump().c_str());
        std::fflush(stdout);

        std::thread lifetimeGuard([lifetime] {
            for (int i = 0; i < lifetime * 10 && !g_stop.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            g_stop = true;
        });
        std::thread commandThread([&commands] { commands.run(g_stop); });
        udp.run(g_stop);
        commandThread.join();
        lifetimeGuard.join();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "devsim: %s\n", e.what());
        return 1;
    }
    return 0;
}
