/*
 * Holds each subcommand's help page as fixed text. An entry names the command and gives its
 * arguments text, its options text and one example, and FindCommandHelp looks an entry up for
 * printCommandHelp in CliMain. Shared paragraphs are macros spliced into the entries by
 * string-literal concatenation, so each field is one literal built at compile time.
 */
#include "hosts/cli/CommandHelp.h"

namespace hosts::cli {
namespace {

// Shared by send and query: the names the program itself sends, so a script
// can do what a window does.
#define DEVMGR_COMMAND_NAMES                                                                                  \
    "names the program sends (HTTP /goform/NAME):\n"                                                        \
    "  with a TCP code, so also to port 60005: getnetparam setnetparam modifyDevDevMaskMessage CheckPasswd\n" \
    "    ModifyPasswd modifyDeviceNumber modifyProductModel setRebootParm getRebootParm\n"                  \
    "    getUpdateKernelStatus httpRestart checkallversion\n"                                               \
    "  HTTP only: setDate UpdateKernel CheckKernelWriteStatus sdcheck setptzparam getvideoparam\n"         \
    "    setvideoparam setVideoSize getvideocolparam setcolorparm setcolordefault getpwfreque setpwfreque\n" \
    "    getaudio setaudio getkeyframe setkeyframe getBitRate setBitRate getFrate setFrate getAutoRate\n"    \
    "    setAutoRate getNDsen setNDsen getPSKeyValue setPSKeyValue getawbgain setAWBGain setAWBParm\n"      \
    "    getAutoAwbType setAutoAwbType\n"

// send, query, tcp and snapshot: many devices in one run
#define DEVMGR_FLEET_OPTIONS                                                                                   \
    "  --targets FILE    many devices in place of HOST PORT: \"HOST PORT\" lines, or what devmgr search\n"   \
    "                    printed (tab-separated or --json); \"-\": standard input; one JSON line a device\n"  \
    "  --jobs N          devices served at once with --targets [32]\n"

// Spliced into upgrade's FILE argument right after "the package; ". Its first line continues that
// argument line, and its second starts flush left, unlike the indented argument lines.
#define DEVMGR_PACKAGE_RULE                                                                                    \
    "A package's file name is HARDWARE_KERNEL_VERSION_A (or _S) for --app and HARDWARE_KERNEL_VERSION_F for\n" \
    "--kernel: four parts joined by '_', VERSION exactly d.d.dddd, no extension, no blank.\n"

// Fields in order are name, arguments, options, example. An empty arguments or options text makes
// printCommandHelp leave that section out, as for search's arguments and log's options. Non-empty
// ones end in a line feed because they are printed with none added, while the example gets its
// own. Each of the twelve names in kCommands has one entry here.
constexpr CommandHelp kHelp[] = {
    {"search", "",
     "  --json            one JSON array of the rows, each an array of the 19 cells\n"
     "  --json=objects    one JSON array of the rows, each an object keyed by column name\n"
     "columns, in order: row, attendance, name, device_number, attendance_number, register_account,\n"
     "  server_link, rs485, tf_card, ip, mask, gateway, mac, web_port, device_type, video_channels,\n"
     "  version, http_port, product_model\n",
     "devmgr search --json --local 192.168.1.10"},
    {"send",
     "  HOST              the device's IPv4 address\n"
     "  PORT              its HTTP port (the http_port column); 60005 speaks TCP\n"
     "  NAME              the command name, case-sensitive\n"
     "  KEY=VALUE         its parameters; a later KEY wins\n" DEVMGR_COMMAND_NAMES,
     DEVMGR_FLEET_OPTIONS, "devmgr send 192.168.1.21 80 setDate year=2026 mon=3 day=1 hour=8 min=0 sec=0"},
    {"query",
     "  HOST              the device's IPv4 address\n"
     "  PORT              its HTTP port (the http_port column); 60005 speaks TCP\n"
     "  NAME              the command name, case-sensitive; sent without parameters\n" DEVMGR_COMMAND_NAMES,
     DEVMGR_FLEET_OPTIONS, "devmgr query 192.168.1.21 80 getnetparam"},
    {"tcp",
     "  HOST              the device's IPv4 address\n"
     "  PORT              its TCP port (60005)\n"
     "  CODE              the command's number:\n"
     "    5000 get network  5001 set network  5002 device name  5003 check password  5004 change password\n"
     "    5005 device number  5006 product model  5007 set reboot  5008 get reboot  5009 kernel status\n"
     "    5010 restart  5011 version check  5012 upload announce  5019/5020 set/get attendance server\n"
     "    5021/5022 set/get door  5023 file time stamps  5024/5025 get/set serial type\n"
     "    5026/5027 set/get NTP servers  5035/5036 set/get attendance periods\n"
     "    5037/5038 get/set photo server  5039 photo binding  5040 class speakers  5041 gate channels\n"
     "    5042 gate sign-in binding  5043 long-distance card\n"
     "  KEY=VALUE         its parameters; a later KEY wins\n",
     DEVMGR_FLEET_OPTIONS, "devmgr tcp 192.168.1.30 60005 5000"},
    {"upload",
     "  HOST              the device's IPv4 address\n"
     "  PORT              its HTTP port; 60005 sends the file over TCP\n"
     "  FILE              the package or image\n",
     "  --app             an application package\n"
     "  --kernel          a kernel or firmware image\n",
     "devmgr upload 192.168.1.21 80 HW10_K22_5.1.0380_A --app"},
    {"upgrade",
     "  FILE              the package; " DEVMGR_PACKAGE_RULE
     "  HOST:PORT[@VERSION]  a device; VERSION is its version column (decides whether a port-80\n"
     "                    device is old enough to skip the version check)\n",
     "  --app             an application package\n"
     "  --kernel          a kernel or firmware package\n"
     "  --verify[=SECONDS]  search each upgraded device until its version ends in the package's [300]\n",
     "devmgr upgrade --app HW10_K22_5.1.0380_A 192.168.1.21:80@5.1.0373 192.168.1.22:8080"},
    {"log",
     "  HOST              the device's IPv4 address\n"
     "  PORT              its HTTP port; 60005 exports the log over TCP\n"
     "  OUT               the file to write; an earlier one stays until the new one is complete\n",
     "", "devmgr log 192.168.1.21 80 camera.log"},
    {"export",
     "  HOST              the terminal's IPv4 address\n"
     "  PORT              its TCP port (60005)\n"
     "  OUT               the file to write; an earlier one stays until the new one is complete\n",
     "  --kind N          2 the log, 4 the personnel file, 5 the attendance file\n",
     "devmgr export 192.168.1.30 60005 userinfo --kind 4"},
    {"records",
     "  HOST              the terminal's IPv4 address\n"
     "  PORT              its TCP port (60005)\n",
     "  --mac MAC         the terminal's MAC address, 12 hexadecimal digits (required)\n"
     "  --out PATH        workbooks PATH_TIME.xls, at most 50,000 rows each (required)\n"
     "  --from DATE       first day, YYYY-MM-DD [the first record]\n"
     "  --to DATE         last day, YYYY-MM-DD [the last record]\n"
     "  --cards LIST      the persons of these card numbers, comma-separated [everyone]\n"
     "  --personnel       the personnel list instead of attendance records\n",
     "devmgr records 192.168.1.30 60005 --mac 00A1B2C3D4E6 --from 2026-03-01 --to 2026-03-31 --out march"},
    {"snapshot",
     "  HOST              the camera's IPv4 address\n"
     "  OUT.png           the picture to write\n",
     "  --channel N       the camera channel, from 0 [0]\n"
     "  --targets FILE DIR  every camera of FILE (as for send) into DIR/IP-chN.png, in place of HOST OUT.png\n"
     "  --jobs N          cameras served at once with --targets [32]\n",
     "devmgr snapshot 192.168.1.21 door.png --channel 2"},
    {"xls",
     "  write OUT         a workbook from tab-separated rows on standard input; a field is i:INTEGER,\n"
     "                    f:NUMBER, s:TEXT (8-bit, stored as GBK), w:TEXT (wide) or empty;\n"
     "                    \\t, \\n and \\\\ in TEXT are a tab, a line feed and a backslash\n"
     "  dump FILE         every sheet as '# sheet NAME' and its rows in the same form\n",
     "  --sheet NAME      the sheet's name (write) [Sheet1]\n",
     "printf 'w:Name\\ti:42\\n' | devmgr xls write out.xls --sheet People"},
    {"help", "  COMMAND           the command to describe; without it, every command\n", "", "devmgr help search"},
};

#undef DEVMGR_COMMAND_NAMES
#undef DEVMGR_PACKAGE_RULE

}  // namespace

// Linear search by exact name over kHelp. The comparison is by content, so any view holding the
// same characters matches.
const CommandHelp* FindCommandHelp(std::string_view name) {
    // For "log", the entry found here gives a page with a three-line arguments section and no
    // options section. The line about every command's options follows, then the example indented
    // by two spaces.
    for (const CommandHelp& h : kHelp)
        if (h.name == name) return &h;
    // nullptr for a name without an entry; printCommandHelp then stops after the synopsis.
    return nullptr;
}

}  // namespace hosts::cli
