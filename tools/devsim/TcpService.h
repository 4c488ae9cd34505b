#pragma once
// The device's side of the port-60005 protocol: command frames answered with
// the XML envelope, upload packets acknowledged one by one, exports sent in
// packets that wait for their acknowledgements. Every frame received is
// journalled whole.

#include "devsim/Connection.h"
#include "devsim/DeviceState.h"
#include "devsim/FaultGate.h"
#include "devsim/Journal.h"

namespace devsim {

class TcpService {
public:
    TcpService(DeviceState& state, Journal& journal);

    // Serves the frames of one connection until it closes or goes idle.
    void serve(Connection& connection);

private:
    bool command(Connection& c, std::string_view frame);
    bool uploadPacket(Connection& c, std::string_view frame, int& packets);
    void exportFile(Connection& c, std::uint8_t kind);
    // Reads one frame; false on close, idle, stop or a length beyond any frame.
    bool readFrame(Connection& c, std::string& frame);

    DeviceState& m_state;
    Journal& m_journal;
    FaultGate m_faultGate;
};

}  // namespace devsim
