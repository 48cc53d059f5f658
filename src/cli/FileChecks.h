#pragma once
// Checks of the files a command is given, made before the engine reads them, so that the
// message names the file and the operating system's reason.

#include <string>
#include <vector>

namespace cli {

// Why the file cannot be read, as the operating system says it; empty when it can be.
std::string ReadProblem(const std::string& path);

// Throws std::runtime_error "cannot open PATH: REASON" when the file cannot be read.
void RequireReadable(const std::string& path);

// As RequireReadable, and throws when the file is no ICC profile at all ('acsp' missing at
// byte 36), before the engine asks any question about its tags.
void RequireProfile(const std::string& path);

// Why the file `path` cannot be created or replaced: "PATH: REASON" for a read-only file or a
// link that leads nowhere, "FOLDER: REASON" from the operating system, or an empty text when
// it looks writable.
std::string WriteProblem(const std::string& path);

// Throws UsageError when `output` is one of `inputs`: the same name, a link to it or another
// spelling of it. A command must not replace what it is still reading.
void RefuseInputAsOutput(const std::string& output, const std::vector<std::string>& inputs);

}  // namespace cli
