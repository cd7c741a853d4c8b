#pragma once
// The port of the platform the program is built for.
#ifdef _WIN32
#include "terminal/windows/windows_port.h"
#else
#include "terminal/posix/posix_port.h"
#endif

namespace terminal {

#ifdef _WIN32
using PlatformPort = windows::WindowsPort;
#else
using PlatformPort = posix::PosixPort;
#endif

}  // namespace terminal
