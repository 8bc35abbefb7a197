// The build's identity: the project version from CMake and the source commit it was built
// from ("unknown" outside a git checkout; "-dirty" when there were uncommitted changes).
// The definitions are written by the build (cmake/write_version.cmake).
#pragma once

namespace app {
extern const char* const kVersion;
extern const char* const kCommit;
}  // namespace app
