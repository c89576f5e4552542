// mage-power-measure PROGRAM [ARGUMENT...]: runs PROGRAM with the arguments, as a child
// of its own, and writes the child's resource usage (a struct rusage, as wait4 gives it)
// on descriptor 3; exits with the child's status, or 128 and the signal that ended it.
//
// The table benchmark starts every tool through it for the tool's maximum resident
// memory. A child's ru_maxrss counts the memory of the process it was forked from, as
// that process stood when the child's exec replaced it (the kernel keeps the highest
// figure a process ever had, through exec too). Started straight from the benchmark,
// every tool would weigh at least what the benchmark weighs. Forked from this small
// program, a tool's figure is its own, unless the tool takes less than this program
// (under 1 MiB when linked statically).

#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int report_descriptor = 3;

bool write_all(int descriptor, const char* bytes, std::size_t count)
{
    while (count > 0) {
        const ssize_t put = ::write(descriptor, bytes, count);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        bytes += put;
        count -= static_cast<std::size_t>(put);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || ::fcntl(report_descriptor, F_SETFD, FD_CLOEXEC) != 0) {
        return 125;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        return 126;
    }
    if (child == 0) {
        ::execv(argv[1], argv + 1);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    pid_t waited = 0;
    do {
        waited = ::wait4(child, &status, 0, &usage);
    } while (waited < 0 && errno == EINTR);
    if (waited != child) {
        return 126;
    }
    std::array<char, sizeof usage> bytes{};
    std::memcpy(bytes.data(), &usage, sizeof usage);
    if (!write_all(report_descriptor, bytes.data(), bytes.size())) {
        return 126;
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}
