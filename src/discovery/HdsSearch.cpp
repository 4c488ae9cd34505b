/*
 * Runs the text-based HDS search and parses its replies into HdsFields for the DeviceTable.
 * SetUpHdsSockets opens one socket per searched address and joins the HDS group when the
 * destination is multicast. RunHdsSearch then sends each socket one request carrying a fresh CSeq
 * and the object's client id. It collects replies until none arrives within hdsReplyWait.
 * AddressSweep reuses these sockets.
 */
#include "discovery/HdsSearch.h"

#include <cerrno>
#include <random>

#include "discovery/BroadcastSearch.h"
#include "discovery/SocketProblem.h"
#include "platform/Text.h"
#include "platform/Timing.h"

namespace discovery {
namespace {

constexpr const char* kLogSource = "discovery\\HdsSearch";
constexpr const char* kDefaultInterface = "0.0.0.0";

std::string valueOf(std::string_view reply, std::string_view key, std::size_t kept) {
    auto at = reply.find(key);
    if (at == std::string_view::npos) return {};
    auto end = reply.find(hds::kLineEnd, at);
    if (end == std::string_view::npos) return {};
    auto start = at + key.size();
    // "MAC=\r\n" has its line end before the value starts
    if (end < start) return {};
    return std::string(reply.substr(start, end - start).substr(0, kept));
}

bool isMulticast(const std::string& address) {
    unsigned a;
    if (!platform::parseIpv4(address, a)) return false;
    unsigned first = a & 0xFF;  // network order: first octet in the low byte
    return first >= 224 && first <= 239;
}

// The socket, or nothing with the step that failed in `failed` and its errno in `error`.
std::optional<platform::UdpSocket> makeSocket(const std::string& address, const platform::DiscoverySettings& s,
                                              const char*& failed, int& error) {
    platform::UdpSocket socket;
    // The steps run in order and stop at the first failure, whose name lands in failed. The group
    // is joined only for a multicast destination, on the default interface.
    failed = !socket.valid()                                  ? "open"
             : !socket.setReuseAddress(true)                  ? "allow address reuse"
             : !socket.setMulticastTtl(hds::kMulticastTtl)    ? "set the multicast TTL"
             : !socket.setMulticastLoop(false)                ? "turn multicast loop off"
             : !socket.bind(address, s.hdsLocalPort)          ? "bind"
             : isMulticast(s.hds.address) && !socket.joinGroup(s.hds.address, kDefaultInterface) ? "join the HDS group"
                                                              : nullptr;
    // errno is read straight after the chain, so on failure it is the error of the step named in
    // failed.
    error = errno;
    if (failed) return std::nullopt;
    return socket;
}

}  // namespace

HdsFields ParseHdsReply(std::string_view reply) {
    HdsFields f;
    // The MAC is read at full length, and the cut to kFieldKept comes after the colons are
    // removed. "00:1a:2b" therefore becomes "001A2B" before any cut.
    std::string mac = valueOf(reply, hds::kMacKey, std::string_view::npos);
    std::erase(mac, ':');
    f.mac = platform::toUpperAscii(mac).substr(0, hds::kFieldKept);
    f.ipAddress = valueOf(reply, hds::kIpKey, hds::kFieldKept);
    f.subnetMask = valueOf(reply, hds::kMaskKey, hds::kFieldKept);
    f.gateway = valueOf(reply, hds::kGatewayKey, hds::kFieldKept);
    f.version = valueOf(reply, hds::kVersionKey, hds::kVersionKept);
    return f;
}

// The client id is drawn once per object, from kClientIdLength characters in the kClientIdFirst to
// kClientIdLast range. Every request from this object carries it.
HdsSearch::HdsSearch() {
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<int> letter(hds::kClientIdFirst, hds::kClientIdLast);
    for (std::size_t i = 0; i < hds::kClientIdLength; ++i) m_clientId += static_cast<char>(letter(random));
}

void HdsSearch::SetUpHdsSockets(const platform::DiscoverySettings& settings) {
    m_slots.clear();
    m_problems.clear();
    for (const std::string& address : SearchSlotAddresses(settings.searchAddresses(), kLogSource)) {
        const char* failed = nullptr;
        int error = 0;
        // A failed address still gets an empty slot and one problem line.
        m_slots.push_back(makeSocket(address, settings, failed, error));
        if (failed) m_problems.push_back(SocketProblem(kLogSource, address, settings.hdsLocalPort, failed, error));
    }
    m_destination = settings.hds;
}

std::string HdsSearch::BuildHdsRequest() {
    std::string request(hds::kRequestLine);
    request += hds::kCSeq;
    // Each call uses the counter and then advances it, so every request from this object has its
    // own CSeq.
    request += std::to_string(m_counter++);
    request += hds::kClientId;
    request += m_clientId;
    request += hds::kRequestTail;
    return request;
}

void HdsSearch::RunHdsSearch(DeviceTable& table) {
    for (auto& slot : m_slots) {
        if (!slot) continue;
        std::string request = BuildHdsRequest();
        slot->sendTo(m_destination, request.data(), request.size());
        // Every reply starts a fresh wait. The socket is done after one hdsReplyWait with nothing
        // arriving, or after a receive error.
        while (slot->waitReadable(platform::timing().hdsReplyWait) == platform::WaitResult::Ready) {
            // One byte larger than the largest receive and zero-filled, so the string_view below
            // always finds a terminating zero.
            char buffer[hds::kMaxReceive + 1] = {};
            long n = slot->receive(buffer, hds::kMaxReceive);
            if (n < 0) break;
            // the reply text ends at its first zero byte
            table.AddHdsDevice(ParseHdsReply(std::string_view(buffer)));
        }
    }
}

std::size_t HdsSearch::socketCount() const {
    std::size_t n = 0;
    for (const auto& slot : m_slots) n += slot.has_value();
    return n;
}

std::vector<platform::UdpSocket*> HdsSearch::sockets() { return SocketsOf(m_slots); }

}  // namespace discovery
