#include "devsim/CameraStreams.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>
#include <gst/video/video.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "devsim/StreamClip.h"

namespace devsim {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kOpen = "open";
constexpr const char* kClose = "close";
constexpr const char* kClipSource = "clip";
constexpr const char* kClipFeed = "devsim-clip-feed";
constexpr const char* kPayloader = "pay0";
constexpr const char* kEncoder = "enc";
constexpr const char* kJoinLate = "devsim-join-late";
constexpr const char* kClipCaps = "video/x-h264,stream-format=byte-stream,alignment=au";
// a sender this far behind its clock starts the clock again instead of bursting
constexpr auto kResyncBehind = std::chrono::seconds(1);
// Sessions of clients gone without TEARDOWN (UDP) are swept this often.
constexpr unsigned kSessionSweepSeconds = 2;
// Each connection on a thread of its own, so that sixteen clients opening at
// once have their pipelines made side by side rather than one after another.
constexpr int kConnectionThreads = 64;
constexpr int kBacklog = 64;

std::string peerOf(GstRTSPClient* client) {
    GstRTSPConnection* conn = gst_rtsp_client_get_connection(client);
    if (!conn) return {};
    std::string text = gst_rtsp_connection_get_ip(conn);
    if (GSocket* s = gst_rtsp_connection_get_read_socket(conn)) {
        if (GSocketAddress* a = g_socket_get_remote_address(s, nullptr)) {
            if (G_IS_INET_SOCKET_ADDRESS(a))
                text += ":" + std::to_string(g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(a)));
            g_object_unref(a);
        }
    }
    return text;
}

// One channel's clip, sent from the appsrc's own streaming thread: each
// need-data waits for the frame's time and pushes it, so the clip goes out at
// its frame rate whatever the client reads.
struct ClipFeed {
    const StreamClip* clip;
    Journal* journal;
    std::string device, path, local;
    bool journalFrames;
    std::chrono::nanoseconds interval;
    std::size_t next = 0;
    Clock::time_point start{};
    GstClockTime firstPts = 0;
    // Until PLAY only the first frame goes out (it gives the stream its caps);
    // each PLAY starts the clip again there, so that a new client's first picture is
    // a key frame (a client already watching the channel sees it start again).
    std::mutex mutex;
    std::condition_variable wake;
    bool played = false;
    bool pacing = false;   // the streaming thread waits in need-data for a frame's time
    bool restart = false;  // tells it to go back to the first frame
};

GstClockTime runningTime(GstAppSrc* src) {
    GstClockTime running = 0;
    if (GstClock* clock = gst_element_get_clock(GST_ELEMENT(src))) {
        running = gst_clock_get_time(clock) - gst_element_get_base_time(GST_ELEMENT(src));
        gst_object_unref(clock);
    }
    return running;
}

// Sends frame `next` now; feed->mutex held. resync: this frame's time is the
// pipeline's running time now, the rest follow at exact steps.
void sendClipFrame(GstAppSrc* src, ClipFeed* feed, bool resync) {
    auto sent = feed->interval * static_cast<long>(feed->next);
    if (resync) feed->firstPts = runningTime(src) - static_cast<GstClockTime>(sent.count());
    GstBuffer* frame = feed->clip->frame(feed->next);
    GST_BUFFER_PTS(frame) = GST_BUFFER_DTS(frame) = feed->firstPts + static_cast<GstClockTime>(sent.count());
    GST_BUFFER_DURATION(frame) = static_cast<GstClockTime>(feed->interval.count());
    if (feed->journalFrames)
        feed->journal->record("rtsp_frame", feed->device, feed->path, feed->local,
                              std::to_string(feed->next % feed->clip->size()));
    ++feed->next;
    gst_app_src_push_buffer(src, frame);
}

void feedClipFrame(GstAppSrc* src, guint, gpointer data) {
    auto* feed = static_cast<ClipFeed*>(data);
    std::unique_lock lock(feed->mutex);
    // appsrc waits (interruptibly) for the frame PLAY sends
    if (!feed->played && feed->next > 0) return;
    feed->pacing = true;
    std::chrono::nanoseconds sent;
    bool resync;
    do {
        if (feed->restart) feed->next = 0;
        feed->restart = false;
        auto now = Clock::now();
        sent = feed->interval * static_cast<long>(feed->next);  // signed: "behind" may be negative
        resync = feed->next == 0 || now - (feed->start + sent) > kResyncBehind;
        if (resync) feed->start = now - sent;
    } while (feed->wake.wait_until(lock, feed->start + sent, [feed] { return feed->restart; }));
    feed->pacing = false;
    sendClipFrame(src, feed, resync);
}

void playClip(GstAppSrc* src, ClipFeed* feed) {
    std::lock_guard lock(feed->mutex);
    feed->played = true;
    if (feed->pacing) {
        feed->restart = true;
        feed->wake.notify_all();
        return;
    }
    feed->next = 0;
    feed->start = Clock::now();
    sendClipFrame(src, feed, true);
}

GstRTSPFilterResult dropClient(GstRTSPServer*, GstRTSPClient*, gpointer) { return GST_RTSP_FILTER_REMOVE; }

}  // namespace

struct CameraStreams::Connection {
    CameraStreams* camera;
    std::string peer;
};

CameraStreams::CameraStreams(const SimDevice& device, const StreamClip* clip, const StreamClip* subClip, Journal& journal,
                             GMainContext* context)
    : m_address(device.address),
      m_config(*device.stream),
      m_channels(device.record.videoChannels),
      m_clip(clip),
      m_subClip(subClip),
      m_journal(journal),
      m_context(context),
      m_port(m_config.port) {
    m_endpoint = m_address + ":" + std::to_string(m_port);
    if (m_config.fault.refuse) return;
    if (m_config.fault.silent) {
        m_held = std::make_unique<HeldPort>(m_address, m_port, journal, context);
        m_endpoint = m_held->endpoint();
        return;
    }
    m_server = gst_rtsp_server_new();
    gst_rtsp_server_set_address(m_server, m_address.c_str());
    gst_rtsp_server_set_service(m_server, std::to_string(m_port).c_str());
    // its default of 5 drops the connections of a window opening 16 channels at
    // once, and their clients try again only a second later
    gst_rtsp_server_set_backlog(m_server, kBacklog);
    for (int ch = 0; ch < m_channels; ++ch) addChannel(ch);
    g_signal_connect(m_server, "client-connected", G_CALLBACK(onClientConnected), this);
    GstRTSPThreadPool* threads = gst_rtsp_server_get_thread_pool(m_server);
    gst_rtsp_thread_pool_set_max_threads(threads, kConnectionThreads);
    g_object_unref(threads);
    listen();
    m_endpoint = m_address + ":" + std::to_string(m_port);
    // the port is known now, and with it the address each channel's media is kept under
    for (auto& channel : m_mounted)
        if (channel->clip) prepareClipMedia(*channel);
    GSource* sweep = g_timeout_source_new_seconds(kSessionSweepSeconds);
    g_source_set_callback(sweep, G_SOURCE_FUNC(+[](gpointer pool) -> gboolean {
                              gst_rtsp_session_pool_cleanup(GST_RTSP_SESSION_POOL(pool));
                              return G_SOURCE_CONTINUE;
                          }),
                          gst_rtsp_server_get_session_pool(m_server), g_object_unref);
    g_source_attach(sweep, m_context);
    m_timers.push_back(sweep);
}

CameraStreams::~CameraStreams() {
    for (auto& channel : m_mounted) {
        if (!channel->media) continue;
        gst_rtsp_media_unprepare(channel->media);
        g_object_unref(channel->media);
    }
    for (GSource* t : m_timers) {
        g_source_destroy(t);
        g_source_unref(t);
    }
    if (m_listening) {
        g_source_destroy(m_listening);
        g_source_unref(m_listening);
    }
    if (m_server) g_object_unref(m_server);
}

std::string CameraStreams::endpoint() const { return m_endpoint; }

std::string CameraStreams::pictureLaunch(int channel, int width, int height) const {
    Rgb c = ChannelColour(channel);
    unsigned argb = 0xff000000u | (unsigned(c.r) << 16) | (unsigned(c.g) << 8) | c.b;
    // about one bit for every 3000 pixels shown: enough for flat colour and a ball
    int kbps = std::max(200, width * height * m_config.fps / 3000);
    char launch[1024];
    std::snprintf(launch, sizeof launch,
                  "( videotestsrc is-live=true pattern=ball background-color=0x%08x foreground-color=0xffffffff ! "
                  "video/x-raw,format=I420,width=%d,height=%d,framerate=%d/1 ! "
                  "textoverlay text=\"%d\" font-desc=\"Sans Bold %d\" auto-resize=false halignment=center "
                  "valignment=center ! "
                  "x264enc name=%s tune=zerolatency speed-preset=ultrafast threads=1 key-int-max=%d bitrate=%d ! "
                  // AVC caps carry the parameter sets, so the description needs no key frame
                  "video/x-h264,stream-format=avc,alignment=au ! "
                  "rtph264pay name=pay0 pt=96 )",
                  argb, width, height, m_config.fps, channel, height / 3, kEncoder,
                  m_config.fps * std::max(1, m_config.keyFrameSeconds), kbps);
    return launch;
}

void CameraStreams::addChannel(int channel) {
    const std::string path = "/ch" + std::to_string(channel);
    mount(channel, path, m_clip, m_config.width, m_config.height);
    if (!m_clip || m_subClip) mount(channel, path + "/sub", m_subClip, m_config.subWidth, m_config.subHeight);
}

void CameraStreams::mount(int channel, std::string path, const StreamClip* clip, int width, int height) {
    auto& mounted = m_mounted.emplace_back(new Channel{this, std::move(path), clip, width, height});
    GstRTSPMediaFactory* factory = gst_rtsp_media_factory_new();
    mounted->factory = factory;
    if (clip) {
        char launch[256];
        std::snprintf(launch, sizeof launch, "( appsrc name=%s ! rtph264pay name=pay0 pt=96 config-interval=-1 )",
                      kClipSource);
        gst_rtsp_media_factory_set_launch(factory, launch);
        // Like a camera's encoder, one pipeline a channel, made and prepared
        // when the camera starts: a client's DESCRIBE finds it ready instead of
        // building its own, so sixteen clients at once cost the server little more than one.
        gst_rtsp_media_factory_set_shared(factory, TRUE);
        // a client gone without TEARDOWN must not stop the channel for the others
        gst_rtsp_media_factory_set_stop_on_disconnect(factory, FALSE);
        g_signal_connect(factory, "media-configure", G_CALLBACK(onMediaConfigure), mounted.get());
    } else {
        gst_rtsp_media_factory_set_launch(factory, pictureLaunch(channel, width, height).c_str());
        gst_rtsp_media_factory_set_shared(factory, FALSE);
        if (m_config.keyFrameSeconds > 0) g_signal_connect(factory, "media-configure", G_CALLBACK(onJoinLate), this);
    }
    if (m_config.udpOnly) gst_rtsp_media_factory_set_protocols(factory, GST_RTSP_LOWER_TRANS_UDP);
    GstRTSPMountPoints* mounts = gst_rtsp_server_get_mount_points(m_server);
    gst_rtsp_mount_points_add_factory(mounts, mounted->path.c_str(), factory);
    g_object_unref(mounts);
}

void CameraStreams::prepareClipMedia(Channel& channel) {
    // the factory keeps a shared media under the port and path a client asks for
    std::string url = "rtsp://" + m_endpoint + channel.path;
    GstRTSPUrl* parsed = nullptr;
    if (gst_rtsp_url_parse(url.c_str(), &parsed) != GST_RTSP_OK) throw std::runtime_error("bad stream address " + url);
    channel.media = gst_rtsp_media_factory_construct(channel.factory, parsed);
    gst_rtsp_url_free(parsed);
    if (!channel.media) throw std::runtime_error("cannot make the media of " + url);
    GstRTSPThreadPool* threads = gst_rtsp_server_get_thread_pool(m_server);
    GstRTSPThread* thread = gst_rtsp_thread_pool_get_thread(threads, GST_RTSP_THREAD_TYPE_MEDIA, nullptr);
    g_object_unref(threads);
    // this prepare's count keeps the media prepared when its last client leaves
    if (!thread || !gst_rtsp_media_prepare(channel.media, thread)) {
        g_object_unref(channel.media);
        channel.media = nullptr;
        throw std::runtime_error("cannot prepare the media of " + url);
    }
}

void CameraStreams::listen() {
    GError* error = nullptr;
    m_listening = gst_rtsp_server_create_source(m_server, nullptr, &error);
    if (!m_listening) {
        std::string why = error ? error->message : "unknown error";
        g_clear_error(&error);
        throw std::runtime_error("cannot listen on " + m_address + ":" + std::to_string(m_port) + ": " + why);
    }
    g_source_attach(m_listening, m_context);
    // port 0 resolved once, so that coming back after a stop uses the same port
    m_port = gst_rtsp_server_get_bound_port(m_server);
    gst_rtsp_server_set_service(m_server, std::to_string(m_port).c_str());
}

void CameraStreams::stop() {
    if (!m_server || !m_listening) return;
    g_source_destroy(m_listening);
    g_source_unref(m_listening);
    m_listening = nullptr;
    gst_rtsp_server_client_filter(m_server, dropClient, nullptr);
}

void CameraStreams::resume() {
    if (!m_server || m_listening) return;
    try {
        listen();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "devsim: %s\n", e.what());
    }
}

void CameraStreams::after(int ms, void (CameraStreams::*what)()) {
    struct Call {
        CameraStreams* camera;
        void (CameraStreams::*what)();
    };
    GSource* t = g_timeout_source_new(static_cast<guint>(ms));
    g_source_set_callback(t, G_SOURCE_FUNC(+[](gpointer p) -> gboolean {
                              auto* call = static_cast<Call*>(p);
                              (call->camera->*call->what)();
                              return G_SOURCE_REMOVE;
                          }),
                          new Call{this, what}, [](gpointer p) { delete static_cast<Call*>(p); });
    g_source_attach(t, m_context);
    std::lock_guard lock(m_timersMutex);
    m_timers.push_back(t);
}

void CameraStreams::onClientConnected(GstRTSPServer*, GstRTSPClient* client, CameraStreams* self) {
    // A client that reads slowly for a moment (a decoder starting up) would
    // otherwise lose packets of its TCP stream and see broken pictures.
    g_object_set(client, "drop-backlog", FALSE, nullptr);
    ++self->m_connections;
    auto* c = new Connection{self, peerOf(client)};
    self->m_journal.record("rtsp", self->m_address, c->peer, self->endpoint(), kOpen);
    for (const char* request : {"pre-options-request", "pre-describe-request", "pre-setup-request", "pre-play-request",
                                "pre-pause-request", "pre-teardown-request"})
        g_signal_connect(client, request, G_CALLBACK(onRequest), c);
    g_signal_connect(client, "play-request", G_CALLBACK(onPlaying), self);
    g_signal_connect_data(client, "closed", G_CALLBACK(onClosed), c,
                          [](gpointer p, GClosure*) { delete static_cast<Connection*>(p); }, GConnectFlags(0));
}

int CameraStreams::onRequest(GstRTSPClient*, GstRTSPContext* ctx, Connection* c) {
    CameraStreams* self = c->camera;
    const char* method = ctx->request ? gst_rtsp_method_as_text(ctx->method) : "?";
    std::string path = ctx->uri && ctx->uri->abspath ? ctx->uri->abspath : "";
    self->m_journal.record("rtsp", self->m_address, c->peer, self->endpoint(), std::string(method) + " " + path);
    if (ctx->method == GST_RTSP_PLAY && !self->m_played.exchange(true)) {
        const StreamFault& f = self->m_config.fault;
        if (f.stopAfterMs >= 0) self->after(f.stopAfterMs, &CameraStreams::stop);
        if (f.stopAfterMs >= 0 && f.downMs >= 0) self->after(f.stopAfterMs + f.downMs, &CameraStreams::resume);
    }
    return GST_RTSP_STS_OK;
}

void CameraStreams::onPlaying(GstRTSPClient*, GstRTSPContext* ctx, CameraStreams* self) {
    // The picture a client sees first must be a key frame, and the one the
    // pipeline made while the session was set up went to no one.
    GstRTSPMedia* media = ctx->sessmedia ? gst_rtsp_session_media_get_media(ctx->sessmedia) : ctx->media;
    if (!media) return;
    GstElement* bin = gst_rtsp_media_get_element(media);
    if (GstElement* src = gst_bin_get_by_name_recurse_up(GST_BIN(bin), kClipSource)) {
        if (auto* feed = static_cast<ClipFeed*>(g_object_get_data(G_OBJECT(src), kClipFeed)))
            playClip(GST_APP_SRC(src), feed);
        gst_object_unref(src);
    } else if (self->m_config.keyFrameSeconds > 0) {
        // its first key frame comes when the camera's cycle brings it (onJoinLate)
    } else if (GstElement* pay = gst_bin_get_by_name_recurse_up(GST_BIN(bin), kPayloader)) {
        gst_element_send_event(pay, gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, TRUE, 0));
        gst_object_unref(pay);
    }
    gst_object_unref(bin);
}

void CameraStreams::onClosed(GstRTSPClient*, Connection* c) {
    c->camera->m_journal.record("rtsp", c->camera->m_address, c->peer, c->camera->endpoint(), kClose);
    --c->camera->m_connections;  // the last this connection's thread touches of the camera
}

// Like a camera whose encoder ran long before the client came, its last key frame just before
// the client's DESCRIBE: the key frames this client's pipeline makes in its first
// key_frame_seconds (the encoder's first, and more as the pipeline starts) are never sent, so
// the client gets packets it cannot decode until the key frame asked for then.
struct CameraStreams::JoinLate {
    std::atomic<bool> released{false};
};

void CameraStreams::onJoinLate(GstRTSPMediaFactory*, GstRTSPMedia* media, CameraStreams* self) {
    GstElement* bin = gst_rtsp_media_get_element(media);
    GstElement* encoder = gst_bin_get_by_name_recurse_up(GST_BIN(bin), kEncoder);
    if (!encoder) {
        gst_object_unref(bin);
        return;
    }
    auto joined = std::make_shared<JoinLate>();
    g_object_set_data_full(G_OBJECT(encoder), kJoinLate, new std::shared_ptr<JoinLate>(joined),
                           [](gpointer p) { delete static_cast<std::shared_ptr<JoinLate>*>(p); });
    GstPad* out = gst_element_get_static_pad(encoder, "src");
    gst_pad_add_probe(
        out, GST_PAD_PROBE_TYPE_BUFFER,
        +[](GstPad*, GstPadProbeInfo* info, gpointer data) -> GstPadProbeReturn {
            if ((*static_cast<std::shared_ptr<JoinLate>*>(data))->released) return GST_PAD_PROBE_REMOVE;
            const bool key = !GST_BUFFER_FLAG_IS_SET(GST_PAD_PROBE_INFO_BUFFER(info), GST_BUFFER_FLAG_DELTA_UNIT);
            return key ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
        },
        new std::shared_ptr<JoinLate>(joined), [](gpointer p) { delete static_cast<std::shared_ptr<JoinLate>*>(p); });
    gst_object_unref(out);
    gst_object_unref(encoder);
    self->releaseKeyFrameLater(bin);
    gst_object_unref(bin);
}

// key_frame_seconds from now: the next key frame is let through and asked for at once.
void CameraStreams::releaseKeyFrameLater(GstElement* bin) {
    GstElement* encoder = gst_bin_get_by_name_recurse_up(GST_BIN(bin), kEncoder);
    GstElement* pay = gst_bin_get_by_name_recurse_up(GST_BIN(bin), kPayloader);
    auto* joined = encoder ? static_cast<std::shared_ptr<JoinLate>*>(g_object_get_data(G_OBJECT(encoder), kJoinLate))
                           : nullptr;
    if (encoder) gst_object_unref(encoder);
    if (!joined || !pay) {
        if (pay) gst_object_unref(pay);
        return;
    }
    struct Release {
        GstElement* pay;
        std::shared_ptr<JoinLate> joined;
    };
    GSource* t = g_timeout_source_new(static_cast<guint>(m_config.keyFrameSeconds * 1000));
    g_source_set_callback(t, G_SOURCE_FUNC(+[](gpointer p) -> gboolean {
                              auto* release = static_cast<Release*>(p);
                              release->joined->released = true;
                              gst_element_send_event(release->pay, gst_video_event_new_upstream_force_key_unit(
                                                                       GST_CLOCK_TIME_NONE, TRUE, 0));
                              return G_SOURCE_REMOVE;
                          }),
                          new Release{pay, *joined}, [](gpointer p) {
                              auto* release = static_cast<Release*>(p);
                              gst_object_unref(release->pay);
                              delete release;
                          });
    g_source_attach(t, m_context);
    std::lock_guard lock(m_timersMutex);
    m_timers.push_back(t);
}

bool CameraStreams::idle() const { return m_connections == 0; }

void CameraStreams::onMediaConfigure(GstRTSPMediaFactory*, GstRTSPMedia* media, Channel* channel) {
    CameraStreams* self = channel->camera;
    GstElement* bin = gst_rtsp_media_get_element(media);
    GstElement* src = gst_bin_get_by_name_recurse_up(GST_BIN(bin), kClipSource);
    gst_object_unref(bin);
    if (!src) return;
    GstCaps* caps = gst_caps_from_string(kClipCaps);
    g_object_set(src, "caps", caps, "is-live", TRUE, "format", GST_FORMAT_TIME, nullptr);
    gst_caps_unref(caps);
    auto* feed = new ClipFeed{channel->clip,  &self->m_journal, self->m_address, channel->path, self->endpoint(),
                              self->m_config.journalFrames,
                              std::chrono::nanoseconds(std::chrono::seconds(1)) / self->m_config.fps};
    g_object_set_data(G_OBJECT(src), kClipFeed, feed);
    GstAppSrcCallbacks callbacks{};
    callbacks.need_data = feedClipFrame;
    gst_app_src_set_callbacks(GST_APP_SRC(src), &callbacks, feed, [](gpointer p) { delete static_cast<ClipFeed*>(p); });
    gst_object_unref(src);
}

}  // namespace devsim
