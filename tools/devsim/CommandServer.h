#pragma once
// The command channels of every device of a lab that has one: each listens on
// its own address and port and answers HTTP and the TCP protocol alike,
// telling them apart by the first bytes of a connection.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "devsim/DeviceState.h"
#include "devsim/HttpService.h"
#include "devsim/Journal.h"
#include "devsim/Lab.h"
#include "devsim/TcpService.h"
#include "platform/Socket.h"

namespace devsim {

class CommandServer {
public:
    // Binds every device's listener; throws std::runtime_error when one fails.
    CommandServer(const Lab& lab, Journal& journal);

    // "ADDR:PORT" of each device with a command channel, in lab order, port 0 resolved.
    std::vector<std::string> endpoints() const;

    // The device's record with the name, number and model it has now.
    discovery::DeviceRecord currentRecord(const SimDevice& device) const;

    // Accepts and serves until stop; returns once every connection has ended.
    void run(const std::atomic<bool>& stop);

private:
    struct Device {
        std::unique_ptr<DeviceState> state;
        std::unique_ptr<HttpService> http;
        std::unique_ptr<TcpService> tcp;
        platform::Socket listener;
        std::string bound;
        const SimDevice* lab;  // the lab's entry for the device
    };
    void serve(Device& device, int fd, const std::atomic<bool>& stop);

    Journal& m_journal;
    std::vector<Device> m_devices;
};

}  // namespace devsim
