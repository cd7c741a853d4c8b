// Writes a file's bytes to standard output in one write: what painting the
// title screen costs with nothing else done.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const int fd = open(argv[1], O_RDONLY);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) return 1;
    std::vector<char> bytes(static_cast<std::size_t>(st.st_size));
    if (read(fd, bytes.data(), bytes.size()) != st.st_size) return 1;
    return write(STDOUT_FILENO, bytes.data(), bytes.size()) == st.st_size ? 0 : 1;
}
