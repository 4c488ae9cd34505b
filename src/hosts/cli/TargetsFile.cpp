/*
 * Turns a list of fleet targets, given as text or read from a file or standard input, into
 * FleetTarget entries. parse picks JSON when the first non-blank character is '[' and reads line
 * by line otherwise. Every entry, from a row, an object or a line, passes through checked, which
 * records a problem string instead of throwing, so one bad entry never stops the rest. Entries are
 * then de-duplicated by host and port text, while entries with a problem are all kept. read loads
 * at most kMaxBytes and hands the text to parse.
 */
#include "hosts/cli/TargetsFile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "command/TransportError.h"
#include "discovery/DeviceRow.h"
#include "hosts/cli/CommandArgs.h"
#include "platform/Socket.h"

namespace hosts::cli {
namespace {

// A bad port and a bad host both end up in problem, and portNumber stays 0 unless the port parses
// within 1 to 65535.
FleetTarget checked(std::string host, std::string port, bool portOptional) {
    FleetTarget t{std::move(host), std::move(port), "", 0};
    if (t.port.empty()) {
        if (!portOptional) t.problem = "no port given";
    } else {
        try {
            t.portNumber = static_cast<int>(ParseNumber(t.port, 1, 65535, "port"));
        } catch (const UsageError& e) {
            t.problem = e.what();
        }
    }
    // Runs after the port check, so its message replaces a port message: host "10.0.0" with port
    // "99999" reports only the address.
    if (!platform::isDottedIpv4(t.host)) t.problem = "not an IPv4 address: '" + t.host + "'";
    return t;
}

// A device row of the search: its IP and HTTP-port cells.
FleetTarget fromRow(const std::vector<std::string>& cells, bool portOptional) {
    // Callers first check that cells holds exactly kDeviceColumns entries, so both indexes are in
    // range.
    return checked(cells[discovery::kColIpAddress], cells[discovery::kColHttpPort], portOptional);
}

// A key as written by hand or by a listing of objects: lower case, without
// blanks, "_" or "-" ("IP Address", "ip_address" and "IPAddress" alike).
std::string plainKey(const std::string& key) {
    std::string out;
    // std::tolower needs a value that fits unsigned char, hence the cast of each byte.
    for (char c : key)
        if (c != ' ' && c != '_' && c != '-') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A device as an object: its address under "host", "ip" or the IP column's
// name, its port under "port" or the HTTP-port column's name.
std::optional<FleetTarget> fromObject(const nlohmann::json& device, bool portOptional) {
    static const std::set<std::string> kHostKeys = {"host", "ip", "ipaddress", "ip地址"};
    static const std::set<std::string> kPortKeys = {"port", "httpport", "http端口"};
    std::optional<std::string> host, port;
    for (const auto& [key, value] : device.items()) {
        // A number is turned back into its JSON text, so {"port": 80} gives "80"; a numeric host
        // gives digits that then fail the IPv4 check.
        std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        if (kHostKeys.count(plainKey(key))) host = text;
        if (kPortKeys.count(plainKey(key))) port = text;
    }
    // An object with no host key falls through to the array handling in fromJson and is reported
    // as naming no device.
    if (!host) return std::nullopt;
    return checked(*host, port.value_or(""), portOptional);
}

std::vector<FleetTarget> fromJson(const std::string& text, bool portOptional) {
    // With exceptions off, malformed JSON comes back as a discarded value rather than throwing.
    nlohmann::json rows = nlohmann::json::parse(text, nullptr, false);
    if (rows.is_discarded() || !rows.is_array()) throw UsageError("targets: not a JSON array of search rows");
    std::vector<FleetTarget> out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        if (row.is_object()) {
            if (auto target = fromObject(row, portOptional)) {
                out.push_back(*target);
                continue;
            }
        }
        std::vector<std::string> cells;
        if (row.is_array())
            for (const auto& c : row) cells.push_back(c.is_string() ? c.get<std::string>() : c.dump());
        // Objects, numbers and arrays of the wrong length land here; the message counts entries
        // from 1, and the empty host and port keep the entry out of de-duplication.
        if (cells.size() != discovery::kDeviceColumns) {
            out.push_back({"", "", "entry " + std::to_string(i + 1) + " names no device", 0});
            continue;
        }
        out.push_back(fromRow(cells, portOptional));
    }
    return out;
}

// Always returns at least one piece: "" gives one empty piece, and "a\t\tb" gives "a", "" and "b".
std::vector<std::string> split(const std::string& line, char separator) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t at; (at = line.find(separator, start)) != std::string::npos; start = at + 1)
        out.push_back(line.substr(start, at - start));
    out.push_back(line.substr(start));
    return out;
}

// "HOST PORT" (blanks or tabs between), a tab-separated search row, a blank
// line or a "#" comment.
void fromLine(std::string line, std::size_t number, bool portOptional, std::vector<FleetTarget>& out) {
    // Lets files with CRLF line ends parse like LF files.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells = split(line, '\t');
    // Only a line of exactly kDeviceColumns tab-separated cells counts as a search row; anything
    // else is split on whitespace.
    if (cells.size() == discovery::kDeviceColumns) return out.push_back(fromRow(cells, portOptional));
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string w; words >> w;) fields.push_back(w);
    if (fields.empty() || fields[0].starts_with("#")) return;
    if (fields.size() > 2 || (fields.size() == 1 && !portOptional))
        return out.push_back({fields[0], "", "line " + std::to_string(number) + ": expected HOST PORT", 0});
    out.push_back(checked(fields[0], fields.size() == 2 ? fields[1] : "", portOptional));
}

std::string readAll(const std::string& path) {
    const bool standardInput = path == "-";
    // The deleter accepts null, so that standard input, which is never owned, is not closed.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> owned(standardInput ? nullptr : std::fopen(path.c_str(), "rb"),
                                                          [](std::FILE* f) { return f ? std::fclose(f) : 0; });
    std::FILE* f = standardInput ? stdin : owned.get();
    const std::string name = standardInput ? "standard input" : path;
    // errno here still holds the failure of fopen.
    if (!f) throw command::FileError("cannot read targets from " + name + ": " + std::strerror(errno));
    std::string text;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) {
        // Checked before appending, so text never grows past kMaxBytes; kMaxBytes >> 20 prints it
        // in MiB.
        if (text.size() + n > TargetsFile::kMaxBytes)
            throw UsageError("targets: " + name + " is larger than " + std::to_string(TargetsFile::kMaxBytes >> 20) + " MiB");
        text.append(buffer, n);
    }
    // fread returning 0 covers both end of file and error; ferror tells them apart.
    if (std::ferror(f)) throw command::FileError("cannot read targets from " + name + ": " + std::strerror(errno));
    return text;
}

}  // namespace

std::vector<FleetTarget> TargetsFile::parse(const std::string& text, bool portOptional) {
    std::vector<FleetTarget> all;
    // Text that is empty or all blanks takes the line path and yields no targets.
    std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && text[first] == '[') {
        all = fromJson(text, portOptional);
    } else {
        std::vector<std::string> lines = split(text, '\n');
        for (std::size_t i = 0; i < lines.size(); ++i) fromLine(lines[i], i + 1, portOptional, all);
    }
    // A device listed twice would be sent the command twice.
    std::set<std::pair<std::string, std::string>> seen;
    std::vector<FleetTarget> out;
    for (auto& t : all)
        if (!t.problem.empty() || seen.insert({t.host, t.port}).second) out.push_back(std::move(t));
    return out;
}

std::vector<FleetTarget> TargetsFile::read(const std::string& path, bool portOptional) {
    return parse(readAll(path), portOptional);
}

}  // namespace hosts::cli
