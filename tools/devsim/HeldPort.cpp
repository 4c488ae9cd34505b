/*
 * Accepts TCP connections on one address and port through GIO sources in the given main context,
 * and holds each one without answering, journalling when it opens and when it closes. The
 * constructor binds and attaches an accept source. onAccept adds a Held entry with its own read
 * source. onData discards what arrives and drops the entry once a receive returns zero or fails,
 * and the destructor drops every entry still held before closing the listener.
 */
#include "devsim/HeldPort.h"

#include <gio/gio.h>

#include <stdexcept>

namespace devsim {
namespace {

// Returns empty for a null or non-IP address; the text GLib allocates is freed after it is copied.
std::string addressText(GSocketAddress* a) {
    if (!a || !G_IS_INET_SOCKET_ADDRESS(a)) return {};
    auto* inet = G_INET_SOCKET_ADDRESS(a);
    gchar* ip = g_inet_address_to_string(g_inet_socket_address_get_address(inet));
    std::string text = std::string(ip) + ":" + std::to_string(g_inet_socket_address_get_port(inet));
    g_free(ip);
    return text;
}

// Empty when the peer's address cannot be read.
std::string peerOf(GSocket* s) {
    GSocketAddress* a = g_socket_get_remote_address(s, nullptr);
    std::string text = addressText(a);
    if (a) g_object_unref(a);
    return text;
}

}  // namespace

HeldPort::HeldPort(const std::string& address, int port, Journal& journal, GMainContext* context)
    : m_address(address), m_journal(journal), m_context(context) {
    GError* error = nullptr;
    std::string where = address + ":" + std::to_string(port);
    m_listener = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, &error);
    GInetAddress* ip = g_inet_address_new_from_string(address.c_str());
    // An address GLib cannot parse leaves sa null, so ok is false and the constructor throws with
    // "bad address".
    GSocketAddress* sa = ip ? g_inet_socket_address_new(ip, static_cast<guint16>(port)) : nullptr;
    // TRUE allows address reuse on bind; a port of 0 is resolved through the local address read
    // below.
    bool ok = m_listener && sa && g_socket_bind(m_listener, sa, TRUE, &error) && g_socket_listen(m_listener, &error);
    if (ip) g_object_unref(ip);
    if (sa) g_object_unref(sa);
    if (!ok) {
        std::string why = error ? error->message : "bad address";
        g_clear_error(&error);
        if (m_listener) g_object_unref(m_listener);
        throw std::runtime_error("cannot listen on " + where + ": " + why);
    }
    GSocketAddress* bound = g_socket_get_local_address(m_listener, nullptr);
    m_local = addressText(bound);
    if (bound) g_object_unref(bound);
    // The accept source carries this as its data, so the port must stay at this address while the
    // source is attached; the destructor destroys the source first.
    m_accepting = g_socket_create_source(m_listener, G_IO_IN, nullptr);
    g_source_set_callback(m_accepting, G_SOURCE_FUNC(+[](GSocket* s, GIOCondition c, gpointer self) -> gboolean {
                              return onAccept(s, c, self);
                          }),
                          this, nullptr);
    g_source_attach(m_accepting, m_context);
}

HeldPort::~HeldPort() {
    while (!m_held.empty()) drop(m_held.front());
    g_source_destroy(m_accepting);
    g_source_unref(m_accepting);
    g_socket_close(m_listener, nullptr);
    g_object_unref(m_listener);
}

int HeldPort::onAccept(GSocket* listener, unsigned, void* self) {
    auto* port = static_cast<HeldPort*>(self);
    GSocket* s = g_socket_accept(listener, nullptr, nullptr);
    if (!s) return G_SOURCE_CONTINUE;
    // The read source's data is the address of this Held entry, so an entry must stay at a fixed
    // address in m_held until it is dropped.
    Held& held = port->m_held.emplace_back(Held{port, s, nullptr, peerOf(s)});
    port->m_journal.record("rtsp", port->m_address, held.peer, port->m_local, "open");
    held.source = g_socket_create_source(s, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), nullptr);
    g_source_set_callback(held.source, G_SOURCE_FUNC(+[](GSocket* sock, GIOCondition c, gpointer h) -> gboolean {
                              return onData(sock, c, h);
                          }),
                          &held, nullptr);
    g_source_attach(held.source, port->m_context);
    return G_SOURCE_CONTINUE;
}

int HeldPort::onData(GSocket* socket, unsigned, void* h) {
    auto* held = static_cast<Held*>(h);
    char sink[4096];
    // Data is read and thrown away; a zero or failed receive means the peer closed or the socket
    // failed.
    gssize n = g_socket_receive(socket, sink, sizeof sink, nullptr, nullptr);
    if (n > 0) return G_SOURCE_CONTINUE;
    held->owner->drop(*held);  // the source goes with it
    return G_SOURCE_REMOVE;
}

// Journals the close, destroys the entry's source, closes and releases its socket, and finally
// removes the entry, after which held no longer refers to anything.
void HeldPort::drop(Held& held) {
    m_journal.record("rtsp", m_address, held.peer, m_local, "close");
    g_source_destroy(held.source);
    g_source_unref(held.source);
    g_socket_close(held.socket, nullptr);
    g_object_unref(held.socket);
    m_held.remove_if([&](const Held& h) { return &h == &held; });
}

}  // namespace devsim
