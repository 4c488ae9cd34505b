/*
 * Builds simulated attendance terminals for the settings lab and reads back what each one
 * received. Every TCP payload a device journalled is parsed with tinyxml as a command document:
 * the id element becomes the code, and each param's key and value become a map entry, converted
 * from GBK to UTF-8. The code-filtered overload and TerminalState read the lab's journal at call
 * time, so they reflect only what the device had recorded by then.
 */
#include "TerminalLab.h"

#include <tinyxml.h>

#include "platform/Text.h"

namespace attendancetest {
namespace {

constexpr int kTcpPort = 60005;

// A missing element or an element without text gives an empty string, so a missing id later
// becomes code 0 through atoi.
std::string textOf(const TiXmlElement* e) {
    const char* t = e ? e->GetText() : nullptr;
    return t ? platform::gbkToUtf8(t) : std::string();
}

}  // namespace

// The attendance state and refusals overwrite those keys in command. Every terminal gets the same
// TCP port and deviceNumber.
LabDevice Terminal(json attendance, json refusals, json command, int attendanceKind) {
    command["state"]["attendance"] = std::move(attendance);
    command["attendance_refusals"] = std::move(refusals);
    return {kTcpPort, command, {{"attendanceKind", attendanceKind}, {"deviceNumber", "12345678"}}};
}

std::vector<SentCommand> SentCommands(const SettingsLab& lab, std::size_t device) {
    std::vector<SentCommand> out;
    for (const std::string& xml : lab.tcpXml(device)) {
        TiXmlDocument doc;
        doc.Parse(xml.c_str());
        const TiXmlElement* root = doc.RootElement();
        // Payloads that fail to parse are skipped, so the result can be shorter than the device's
        // TCP journal.
        if (doc.Error() || !root) continue;
        SentCommand c;
        c.code = std::atoi(textOf(root->FirstChildElement("id")).c_str());
        if (const TiXmlElement* ps = root->FirstChildElement("params"))
            for (const TiXmlElement* p = ps->FirstChildElement("param"); p; p = p->NextSiblingElement("param"))
                c.params[textOf(p->FirstChildElement("key"))] = textOf(p->FirstChildElement("value"));
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<SentCommand> SentCommands(const SettingsLab& lab, std::size_t device, int code) {
    std::vector<SentCommand> out;
    for (auto& c : SentCommands(lab, device))
        if (c.code == code) out.push_back(std::move(c));
    return out;
}

// Gives null when the last state has no "attendance" key.
json TerminalState(const SettingsLab& lab, std::size_t device) { return lab.lastState(device).value("attendance", json()); }

}  // namespace attendancetest
