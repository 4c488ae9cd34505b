#pragma once
// One camera's RTSP server on the camera's own address: rtsp://ADDR:PORT/ch0
// ... /ch(N-1) for the record's N video channels, each an H.264 picture of
// the channel's colour with its number drawn large and a ball moving (or the
// lab's pre-encoded clip), and beside each its sub-stream /chN/sub, the same
// picture smaller (or the lab's smaller clip); any other path is answered 404. Every connection
// is journalled as proto "rtsp", from the peer to the server's address, bytes
// "open" / "close", and each request between as "METHOD /path".
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devsim/HeldPort.h"
#include "devsim/Journal.h"
#include "devsim/SimDevice.h"
#include "devsim/StreamConfig.h"

typedef struct _GMainContext GMainContext;
typedef struct _GSource GSource;
typedef struct _GstRTSPServer GstRTSPServer;
typedef struct _GstRTSPClient GstRTSPClient;
typedef struct _GstRTSPContext GstRTSPContext;
typedef struct _GstRTSPMediaFactory GstRTSPMediaFactory;
typedef struct _GstRTSPMedia GstRTSPMedia;
typedef struct _GstElement GstElement;

namespace devsim {

class StreamClip;

class CameraStreams {
public:
    // Listens at once (unless the fault refuses); throws std::runtime_error
    // when it cannot. clip: what every channel sends, nullptr for the drawn picture;
    // subClip: what the sub-streams send beside a clip, nullptr for no sub-streams then.
    CameraStreams(const SimDevice& device, const StreamClip* clip, const StreamClip* subClip, Journal& journal,
                  GMainContext* context);
    ~CameraStreams();
    CameraStreams(const CameraStreams&) = delete;
    CameraStreams& operator=(const CameraStreams&) = delete;

    // "ADDR:PORT" with the port bound.
    std::string endpoint() const;

    // Connections are served on threads of their own; the callbacks below
    // touch only the journal, the endpoint (fixed once bound) and what is locked.

    // On the context's thread only: stop drops every connection and closes
    // the port (connection refused) until resume listens on it again.
    void stop();
    void resume();
    // No connection left whose thread may still call back into the camera.
    bool idle() const;

private:
    struct Channel {
        CameraStreams* camera;
        std::string path;
        const StreamClip* clip;  // nullptr: the drawn picture
        int width, height;       // the drawn picture's
        GstRTSPMediaFactory* factory = nullptr;  // owned by the mount points
        GstRTSPMedia* media = nullptr;           // a clip channel's, prepared while the camera lives
    };
    struct Connection;
    struct JoinLate;

    void listen();
    void addChannel(int channel);
    void mount(int channel, std::string path, const StreamClip* clip, int width, int height);
    void prepareClipMedia(Channel& channel);
    std::string pictureLaunch(int channel, int width, int height) const;
    void after(int ms, void (CameraStreams::*what)());

    static void onClientConnected(GstRTSPServer*, GstRTSPClient* client, CameraStreams* self);
    static int onRequest(GstRTSPClient*, GstRTSPContext* ctx, Connection* c);
    static void onPlaying(GstRTSPClient*, GstRTSPContext* ctx, CameraStreams* self);
    static void onClosed(GstRTSPClient*, Connection* c);
    static void onMediaConfigure(GstRTSPMediaFactory*, GstRTSPMedia* media, Channel* channel);
    static void onJoinLate(GstRTSPMediaFactory*, GstRTSPMedia* media, CameraStreams* self);
    void releaseKeyFrameLater(GstElement* bin);

    std::string m_address;
    StreamConfig m_config;
    int m_channels;
    const StreamClip* m_clip;
    const StreamClip* m_subClip;
    Journal& m_journal;
    GMainContext* m_context;
    int m_port = 0;
    std::string m_endpoint;
    GstRTSPServer* m_server = nullptr;
    GSource* m_listening = nullptr;
    std::unique_ptr<HeldPort> m_held;
    std::vector<std::unique_ptr<Channel>> m_mounted;
    std::mutex m_timersMutex;
    std::vector<GSource*> m_timers;
    std::atomic<bool> m_played{false};
    std::atomic<int> m_connections{0};
};

}  // namespace devsim
