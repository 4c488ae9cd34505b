#pragma once
// Upgrade packages to a device over HTTP: an application package in one POST,
// a kernel or firmware image in POSTs of 900 KiB pieces, each led by the
// image's upload tag.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "command/DeviceEndpoint.h"
#include "command/TransferProgress.h"

namespace command {

inline constexpr std::size_t kImagePieceSize = 921600;  // 900 KiB
inline constexpr const char* kUploadFilePath = "/goform/formUploadFile?filename=";
inline constexpr const char* kUploadImagePath = "/goform/formUploadImage?filename=";

// True when a file name can go into the request line as it is: a blank, a
// control character or DEL would end the line there or add headers to it.
bool FitsRequestLine(std::string_view fileName);

// POSTs the whole file to kUploadFilePath + fileName. True on status 200.
// Shows a message and returns false for every failure of the transfer; a
// status other than 200 shows none, and httpStatus, when given, receives it.
// The file is read piece by piece as it goes out, never held whole.
bool UploadFileHttp(const DeviceEndpoint& endpoint, const std::string& path, const std::string& fileName,
                    const TransferProgress& progress = {}, long* httpStatus = nullptr);

// POSTs tag + piece for every full piece on one connection, then tag + the
// rest (possibly nothing) on a new one. True when every request was answered
// with status 200; the first other answer ends the upload. httpStatus, when
// given, receives the last status the device answered (a refusal shows no message).
bool UploadImageHttp(const DeviceEndpoint& endpoint, const std::string& path, const std::string& fileName,
                     const TransferProgress& progress = {}, long* httpStatus = nullptr);

// "IMG_" and four hex digits: the first number (0..32767) of the Windows C
// runtime's generator seeded with seconds * 1000000 + milliseconds * 1000 (in
// 32 bits), so tags run from IMG_0000 to IMG_7fff.
std::string MakeImageTag();
std::string MakeImageTag(std::chrono::system_clock::time_point now);

}  // namespace command
