#pragma once
// Answers the two searches for every device of the lab: "pc scan" with the
// device's record, the HDS request with its text reply, each with the faults
// switched on for the device. A listener bound to one address stands for a
// broadcast domain: every device answers what it hears. A listener bound to
// 0.0.0.0 hears as the devices' own hosts do: a datagram to a device's address
// is answered by that device alone, one to a broadcast or group address by
// every device, one to any other address by none.
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "devsim/Journal.h"
#include "devsim/Lab.h"
#include "platform/UdpSocket.h"

namespace devsim {

class UdpResponder {
public:
    // Binds every listening endpoint of the lab; throws std::runtime_error when one fails.
    UdpResponder(const Lab& lab, Journal& journal);

    // The endpoints actually bound ("ADDR:PORT"), port 0 resolved.
    std::vector<std::string> scanEndpoints() const;
    std::vector<std::string> hdsEndpoints() const;

    // Where a device's current record comes from, when its settings can change
    // (set before run); without one the lab's record is answered.
    using RecordSource = std::function<discovery::DeviceRecord(const SimDevice&)>;
    void setRecordSource(RecordSource source) { m_recordSource = std::move(source); }

    // Serves until stop becomes true.
    void run(const std::atomic<bool>& stop);

private:
    struct Listener {
        platform::UdpSocket socket;
        platform::Endpoint bound;
        bool hds;
    };

    // to: the datagram's own destination address (a device's, a group's, a broadcast).
    void onDatagram(Listener& listener, const platform::Endpoint& from, const std::string& to, std::string_view bytes);
    // The devices a datagram to that address reaches through the listener.
    std::vector<const SimDevice*> reachedBy(const Listener& listener, const std::string& to) const;

    struct Pending {
        std::size_t listener;
        platform::Endpoint to;
        std::string from;  // the device's address, the reply's source; "" for the system's choice
        std::string bytes;
    };

    const Lab& m_lab;
    Journal& m_journal;
    std::vector<Listener> m_listeners;
    RecordSource m_recordSource;
    std::map<std::string, std::vector<const SimDevice*>> m_byAddress;
    // Replies waiting for their time; only the serving thread touches them.
    std::multimap<std::chrono::steady_clock::time_point, Pending> m_pending;
};

}  // namespace devsim
