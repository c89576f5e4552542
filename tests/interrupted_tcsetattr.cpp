// Preloaded into the program by tests/terminal_test.cpp (LD_PRELOAD): every call of
// tcsetattr fails once with EINTR, as when a signal cuts short its wait for the output to
// drain, which leaves the settings unchanged; the call made again goes through.

#include <cerrno>

#include <dlfcn.h>
#include <termios.h>

namespace {

using tcsetattr_function = int (*)(int, int, const termios*);

// The C library's own, looked up as this library loads.
const auto next_tcsetattr = reinterpret_cast<tcsetattr_function>(::dlsym(RTLD_NEXT, "tcsetattr"));

bool interrupted = false;

} // namespace

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): the header's are reserved
extern "C" int tcsetattr(int fd, int when, const termios* settings)
{
    interrupted = !interrupted;
    if (interrupted) {
        errno = EINTR;
        return -1;
    }
    return next_tcsetattr(fd, when, settings);
}
