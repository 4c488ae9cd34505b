#pragma once

namespace hosts::automation {

// Raised with every change of ops, events or reply shapes; docs/automation-protocol.md
// keeps the changelog.
inline constexpr int kProtocolVersion = 8;

}  // namespace hosts::automation
