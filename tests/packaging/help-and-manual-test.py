#!/usr/bin/env python3
"""The manual page against `devmgr --help`: the same commands, every option of
--help and of each command's own help (`devmgr help COMMAND`) described, no
option described that --help no longer has, the search's columns in order.

    help-and-manual-test.py DEVMGR MANPAGE
    help-and-manual-test.py --version DEVMGR PROJECT_VERSION
"""
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])--[a-z][a-z-]*[a-z]")


def help_text(devmgr, *command):
    args = ["help", *command] if command else ["--help"]
    done = subprocess.run([devmgr, *args], capture_output=True, text=True, timeout=30)
    if done.returncode != 0:
        sys.exit(f"devmgr {' '.join(args)} ended with status {done.returncode}: {done.stderr}")
    return done.stdout


def search_columns(text):
    """The column keys `devmgr help search` lists after 'columns, in order:'."""
    listed = text.split("columns, in order:", 1)[1]
    return re.findall(r"[a-z_0-9]+", listed.split("\n\n", 1)[0])


def help_commands(text):
    """The NAME of each '  devmgr NAME ...' line of the 'commands:' block."""
    block = text.split("\ncommands:\n", 1)[1].split("\n\n", 1)[0]
    return {m.group(1) for m in re.finditer(r"^  devmgr ([a-z]+)", block, re.M)}


def plain(line):
    """A troff line as text: no macro name, font escapes or quotes."""
    line = re.sub(r"^\.[A-Z]+\s*", "", line)
    line = re.sub(r"\\f[BIRP]", "", line).replace("\\-", "-").replace('"', "")
    return line


def man_sections(path):
    sections, name = {}, None
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if line.startswith(".SH "):
            name = line[4:].strip('"')
            sections[name] = []
        elif name:
            sections[name].append(line)
    return sections


def tagged(lines):
    """The first word of the tag line of each .TP entry."""
    words = []
    for i, line in enumerate(lines):
        if line.startswith(".TP") and i + 1 < len(lines):
            text = plain(lines[i + 1]).split()
            if text:
                words.append(text[0].rstrip(","))
    return words


def check_manual(devmgr, manpage):
    text = help_text(devmgr)
    sections = man_sections(manpage)
    problems = []
    for needed in ("COMMANDS", "OPTIONS", "FILES", "EXIT STATUS", "EXAMPLES"):
        if needed not in sections:
            problems.append(f"the manual page has no section {needed}")
    if problems:
        sys.exit("\n".join(problems))

    commands_help = help_commands(text)
    commands_man = set(tagged(sections["COMMANDS"]))
    options_help = set(OPTION.findall(text))
    described = "\n".join(plain(l) for l in sections["COMMANDS"] + sections["OPTIONS"])
    options_man_described = set(OPTION.findall(described))
    options_man_listed = {w for w in tagged(sections["OPTIONS"]) if w.startswith("--")}

    for c in sorted(commands_help - commands_man):
        problems.append(f"devmgr.1 COMMANDS lacks the command '{c}' that --help lists")
    for c in sorted(commands_man - commands_help):
        problems.append(f"devmgr.1 COMMANDS describes the command '{c}' that --help does not list")
    for o in sorted(options_help - options_man_described):
        problems.append(f"devmgr.1 describes neither under COMMANDS nor under OPTIONS the option '{o}' that --help lists")
    for o in sorted(options_man_listed - options_help):
        problems.append(f"devmgr.1 OPTIONS describes the option '{o}' that --help does not list")
    for c in sorted(commands_help):
        own = help_text(devmgr, c)
        if not own.startswith(f"usage: devmgr {c}"):
            problems.append(f"devmgr help {c} does not begin with its usage")
        for o in sorted(set(OPTION.findall(own)) - options_man_described):
            problems.append(f"devmgr.1 describes neither under COMMANDS nor under OPTIONS the option '{o}' of devmgr help {c}")
    commands_text = "\n".join(plain(l) for l in sections["COMMANDS"])
    at = 0
    columns = search_columns(help_text(devmgr, "search"))
    if len(columns) != 19:
        problems.append(f"devmgr help search names {len(columns)} columns, not 19: {columns}")
    for key in columns:
        found = re.search(rf"(?<![\w-]){re.escape(key)}(?![\w-])", commands_text[at:])
        if not found:
            problems.append(f"devmgr.1 COMMANDS does not name the search column '{key}' in its place")
            break
        at += found.end()
    examples = "\n".join(plain(l) for l in sections["EXAMPLES"])
    for c in ("search", "upgrade", "records"):
        if not re.search(rf"^devmgr {c}\b", examples, re.M):
            problems.append(f"devmgr.1 EXAMPLES has no example of '{c}'")
    if problems:
        sys.exit("\n".join(problems))
    print(f"{len(commands_help)} commands and {len(options_help)} options of --help are in the manual page")


def check_version(devmgr, version):
    done = subprocess.run([devmgr, "--version"], capture_output=True, text=True, timeout=30)
    line = done.stdout.rstrip("\n")
    if done.returncode != 0 or not re.fullmatch(rf"devmgr {re.escape(version)}( \(git [0-9a-f]{{12}}(-dirty)?\))?", line):
        sys.exit(f"devmgr --version: status {done.returncode}, printed {done.stdout!r}, stderr {done.stderr!r}")
    if "--version" not in help_text(devmgr):
        sys.exit("devmgr --help does not name --version")
    print(line)


if __name__ == "__main__":
    if sys.argv[1] == "--version":
        check_version(sys.argv[2], sys.argv[3])
    else:
        check_manual(sys.argv[1], sys.argv[2])
