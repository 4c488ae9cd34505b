#pragma once
// Texts the device actions derive from a row's cells.
#include <string>

namespace app {

// Whether the password change digests the password, from the version cell:
// off only for versions of the form K-A with "3.9.1666" <= A < "3.9.8761"
// (compared as strings) and no "_".
bool DigestFlagFor(const std::string& versionCell);

// The log's save path: ".tar.gz" appended unless the file name ends in exactly that.
std::string LogSaveName(const std::string& path);

// "http://IP[:WEBPORT]": the port is left out when the cell reads "0".
std::string DeviceWebAddress(const std::string& ip, const std::string& webPortCell);

}  // namespace app
