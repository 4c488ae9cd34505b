#pragma once
// BIFF8 wire constants: record types and the sizes that bound them ([MS-XLS] 2.3, 2.4).
#include <cstddef>
#include <cstdint>

namespace xls::biff {

inline constexpr std::uint16_t kBof = 0x0809;         // [MS-XLS] 2.4.21
inline constexpr std::uint16_t kEof = 0x000A;         // 2.4.103
inline constexpr std::uint16_t kContinue = 0x003C;    // 2.4.58
inline constexpr std::uint16_t kWindow1 = 0x003D;     // 2.4.345
inline constexpr std::uint16_t kFont = 0x0031;        // 2.4.122
inline constexpr std::uint16_t kXf = 0x00E0;          // 2.4.353
inline constexpr std::uint16_t kStyle = 0x0293;       // 2.4.269
inline constexpr std::uint16_t kBoundSheet = 0x0085;  // 2.4.28
inline constexpr std::uint16_t kSst = 0x00FC;         // 2.4.265
inline constexpr std::uint16_t kExtSst = 0x00FF;      // 2.4.107
inline constexpr std::uint16_t kIndex = 0x020B;       // 2.4.144
inline constexpr std::uint16_t kDimensions = 0x0200;  // 2.4.90
inline constexpr std::uint16_t kWindow2 = 0x023E;     // 2.4.346
inline constexpr std::uint16_t kRow = 0x0208;         // 2.4.221
inline constexpr std::uint16_t kDbCell = 0x00D7;      // 2.4.78
inline constexpr std::uint16_t kBlank = 0x0201;       // 2.4.20
inline constexpr std::uint16_t kMulBlank = 0x00BE;    // 2.4.174
inline constexpr std::uint16_t kBoolErr = 0x0205;     // 2.4.24
inline constexpr std::uint16_t kNumber = 0x0203;      // 2.4.180
inline constexpr std::uint16_t kRk = 0x027E;          // 2.4.220
inline constexpr std::uint16_t kMulRk = 0x00BD;       // 2.4.175
inline constexpr std::uint16_t kLabelSst = 0x00FD;    // 2.4.149
inline constexpr std::uint16_t kFormula = 0x0006;     // 2.4.127
// Companions of a formula; read and dropped.
inline constexpr std::uint16_t kArray = 0x0221;       // 2.4.4
inline constexpr std::uint16_t kShrFmla = 0x04BC;     // 2.4.260
inline constexpr std::uint16_t kShrFmla1 = 0x00BC;    // BIFF5 number of SHRFMLA
inline constexpr std::uint16_t kTable = 0x0236;       // 2.4.319
inline constexpr std::uint16_t kString = 0x0207;      // 2.4.268

// BOF dt: the kind of substream that follows.
inline constexpr std::uint16_t kDtGlobals = 0x0005;
inline constexpr std::uint16_t kDtWorksheet = 0x0010;

inline constexpr std::size_t kHeaderSize = 4;          // type, size
inline constexpr std::size_t kMaxDataSize = 8224;      // 2.1.4: larger data goes on in CONTINUE records

// Sheet limits of BIFF8.
inline constexpr std::uint32_t kMaxRows = 65536;
inline constexpr std::uint32_t kMaxColumns = 256;

}  // namespace xls::biff
