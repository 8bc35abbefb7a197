/*
 * Declares the entry point that turns arguments into an exit status.
 */
#pragma once

namespace app {
int Main(int argc, char** argv);
}
