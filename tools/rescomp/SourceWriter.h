// Writes the C++ source that registers a manifest's resources with the program's resource table.
#pragma once

#include <string>

#include "Manifest.h"

namespace rescomp {

std::string WriteSource(const Manifest& manifest, const std::string& manifestPath);

// A make-style dependency file: output depends on the manifest and every file it names.
std::string WriteDepfile(const Manifest& manifest, const std::string& manifestPath,
                         const std::string& output);

}  // namespace rescomp
