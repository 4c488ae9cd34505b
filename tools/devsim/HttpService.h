#pragma once
// The device's web interface: "/goform/" commands with their form bodies and
// access key, the package and image uploads and the log download. cpp-httplib
// parses and routes; the connection is fed through a tap so that the journal
// gets the raw bytes of every request.
#include <httplib.h>

#include <cstdint>

#include "devsim/Connection.h"
#include "devsim/DeviceState.h"
#include "devsim/FaultGate.h"
#include "devsim/Journal.h"

namespace devsim {

class HttpService : private httplib::Server {
public:
    HttpService(DeviceState& state, Journal& journal);

    // Serves the requests of one connection until it closes or goes idle.
    void serve(Connection& connection);

private:
    // Applies the HTTP fault to a request for name; true when it took the answer over.
    bool applyFault(const std::string& name, httplib::Response& res);
    void command(const httplib::Request& req, httplib::Response& res, bool post);
    void streamLog(std::uint64_t total);
    void slowUpload();

    DeviceState& m_state;
    Journal& m_journal;
    FaultGate m_faultGate;
};

}  // namespace devsim
