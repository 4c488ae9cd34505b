/*
 * Starts the stream servers of a lab's cameras on a private GLib main context run by one thread.
 * Clips are read once per path and shared between cameras. SIGUSR1 and SIGUSR2 are watched as
 * sources on the same context, so stopping and resuming every camera happens on the loop's thread.
 * The destructor quits the loop and waits for the thread to drop connections and drain; only then
 * does it destroy the cameras and release the loop and context.
 */
#include "devsim/StreamServer.h"

#include <glib-unix.h>
#include <gst/gst.h>

#include <chrono>
#include <csignal>

namespace devsim {
namespace {

// The longest the thread keeps iterating after the loop ends, waiting for every camera to report
// idle.
constexpr auto kClosingWait = std::chrono::seconds(2);

struct SignalSwitch {
    StreamServer* server;
    void (CameraStreams::*what)();
};

}  // namespace

StreamServer::StreamServer(const Lab& lab, Journal& journal) {
    bool any = false;
    for (const SimDevice& d : lab.devices) any = any || d.stream.has_value();
    if (!any) return;  // labs without cameras never load GStreamer
    gst_init(nullptr, nullptr);
    m_context = g_main_context_new();
    for (const SimDevice& d : lab.devices) {
        if (!d.stream) continue;
        auto clipOf = [this](const std::string& path) -> const StreamClip* {
            if (path.empty()) return nullptr;
            // The map owns each clip, so a path named by several cameras, or as both main and sub
            // clip, is read only once; a clip that cannot be read throws out of this constructor.
            auto& loaded = m_clips[path];
            if (!loaded) loaded = std::make_unique<StreamClip>(path);
            return loaded.get();
        };
        m_cameras.push_back(
            std::make_unique<CameraStreams>(d, clipOf(d.stream->clip), clipOf(d.stream->subClip), journal, m_context));
    }
    struct Switch {
        int signal;
        void (CameraStreams::*what)();
    };
    for (Switch s : {Switch{SIGUSR1, &CameraStreams::stop}, Switch{SIGUSR2, &CameraStreams::resume}}) {
        GSource* source = g_unix_signal_source_new(s.signal);
        // The unary plus turns the captureless lambda into the plain function pointer GLib takes;
        // the SignalSwitch it receives is freed by the destroy callback when the source goes away.
        g_source_set_callback(source, G_SOURCE_FUNC(+[](gpointer p) -> gboolean {
                                  auto* c = static_cast<SignalSwitch*>(p);
                                  c->server->onEveryCamera(c->what);
                                  return G_SOURCE_CONTINUE;
                              }),
                              new SignalSwitch{this, s.what}, [](gpointer p) { delete static_cast<SignalSwitch*>(p); });
        g_source_attach(source, m_context);
        // The context it is attached to keeps the source alive.
        g_source_unref(source);
    }
    m_loop = g_main_loop_new(m_context, FALSE);
    m_thread = std::thread([this] {
        // Making the context the thread's default means code run here that uses the thread-default
        // context attaches to this one.
        g_main_context_push_thread_default(m_context);
        g_main_loop_run(m_loop);
        // connections dropped before the servers go, so every client sees its end
        onEveryCamera(&CameraStreams::stop);
        // their threads call back into the cameras until they have closed
        auto idle = [this] {
            for (const auto& c : m_cameras)
                if (!c->idle()) return false;
            return true;
        };
        for (auto until = std::chrono::steady_clock::now() + kClosingWait;
             !idle() && std::chrono::steady_clock::now() < until;) {
            if (!g_main_context_iteration(m_context, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        g_main_context_pop_thread_default(m_context);
    });
}

StreamServer::~StreamServer() {
    if (!m_loop) return;
    g_main_loop_quit(m_loop);
    m_thread.join();
    m_cameras.clear();
    g_main_loop_unref(m_loop);
    g_main_context_unref(m_context);
}

std::vector<std::string> StreamServer::endpoints() const {
    std::vector<std::string> out;
    for (const auto& c : m_cameras) out.push_back(c->endpoint());
    return out;
}

void StreamServer::onEveryCamera(void (CameraStreams::*what)()) {
    for (auto& c : m_cameras) (c.get()->*what)();
}

}  // namespace devsim
