/*
 * Dispatches a devmgr subcommand line. kCommands maps each name to a synopsis and a run function,
 * and the same table drives the usage text, the per-command help and the dispatch. RunCommandLine
 * opens the log for a runnable command. RunCommand then answers help requests, installs a message
 * hook for the command's duration and turns the exceptions a command throws into exit statuses.
 */
#include "hosts/cli/CliMain.h"

#include <algorithm>
#include <cstdio>

#include "app/Startup.h"
#include "command/TransportError.h"
#include "hosts/cli/CommandArgs.h"
#include "hosts/cli/CommandHelp.h"
#include "hosts/cli/ExportCommand.h"
#include "hosts/cli/Interruption.h"
#include "hosts/cli/LogCommand.h"
#include "hosts/cli/QueryCommand.h"
#include "hosts/cli/RecordsCommand.h"
#include "hosts/cli/SearchCommand.h"
#include "hosts/cli/SendCommand.h"
#include "hosts/cli/SnapshotCommand.h"
#include "hosts/cli/TcpCommand.h"
#include "hosts/cli/UpgradeCommand.h"
#include "hosts/cli/UploadCommand.h"
#include "hosts/cli/XlsCommand.h"
#include "platform/OpenFileLimit.h"
#include "platform/UserFolder.h"
#include "platform/Log.h"
#include "platform/ui/MessageHook.h"

namespace hosts::cli {
namespace {

struct Command {
    const char* name;
    const char* synopsis;
    // Null only for help, which RunCommand handles before the table is searched.
    int (*run)(const std::vector<std::string>& args, const platform::CommonOptions& options, CliHost& host);
};

// Each synopsis is the command name and its arguments, then a run of at least three spaces, then
// the description. printCommandHelp splits it there, so the arguments part must not itself hold
// three spaces in a row. Continuation lines are indented to line up in PrintUsage's list.
constexpr Command kCommands[] = {
    {"search", "search [--json[=objects]]     find the devices on the network and list them", RunSearchCommand},
    {"send", "send HOST PORT NAME [KEY=VALUE...]   send a command, print the reply as JSON\n"
             "                                              (--targets FILE [--jobs N] in place of HOST PORT: many devices)",
     RunSendCommand},
    {"query", "query HOST PORT NAME                 query a command without parameters, print the reply\n"
              "                                              (--targets FILE [--jobs N] in place of HOST PORT: many devices)",
     RunQueryCommand},
    {"tcp", "tcp HOST PORT CODE [KEY=VALUE...]    one numbered command over TCP, print the reply\n"
            "                                              (--targets FILE [--jobs N] in place of HOST PORT: many devices)",
     RunTcpCommand},
    {"upload", "upload HOST PORT FILE --app|--kernel  upload an application package or a kernel image", RunUploadCommand},
    {"upgrade", "upgrade --app|--kernel FILE HOST:PORT[@VERSION]... [--verify[=SECONDS]]\n"
                "                                              upgrade many devices at once, one JSON line per status; a port-80\n"
                "                                              device without @VERSION is version-checked first; --verify searches\n"
                "                                              until each device reports the package's version (default 300 s)",
     RunUpgradeCommand},
    {"log", "log HOST PORT OUT                    download the device's log into OUT", RunLogCommand},
    {"export", "export HOST PORT OUT --kind N        export a file of the device (2 log, 4 personnel, 5 attendance)", RunExportCommand},
    {"records", "records HOST PORT --mac MAC [--from DATE --to DATE] [--cards LIST] --out PATH [--personnel]\n"
                "                                              attendance records (or the personnel list) as workbooks; prints the files",
     RunRecordsCommand},
    {"snapshot", "snapshot HOST OUT.png [--channel N]   the first picture of a camera channel (0-based) as PNG\n"
                 "                                              (--targets FILE [--jobs N] DIR in place of HOST OUT.png: DIR/IP-chN.png)",
     RunSnapshotCommand},
    {"xls", "xls write OUT [--sheet NAME] | xls dump FILE   workbook from tab-separated fields on stdin / its rows", RunXlsCommand},
    {"help", "help [COMMAND]                       what a command takes, with an example", nullptr},
};

// Linear search by exact, case-sensitive name; nullptr when no command matches.
const Command* findCommand(const std::string& name) {
    for (const Command& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}

// The usage line (the synopsis up to its description), then the command's own help.
void printCommandHelp(std::FILE* out, const Command& command) {
    std::string_view synopsis = command.synopsis;
    // For the log entry, usage becomes "log HOST PORT OUT" and, after leading blanks are stripped,
    // the description is "download the device's log into OUT". With no three-space gap, the whole
    // synopsis is the usage and the description is empty.
    std::size_t gap = synopsis.find("   ");
    std::string_view usage = synopsis.substr(0, gap);
    while (!usage.empty() && usage.back() == ' ') usage.remove_suffix(1);
    std::string_view description = gap == std::string_view::npos ? "" : synopsis.substr(gap);
    while (!description.empty() && (description.front() == ' ' || description.front() == '\n')) description.remove_prefix(1);
    std::fprintf(out, "usage: devmgr %.*s\n\n", static_cast<int>(usage.size()), usage.data());
    std::string text(description);
    // the synopsis's continuation lines are indented for the command list
    for (std::size_t at; (at = text.find("\n ")) != std::string::npos;) {
        std::size_t end = text.find_first_not_of(' ', at + 1);
        text.replace(at, end - at, "\n");
    }
    std::fprintf(out, "%s\n", text.c_str());
    const CommandHelp* help = FindCommandHelp(command.name);
    if (!help) return;
    if (!help->arguments.empty())
        std::fprintf(out, "\narguments:\n%.*s", static_cast<int>(help->arguments.size()), help->arguments.data());
    if (!help->options.empty())
        std::fprintf(out, "\noptions:\n%.*s", static_cast<int>(help->options.size()), help->options.data());
    // help is the only entry without a run function, so its page alone omits this line.
    if (command.run) std::fprintf(out, "\nand the options of every command (devmgr --help)\n");
    std::fprintf(out, "\nexample:\n  %.*s\n", static_cast<int>(help->example.size()), help->example.data());
}

// args[0] is the command name and is skipped; both callers reach this only after reading
// args.at(0).
bool asksForHelp(const std::vector<std::string>& args) {
    return std::any_of(args.begin() + 1, args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
}

// devmgr help [COMMAND]
int runHelp(const std::vector<std::string>& args) {
    // Only "help" itself prints the whole usage, and one name prints that command's page. A third
    // argument is refused even when the name is known.
    if (args.size() == 1) {
        PrintUsage(stdout);
        return kExitOk;
    }
    const Command* command = args.size() == 2 ? findCommand(args[1]) : nullptr;
    if (!command) {
        std::fprintf(stderr, "devmgr help: %s\nusage: devmgr help [COMMAND]\n",
                     args.size() == 2 ? ("unknown command '" + args[1] + "'").c_str() : "one command at most");
        return kExitUsage;
    }
    printCommandHelp(stdout, *command);
    return kExitOk;
}

// The transports' messages become "msgbox:" lines while a command runs.
class MessagesToHost {
public:
    // Installs the hook and keeps the previous one, which the destructor puts back, also when the
    // command throws. The hook holds host by reference, so host must outlive this object.
    explicit MessagesToHost(CliHost& host) {
        m_previous = platform::ui::SetMessageHook(
            [&host](const std::string& text) { host.messageBox(text, "", platform::ui::MessageButtons::Ok); });
    }
    ~MessagesToHost() { platform::ui::SetMessageHook(std::move(m_previous)); }

private:
    platform::ui::MessageHook m_previous;
};

}  // namespace

// The command list follows kCommands' order; the common options' text comes from
// platform::CommonOptionsHelp.
void PrintUsage(std::FILE* out) {
    std::fprintf(out, "usage: devmgr COMMAND [ARGS] [OPTIONS]\n\ncommands:\n");
    for (const Command& c : kCommands) std::fprintf(out, "  devmgr %s\n", c.synopsis);
    std::fprintf(out, "\noptions (every command):\n%s", platform::CommonOptionsHelp());
    std::fprintf(out,
                 "\nwithout a command:\n"
                 "  devmgr [OPTIONS]                the main window (needs a display)\n"
                 "  devmgr --automation [OPTIONS]   the main window driven by JSON lines on stdin/stdout\n"
                 "  devmgr --version                print the version\n"
                 "  devmgr --help                   print this text (devmgr help COMMAND: one command)\n"
                 "\nmany devices: --targets FILE (\"-\": standard input) holds \"HOST PORT\" lines or what devmgr search\n"
                 "printed (tab-separated or --json); --jobs N devices at once (default 32); one JSON line per device as\n"
                 "it ends, {\"host\",\"port\",\"ok\":true,\"reply\"} or {...,\"ok\":false,\"error\"}; status 1 when any failed:\n"
                 "  devmgr search --json | devmgr query --targets - getnetparam\n"
                 "\nexit status: 0 success, 1 the operation failed, 2 usage error, 3 HTTP client failure\n");
}

int RunCommand(const std::vector<std::string>& args, const platform::CommonOptions& options, CliHost& host) {
    // help is dispatched before the table is searched, since its entry has no run function.
    if (args.at(0) == "help") return runHelp(args);
    for (const Command& c : kCommands) {
        if (args.at(0) != c.name) continue;
        // --help or -h anywhere after the name prints the page without running the command or
        // installing the hook.
        if (asksForHelp(args)) {
            printCommandHelp(stdout, c);
            return kExitOk;
        }
        MessagesToHost messages(host);
        platform::RaiseOpenFileLimit();  // a thousand devices at once
        try {
            // The command sees its arguments without its own name. Usage errors exit with 2 and
            // reprint the synopsis, transport errors exit with 3, and file and user-folder errors
            // exit with 1. Any other exception leaves this function.
            return c.run({args.begin() + 1, args.end()}, options, host);
        } catch (const UsageError& e) {
            std::fprintf(stderr, "devmgr %s: %s\nusage: devmgr %s\n", c.name, e.what(), c.synopsis);
            return kExitUsage;
        } catch (const command::TransportError& e) {
            std::fprintf(stderr, "devmgr %s: %s\n", c.name, e.what());
            return kExitClientFailure;
        } catch (const command::FileError& e) {
            std::fprintf(stderr, "devmgr %s: %s\n", c.name, e.what());
            return kExitFailed;
        } catch (const platform::UserFolderError& e) {
            std::fprintf(stderr, "devmgr %s: %s\n", c.name, e.what());
            return kExitFailed;
        }
    }
    // Reached only when no entry matched args[0].
    std::fprintf(stderr, "devmgr: unknown command '%s'\n", args[0].c_str());
    PrintUsage(stderr);
    return kExitUsage;
}

int RunCommandLine(const std::vector<std::string>& args, const platform::CommonOptions& options, CliHost& host) {
    const Command* command = findCommand(args.at(0));
    // Called before the log is opened and before any command, help request or unknown name is
    // handled.
    Interruption::Watch();
    // help needs no log; a log that cannot be opened costs a command only its log
    if (command && command->run && !asksForHelp(args)) {
        try {
            // Resolving the log path can throw UserFolderError. It is caught below, so it costs
            // only the log and not the command.
            const std::string path = app::LogPath(options);
            std::string reason;
            if (!platform::OpenLog(path, &reason))
                std::fprintf(stderr, "devmgr: warning: cannot open the log %s: %s; going on without it\n", path.c_str(),
                             reason.c_str());
        } catch (const platform::UserFolderError& e) {
            std::fprintf(stderr, "devmgr: warning: no log: %s; going on without it\n", e.what());
        }
    }
    // Unknown names and help requests also reach RunCommand, which reports or answers them.
    return RunCommand(args, options, host);
}

}  // namespace hosts::cli
