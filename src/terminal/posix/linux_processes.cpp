/*
 * Reads processes, their threads, children and descriptors out of /proc with system calls and
 * fixed buffers, allocating nothing, so that the signal handler that ends a job can use it too.
 * Listings hand their numbers one at a time to a callback, with a context pointer in place of
 * captures. ForEachDescendant walks down from the launcher, keeping the parents still to be looked
 * into in the caller's PendingProcesses; DescendsFrom climbs the other way, parent by parent,
 * through ReadEntry. Processes come and go between any two reads, so failing to open an entry is
 * an ordinary result.
 */
#include "terminal/posix/linux_processes.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>

namespace terminal::posix {
namespace {

// A path under /proc, built up in place.
class ProcPath {
public:
    explicit ProcPath(pid_t pid) {
        Add("/proc/");
        Add(pid);
    }
    // Text beyond the room is cut off, and the path stays null-terminated after every call.
    ProcPath& Add(const char* text) {
        while (*text != '\0' && length_ < sizeof text_ - 1) text_[length_++] = *text++;
        text_[length_] = '\0';
        return *this;
    }
    ProcPath& Add(long number) {
        char digits[24];
        int count = 0;
        // Digits come out last first, 407 as 7, 0, 4, and are then copied backwards; the test at
        // the end lets 0 give one digit.
        do {
            digits[count++] = static_cast<char>('0' + number % 10);
            number /= 10;
        } while (number > 0);
        while (count > 0 && length_ < sizeof text_ - 1) text_[length_++] = digits[--count];
        text_[length_] = '\0';
        return *this;
    }
    const char* Text() const { return text_; }

private:
    // The longest path built here, a thread's children with two ten-digit numbers, takes 41
    // characters.
    char text_[64] = {};
    std::size_t length_ = 0;
};

// The number at `text`, after blanks; where it ends, or null for none.
const char* ReadNumber(const char* text, long& number) {
    while (*text == ' ') ++text;
    const bool negative = *text == '-';
    if (negative) ++text;
    if (*text < '0' || *text > '9') return nullptr;
    number = 0;
    while (*text >= '0' && *text <= '9') number = number * 10 + (*text++ - '0');
    if (negative) number = -number;
    return text;
}

ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
    ssize_t length;
    do {
        length = read(fd, buffer, size);
    } while (length < 0 && errno == EINTR);
    return length;
}

// Calls take(number, context) for each number in the file, blank-separated;
// false where it cannot be opened.
bool ForEachNumberIn(const char* path, void (*take)(pid_t, void*), void* context) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Read whole where it fits: the system makes up the list afresh at each read.
    char text[4096];
    // Both outlive a read, so that a number split between two is joined: "12" at the end of one
    // and "34 " at the start of the next give 1234.
    long number = 0;
    bool in_number = false;
    for (ssize_t length; (length = ReadSome(fd, text, sizeof text)) > 0;) {
        for (ssize_t i = 0; i < length; ++i) {
            if (text[i] >= '0' && text[i] <= '9') {
                number = number * 10 + (text[i] - '0');
                in_number = true;
            } else if (in_number) {
                take(static_cast<pid_t>(number), context);
                number = 0;
                in_number = false;
            }
        }
    }
    // A last number with no blank after it is still pending here.
    if (in_number) take(static_cast<pid_t>(number), context);
    close(fd);
    return true;
}

// As the kernel hands out directory entries.
struct DirectoryEntry64 {
    ino64_t inode;
    off64_t next;
    unsigned short length;
    unsigned char type;
    char name[];
};

// Calls take(number, context) for each entry of the folder named by a
// number, as /proc names processes and threads; false where it cannot be opened.
bool ForEachNumberedEntry(const char* path, void (*take)(pid_t, void*), void* context) {
    const int folder = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    alignas(DirectoryEntry64) char entries[2048];
    for (long length; (length = syscall(SYS_getdents64, folder, entries, sizeof entries)) > 0;) {
        for (long offset = 0; offset < length;) {
            const auto* item = reinterpret_cast<const DirectoryEntry64*>(entries + offset);
            // Records differ in length, and each tells where the next begins.
            offset += item->length;
            long number = 0;
            const char* end = ReadNumber(item->name, number);
            // The whole name must be a number: "12" is taken, "self" and "12a" are not.
            if (end != nullptr && *end == '\0' && number >= 0) take(static_cast<pid_t>(number), context);
        }
    }
    close(folder);
    return true;
}

// Deeper than any tree of processes: a guard against numbers reused meanwhile.
constexpr int kDeepest = 4096;

}  // namespace

bool ReadEntry(pid_t pid, ProcessEntry& entry) {
    const int fd = open(ProcPath(pid).Add("/stat").Text(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[1024];
    const ssize_t length = ReadSome(fd, text, sizeof text - 1);
    close(fd);
    if (length <= 0) return false;
    text[length] = '\0';
    // Past the command name, which may hold blanks and parentheses of its own.
    const char* after_name = nullptr;
    // The last parenthesis ends the name: "42 (a) b) S 7 42 42 0" gives state S and parent 7.
    for (const char* at = text; *at != '\0'; ++at)
        if (*at == ')') after_name = at + 1;
    if (after_name == nullptr || after_name[0] != ' ' || after_name[1] == '\0') return false;
    const char state = after_name[1];
    // Parent, process group, session and controlling terminal, in the order they follow the state.
    long fields[4] = {};
    const char* at = after_name + 2;
    for (long& field : fields)
        if (at == nullptr || (at = ReadNumber(at, field)) == nullptr) return false;
    // Written only once every field was read, so a failure leaves the caller's entry as it was. Z
    // is a zombie and X a dead process; T is a stop by a signal, not a tracer's, which is a small
    // t.
    entry = {pid,
             static_cast<pid_t>(fields[0]),
             static_cast<pid_t>(fields[1]),
             static_cast<pid_t>(fields[2]),
             static_cast<dev_t>(static_cast<unsigned>(fields[3])),
             state != 'Z' && state != 'X',
             state == 'T'};
    return true;
}

// Children are listed under the thread that started them, so the lists of all threads are gone
// through. One readable list is enough for true; false means the process is gone or the system
// keeps no such lists.
bool ForEachChild(pid_t pid, void (*take)(pid_t, void*), void* context) {
    struct Listing {
        pid_t pid;
        void (*take)(pid_t, void*);
        void* context;
        bool listed;  // a thread that ends meanwhile takes its list with it
    } listing{pid, take, context, false};
    const auto list = [](pid_t thread, void* listing_of) {
        auto& listing = *static_cast<Listing*>(listing_of);
        const ProcPath children = ProcPath(listing.pid).Add("/task/").Add(thread).Add("/children");
        // The call stands first so that it runs even after an earlier list was read.
        listing.listed = ForEachNumberIn(children.Text(), listing.take, listing.context) || listing.listed;
    };
    return ForEachNumberedEntry(ProcPath(pid).Add("/task").Text(), list, &listing) && listing.listed;
}

void ForEachProcess(void (*visit)(pid_t, void*), void* context) { ForEachNumberedEntry("/proc", visit, context); }

bool ForEachDescriptor(pid_t pid, void (*take)(int, void*), void* context) {
    return ForEachNumberedEntry(ProcPath(pid).Add("/fd").Text(), take, context);
}

bool DescendsFrom(const ProcessEntry& entry, pid_t ancestor) {
    ProcessEntry forebear = entry;
    // Stops below process 1, the root of the tree, so an ancestor of 1 is never matched; nor does
    // a process descend from itself.
    for (int depth = 0; depth < kDeepest && forebear.parent > 1; ++depth) {
        if (forebear.parent == ancestor) return true;
        if (!ReadEntry(forebear.parent, forebear)) return false;
    }
    return false;
}

bool PendingProcesses::Push(pid_t pid) {
    if (count_ == size_) return false;
    room_[count_++] = pid;
    return true;
}

// Takes the newest first, so a branch is followed down before its older siblings.
bool PendingProcesses::Pop(pid_t& pid) {
    if (count_ == 0) return false;
    pid = room_[--count_];
    return true;
}

bool ForEachDescendant(PendingProcesses& pending, void (*visit)(pid_t, void*), void* context) {
    struct Walk {
        PendingProcesses& pending;
        void (*visit)(pid_t, void*);
        void* context;
    } walk{pending, visit, context};
    const auto take = [](pid_t child, void* walking) {
        auto& walk = *static_cast<Walk*>(walking);
        walk.visit(child, walk.context);
        walk.pending.Push(child);
    };
    const pid_t self = getpid();
    // Only the launcher's own lists decide the result: they open even when it has no children, so
    // false sends the caller to look through every process instead.
    if (!ForEachChild(self, take, &walk)) return false;
    // A parent that ended meanwhile just adds nothing. Pending parents wait in the caller's room
    // instead of in recursion, so a deep tree takes no more stack.
    for (pid_t parent; pending.Pop(parent);) ForEachChild(parent, take, &walk);
    return true;
}

}  // namespace terminal::posix
