#pragma once
// A command's parameters and a device's answer: key text -> value text.
//
// std::map over std::string gives exactly the order devices expect: keys
// compare byte by byte as unsigned bytes (char_traits<char>), so a key comes
// before every longer key it begins, digits before capitals before small
// letters. operator[] inserts the empty text for a missing key, which callers
// rely on: a reply without "result" reads as "" and never equals "10000".
#include <map>
#include <string>

namespace command {

using CommandParams = std::map<std::string, std::string>;

// The `result` of a reply that reports success; the dialogs judge replies by it.
inline constexpr const char* kResultSucceeded = "10000";

// A read that inserts nothing: the value of key, "" when params lacks it.
inline std::string ValueOf(const CommandParams& params, const std::string& key) {
    auto it = params.find(key);
    return it == params.end() ? std::string() : it->second;
}

// The reply transfer: every entry of from is assigned into into; keys of into
// that from does not hold stay as they are.
inline void AssignParams(CommandParams& into, const CommandParams& from) {
    for (const auto& [key, value] : from) into[key] = value;
}

}  // namespace command
