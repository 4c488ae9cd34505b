#pragma once
// What both upgrade buttons (and the command line) check about the chosen
// file before any device is contacted.
#include <string>

#include "upgrade/PackageName.h"
#include "upgrade/UpgradeTexts.h"

namespace upgrade {

// Fills package from the file's path; returns nullptr when it may be sent, or
// the message that refuses it: a name that breaks the rules, and for a
// kernel package an empty file or one whose size cannot be read.
const texts::Text* CheckPackageFile(const std::string& path, PackageKind kind, Package& package);

}  // namespace upgrade
