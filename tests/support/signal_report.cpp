// A stand-in command interpreter that writes the signal dispositions and
// mask it started with, the SigIgn and SigBlk lines of /proc/self/status,
// to the file "signals" in its working directory, and ends.
#include <fstream>
#include <string>

int main() {
    std::ifstream status("/proc/self/status");
    std::ofstream report("signals");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("SigIgn:") || line.starts_with("SigBlk:")) report << line << '\n';
    return report ? 0 : 1;
}
