/*
 * Serves one TCP connection of the simulated device. Each frame is a 4-byte little-endian length
 * followed by that many bytes; it is journalled, then passed by its type byte to the command,
 * upload or export handler. Commands and upload packets keep the connection going frame after
 * frame, while an export start ends it once the export is done. Each handler may apply the
 * device's configured faults, which change what is sent, when it is sent, or whether the
 * connection stays open.
 */
#include "devsim/TcpService.h"

#include <tinyxml.h>

#include <algorithm>

#include "command/CommandCodes.h"
#include "command/CommandXml.h"
#include "platform/Text.h"

namespace devsim {
namespace {

using namespace std::chrono_literals;

// The frames as the device knows them; kept apart from the client's code so
// that a mistake cannot hide in both.
constexpr std::uint8_t kCommand = 0;
constexpr std::uint8_t kUpload = 3;
constexpr std::uint8_t kExportStart = 1;
constexpr std::uint8_t kExportData = 2;
constexpr std::uint8_t kExportBusy = 2;
constexpr std::uint8_t kExportCannotStart = 3;
constexpr std::int32_t kUploadAnnounce = 5012;
constexpr std::uint32_t kFrameMax = 64u << 20;
constexpr auto kIdle = 60s;

// Little-endian: the bytes 0x10 0x00 0x00 0x00 read as 16.
std::uint32_t u32(std::string_view b, std::size_t at) {
    auto c = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])); };
    return c(0) | c(1) << 8 | c(2) << 16 | c(3) << 24;
}

void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i));
}

// Element text arrives in GBK and is returned as UTF-8; a missing element or empty text gives an
// empty string.
std::string textOf(const TiXmlElement* e) {
    const char* t = e ? e->GetText() : nullptr;
    return t ? platform::gbkToUtf8(t) : std::string();
}

// Reads the request envelope: the code and the parameters.
bool readEnvelope(std::string_view xml, std::int32_t& code, Params& params) {
    TiXmlDocument doc;
    doc.Parse(command::TinyXmlInput(xml).c_str());
    const TiXmlElement* root = doc.RootElement();
    if (doc.Error() || !root) return false;
    // A missing or non-numeric id reads as 0, and a key given twice keeps its last value.
    code = std::atoi(textOf(root->FirstChildElement("id")).c_str());
    if (const TiXmlElement* ps = root->FirstChildElement("params"))
        for (const TiXmlElement* p = ps->FirstChildElement("param"); p; p = p->NextSiblingElement("param"))
            params[textOf(p->FirstChildElement("key"))] = textOf(p->FirstChildElement("value"));
    return true;
}

// The reply envelope, printed by TinyXML itself.
std::string writeEnvelope(std::int32_t code, const Params& params) {
    TiXmlDocument doc;
    // Texts are converted to GBK to match the declared encoding; id and name both carry the code's
    // number.
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "GB2312", ""));
    auto* root = new TiXmlElement("command");
    doc.LinkEndChild(root);
    auto add = [](TiXmlElement* parent, const char* tag, const std::string& text) {
        auto* e = new TiXmlElement(tag);
        e->LinkEndChild(new TiXmlText(platform::utf8ToGbk(text)));
        parent->LinkEndChild(e);
    };
    add(root, "id", std::to_string(code));
    add(root, "name", std::to_string(code));
    add(root, "type", "View-Vantrel");
    auto* ps = new TiXmlElement("params");
    root->LinkEndChild(ps);
    for (const auto& [k, v] : params) {
        auto* p = new TiXmlElement("param");
        ps->LinkEndChild(p);
        add(p, "key", k);
        add(p, "value", v);
    }
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    printer.SetLineBreak("\n");
    doc.Accept(&printer);
    return printer.CStr();
}

}  // namespace

TcpService::TcpService(DeviceState& state, Journal& journal) : m_state(state), m_journal(journal) {}

bool TcpService::readFrame(Connection& c, std::string& frame) {
    char head[4];
    if (!c.readExact(head, sizeof head, kIdle)) {
        frame.clear();
        return false;
    }
    std::uint32_t length = u32(std::string_view(head, sizeof head), 0);
    // frames of one size in a row (upload packets) reuse the buffer without refilling it
    if (length == 0 || length > kFrameMax) {
        frame.assign(head, sizeof head);
        m_journal.record("tcp", m_state.address(), c.peer(), c.local(), frame);
        return false;
    }
    frame.resize(4 + length);
    std::copy_n(head, sizeof head, frame.data());
    bool whole = c.readExact(frame.data() + 4, length, kIdle);
    if (!whole) frame.resize(4);
    m_journal.record("tcp", m_state.address(), c.peer(), c.local(), frame);
    return whole;
}

void TcpService::serve(Connection& c) {
    std::string frame;
    int packets = 0;
    while (readFrame(c, frame)) {
        // readFrame succeeds only with a length of at least one, so byte 4, the type, is always
        // present.
        std::uint8_t type = static_cast<std::uint8_t>(frame[4]);
        bool goOn = true;
        if (type == kCommand) {
            goOn = command(c, frame);
        } else if (type == kUpload) {
            goOn = uploadPacket(c, frame, packets);
        } else if (frame.size() >= 6 && frame[5] == kExportStart) {
            exportFile(c, type);
            goOn = false;
        }
        if (!goOn) break;
    }
}

bool TcpService::command(Connection& c, std::string_view frame) {
    std::int32_t code = 0;
    Params request;
    // The envelope lies between the type byte and the trailing NUL byte.
    if (frame.size() < 6 || !readEnvelope(frame.substr(5, frame.size() - 6), code, request)) return false;

    std::string xml;
    if (code == kUploadAnnounce) {
        xml = writeEnvelope(code, {{"result", m_state.announceUpload(request)}});
    } else {
        std::string_view named = command::CommandNameOf(code);
        CommandAnswer a = m_state.handle(named.empty() ? std::to_string(code) : std::string(named), request);
        xml = a.kind == CommandAnswer::Raw ? a.raw : writeEnvelope(code, a.kind == CommandAnswer::Answer ? a.params : Params{});
    }

    std::string reply;
    // The length counts the type byte, the XML and the closing NUL.
    putU32(reply, static_cast<std::uint32_t>(xml.size() + 2));
    reply += static_cast<char>(kCommand);
    reply += xml;
    reply += '\0';

    const TcpFault& f = m_state.config().tcpFault;
    // Unless FaultMatches accepts the code and the gate lets this reply through, the reply goes
    // out whole.
    if (!FaultMatches(f.codes, static_cast<int>(code)) || !m_faultGate.take(f.after, f.times)) return c.sendAll(reply);
    if (f.silent) return true;  // keep reading: a resend gets journalled too
    if (f.close) return false;
    if (f.delayMs > 0) c.pause(std::chrono::milliseconds(f.delayMs));
    if (f.length >= 0) {
        std::string wrong;
        putU32(wrong, static_cast<std::uint32_t>(f.length));
        reply.replace(0, 4, wrong);
    }
    // Ceiling division: a 101-byte reply in 4 pieces is sent as 26, 26, 26 and 23 bytes.
    std::size_t piece = (reply.size() + f.pieces - 1) / f.pieces;
    for (std::size_t at = 0; at < reply.size(); at += piece) {
        if (at > 0 && f.pieceDelayMs > 0) c.pause(std::chrono::milliseconds(f.pieceDelayMs));
        if (!c.sendAll(std::string_view(reply).substr(at, piece))) return false;
    }
    return true;
}

bool TcpService::uploadPacket(Connection& c, std::string_view frame, int& packets) {
    // The data length sits at offset 9 and the data at 13, with one byte after it: a 14-byte frame
    // carries no data, and a 24-byte one carries at most 10 bytes.
    if (frame.size() < 14) return false;
    std::uint32_t d = u32(frame, 9);
    if (d > frame.size() - 14) return false;
    m_state.uploadData(frame.substr(13, d));
    const UploadFault& f = m_state.config().uploadFault;
    // The count runs over the whole connection, so the disconnect fault drops the n-th packet
    // after its data is taken but before it is acknowledged.
    if (++packets == f.disconnectAfter) return false;
    if (f.slowMs > 0) c.pause(std::chrono::milliseconds(f.slowMs));
    std::string ack;
    putU32(ack, 2);
    ack += static_cast<char>(kUpload);
    ack += static_cast<char>(f.ackStatus);
    return c.sendAll(ack);
}

void TcpService::exportFile(Connection& c, std::uint8_t kind) {
    const ExportFault& f = m_state.config().exportFault;
    if (f.noStartReply) {
        c.holdUntilClosed();
        return;
    }
    std::string_view file;
    bool mine = m_state.beginExport();
    // The fault's status wins. Otherwise the status is busy when beginExport does not grant the
    // export, cannot-start when no file is available for the kind, and 0 to send.
    std::uint8_t status = f.status ? static_cast<std::uint8_t>(f.status)
                          : !mine ? kExportBusy
                          : !m_state.exportView(kind, file) ? kExportCannotStart : 0;
    std::size_t packet = m_state.config().exportPacket;
    // Packets needed, rounded up: a 2500-byte file in 1024-byte packets takes 3, the last of 452
    // bytes; an empty file takes none.
    std::uint32_t count = static_cast<std::uint32_t>((file.size() + packet - 1) / packet);

    std::string start;
    putU32(start, static_cast<std::uint32_t>(f.startLength));
    start += static_cast<char>(f.kind >= 0 ? f.kind : kind);
    start += static_cast<char>(kExportStart);
    start += static_cast<char>(status);
    putU32(start, f.fileSize >= 0 ? static_cast<std::uint32_t>(f.fileSize) : static_cast<std::uint32_t>(file.size()));
    putU32(start, f.packetCount >= 0 ? static_cast<std::uint32_t>(f.packetCount) : count);
    // The start frame's body is cut or zero-padded to the fault's start length, which is also the
    // value its length field carries.
    start.resize(4 + static_cast<std::size_t>(f.startLength));
    bool ok = c.sendAll(start);

    std::string frame;
    std::string head;
    // the packets in the order sent: 1 to the count, or the fault's numbers
    std::vector<std::uint32_t> numbers = f.numbers;
    if (numbers.empty())
        for (std::uint32_t n = 1; n <= count; ++n) numbers.push_back(n);
    // Without fault numbers each packet goes once; with them the list is sent numbersRepeat times
    // over, and not at all for a negative count.
    std::size_t sends = numbers.size() * static_cast<std::size_t>(f.numbers.empty() ? 1 : std::max(f.numbersRepeat, 0));
    for (std::size_t i = 0; ok && status == 0 && i < sends; ++i) {
        std::uint32_t n = numbers[i % numbers.size()];
        // Both limits count sends from 0, so a value of 2 lets two packets go first.
        if (static_cast<int>(i) == f.disconnectAfter) break;
        if (static_cast<int>(i) == f.silentAfter) {
            c.holdUntilClosed();
            break;
        }
        // Packet n starts (n - 1) packet sizes in, clamped to the file: with 1024-byte packets,
        // packet 3 starts at 2048. Packet 0, or one past the end, carries no data.
        std::size_t from = std::min<std::size_t>((n > 0 ? n - 1 : 0) * packet, file.size());
        std::string_view data = n == 0 ? std::string_view() : file.substr(from, packet);
        head.clear();
        putU32(head, static_cast<std::uint32_t>(10 + data.size()));
        head += static_cast<char>(kind);
        head += static_cast<char>(kExportData);
        putU32(head, n);
        putU32(head, f.dataLength >= 0 ? static_cast<std::uint32_t>(f.dataLength) : static_cast<std::uint32_t>(data.size()));
        // the export is over once its last packet leaves: a client may start the
        // next one as soon as it has that packet, before this thread reads the last
        // acknowledgement
        if (i + 1 == sends && mine) {
            m_state.endExport();
            mine = false;
        }
        ok = c.sendAll(head, data) && readFrame(c, frame);  // the acknowledgement
    }
    // Releases the export when the loop ended early or sent no packet at all, as with a non-zero
    // status or an empty file.
    if (mine) m_state.endExport();
}

}  // namespace devsim
