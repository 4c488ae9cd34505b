/*
 * Loads a whole H.264 clip into memory by running a GStreamer pipeline once to its end and keeping
 * a reference to every access-unit buffer it yields. Frames are then handed out by index, looping
 * over the clip. The constructor either fills the frame list or throws, so a constructed clip
 * always holds at least one frame.
 */
#include "devsim/StreamClip.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <stdexcept>

namespace devsim {
namespace {

// Frames as the stream server's payloader takes them: Annex B, one access unit a buffer.
constexpr const char* kReader =
    "filesrc name=file ! parsebin ! h264parse ! video/x-h264,stream-format=byte-stream,alignment=au ! "
    "appsink name=out sync=false";
constexpr GstClockTime kReadWait = 10 * GST_SECOND;

std::string busError(GstElement* pipeline) {
    GstBus* bus = gst_element_get_bus(pipeline);
    // Takes an error already posted on the bus without waiting; when there is none, the generic
    // text stands.
    GstMessage* m = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
    std::string text = "no H.264 frames";
    if (m) {
        GError* e = nullptr;
        gst_message_parse_error(m, &e, nullptr);
        if (e) text = e->message;
        g_clear_error(&e);
        gst_message_unref(m);
    }
    gst_object_unref(bus);
    return text;
}

}  // namespace

StreamClip::StreamClip(const std::string& path) {
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(kReader, &error);
    if (!pipeline) {
        std::string text = error ? error->message : "cannot build the reader";
        g_clear_error(&error);
        throw std::runtime_error("clip " + path + ": " + text);
    }
    g_clear_error(&error);
    GstElement* file = gst_bin_get_by_name(GST_BIN(pipeline), "file");
    GstElement* out = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    g_object_set(file, "location", path.c_str(), nullptr);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // Pulling stops at the end of the stream, on an error, or when no sample arrives within ten
    // seconds.
    while (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(out), kReadWait)) {
        if (GstBuffer* b = gst_sample_get_buffer(sample)) m_frames.push_back(gst_buffer_ref(b));
        gst_sample_unref(sample);
    }
    std::string why = m_frames.empty() ? busError(pipeline) : std::string();
    // The pipeline is stopped before the references to it and to its two elements are dropped.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(file);
    gst_object_unref(out);
    gst_object_unref(pipeline);
    if (m_frames.empty()) throw std::runtime_error("clip " + path + ": " + why);
}

StreamClip::~StreamClip() {
    for (GstBuffer* b : m_frames) gst_buffer_unref(b);
}

// Indices wrap around the clip: with five frames, frame 7 is frame 2.
GstBuffer* StreamClip::frame(std::size_t i) const {
    // a copy of the buffer's metadata only: the sender stamps its own times
    return gst_buffer_copy(m_frames[i % m_frames.size()]);
}

}  // namespace devsim
