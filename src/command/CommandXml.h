#pragma once
// The XML envelope of the TCP transport: a command and its answer as a small
// document declared GB2312.
//
//   <?xml version="1.0" encoding="GB2312" ?>
//   <command>
//       <id>5012</id>
//       <name>5012</name>
//       <type>View-Vantrel</type>
//       <params>                      or <params /> when there are none
//           <param>
//               <key>filesize</key>
//               <value>1000000</value>
//           </param>
//       </params>
//   </command>
//
// Texts inside the program are UTF-8; the document on the wire is GBK.
#include <string>
#include <string_view>

#include "command/DeviceCommand.h"

namespace command {

// The bytes TinyXML is given to parse: a copy followed by zeros. TinyXML takes
// a multi-byte character whole, so in a document cut inside one it steps up to
// three bytes past the terminating zero; the zeros stop it wherever it lands.
std::string TinyXmlInput(std::string_view text);

// The document as it goes on the wire (GBK bytes, "\n" line ends, four-space
// indents, parameters in key order). Never fails.
std::string BuildCommandXml(const DeviceCommand& command);

// Reads a reply document into command (texts converted to UTF-8 unless the
// document declares UTF-8). False when the text is not well-formed XML or holds
// no element; true otherwise with whatever fields were found.
bool ParseCommandXml(std::string_view text, DeviceCommand& command);

// The element text escaping of the envelope: & < > " ' as entity references
// (an "&#x..;" reference passes unchanged), bytes below 32 as "&#xHH;".
void AppendEscapedXmlText(std::string& out, std::string_view text);

}  // namespace command
