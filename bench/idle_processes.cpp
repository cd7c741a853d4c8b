// Starts COUNT idle processes and keeps them until its standard input
// closes. Each waits on a pipe whose writing end only this program holds,
// so that they all end with it, however it ends. Once they all run it
// writes their count on standard output.
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr long kMost = 20000;

void WaitForEnd(int fd) {
    char byte;
    while (read(fd, &byte, 1) > 0 || errno == EINTR) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    const long count = argc == 2 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (count < 1 || count > kMost) {
        std::fprintf(stderr, "usage: %s COUNT (1 to %ld)\n", argv[0], kMost);
        return 2;
    }
    int held[2];
    if (pipe(held) != 0) {
        std::perror("pipe");
        return 1;
    }
    for (long started = 0; started < count; ++started) {
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("fork");
            return 1;  // those started end with the pipe
        }
        if (pid == 0) {
            close(held[1]);
            close(STDIN_FILENO);
            close(STDOUT_FILENO);
            WaitForEnd(held[0]);
            _exit(0);
        }
    }
    close(held[0]);
    std::printf("%ld\n", count);
    std::fflush(stdout);
    WaitForEnd(STDIN_FILENO);
    return 0;
}
