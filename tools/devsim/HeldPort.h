#pragma once
// The stream server that never answers: it accepts every connection, reads
// and drops what arrives and sends nothing, until the peer goes. Connections
// are journalled as a real server's are ("rtsp", "open" / "close").
#include <list>
#include <string>

#include "devsim/Journal.h"

typedef struct _GMainContext GMainContext;
typedef struct _GSocket GSocket;
typedef struct _GSource GSource;

namespace devsim {

class HeldPort {
public:
    // Listens on address:port (0: any); throws std::runtime_error when it cannot.
    HeldPort(const std::string& address, int port, Journal& journal, GMainContext* context);
    ~HeldPort();
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;

    std::string endpoint() const { return m_local; }

private:
    struct Held {
        HeldPort* owner;
        GSocket* socket;
        GSource* source;
        std::string peer;
    };
    static int onAccept(GSocket* listener, unsigned condition, void* self);
    static int onData(GSocket* socket, unsigned condition, void* held);
    void drop(Held& held);

    std::string m_address;
    std::string m_local;
    Journal& m_journal;
    GMainContext* m_context;
    GSocket* m_listener = nullptr;
    GSource* m_accepting = nullptr;
    std::list<Held> m_held;
};

}  // namespace devsim
