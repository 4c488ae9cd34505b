#pragma once
// The stream servers of every camera of a lab that serves streams (CameraStreams),
// run by one GLib main loop on a thread of its own. SIGUSR1 stops every one of
// them (connections dropped, nothing listens), SIGUSR2 brings them back on the
// same ports: a test's switch for a camera that goes away and comes back.
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devsim/CameraStreams.h"
#include "devsim/Journal.h"
#include "devsim/Lab.h"
#include "devsim/StreamClip.h"

typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;

namespace devsim {

class StreamServer {
public:
    // Reads the clips and listens for every camera; throws std::runtime_error
    // when a clip cannot be read or a port cannot be bound.
    StreamServer(const Lab& lab, Journal& journal);
    ~StreamServer();
    StreamServer(const StreamServer&) = delete;
    StreamServer& operator=(const StreamServer&) = delete;

    // "ADDR:PORT" of each device that serves streams, in lab order, port 0 resolved.
    std::vector<std::string> endpoints() const;

    // On the loop's thread.
    void onEveryCamera(void (CameraStreams::*what)());

private:
    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    std::map<std::string, std::unique_ptr<StreamClip>> m_clips;  // by path
    std::vector<std::unique_ptr<CameraStreams>> m_cameras;
    std::thread m_thread;
};

}  // namespace devsim
