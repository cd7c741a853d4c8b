// Running the interpreter in the launcher's environment: the terminal as
// found, the signal dispositions and mask the launcher inherited, the
// launcher out of the way of the keyboard's signals, and a wait that lasts as
// long as anything of the job reads the keyboard and still hears terminating
// signals.
#include "terminal/posix/spawn.h"

#include <spawn.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <algorithm>
#include <chrono>
#include <set>

#include "terminal/posix/interpreter.h"
#include "terminal/posix/job.h"
#include "terminal/posix/signals.h"

extern char** environ;

namespace terminal::posix {
namespace {

using Clock = std::chrono::steady_clock;

// How long a job is given to stop before the launcher stops without the
// processes that go on.
constexpr auto kGraceBeforeStop = std::chrono::seconds(2);
// How often a job that is being stopped is looked at again for newcomers,
// a running one for a process of it that stopped, and one that reads the
// keyboard for a reader that stopped reading without ending (it left the
// group or the session, or closed the keyboard).
constexpr int kLookAgainMs = 100;

// Starts the interpreter with the dispositions and mask the launcher
// inherited; gives posix_spawn's error, but for a folder, which is told as
// one, and for an interpreter found nowhere.
int Spawn(const Interpreter& interpreter, const std::vector<std::string>& arguments, pid_t& pid) {
    if (interpreter.path.empty()) return ENOENT;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(interpreter.named.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const SignalInheritance inherited;
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigdefault(&attributes, &inherited.Defaults());
    posix_spawnattr_setsigmask(&attributes, &inherited.Mask());
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    PrepareJob(attributes, flags);
    posix_spawnattr_setflags(&attributes, flags);
    const int error = posix_spawn(&pid, interpreter.path.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error == 0) JobStarted(pid);
    // The system refuses to run a folder as it refuses a file without the right to run it.
    struct stat status {};
    if (error == EACCES && stat(interpreter.path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return EISDIR;
    return error;
}

// The interpreter's process: the launcher's child, whose number stays its
// own until the launcher reaps it.
class InterpreterProcess {
public:
    explicit InterpreterProcess(pid_t pid) : process_(pid) {}

    bool Ended() {
        ended_ = ended_ || ReapChildren(process_.Pid());
        return ended_;
    }
    const JobProcess& Process() const { return process_; }

private:
    JobProcess process_;
    bool ended_ = false;
};

// Waits until no process of the job runs, or the time is up; each is asked
// to stop, each newcomer too.
void StopJob() {
    const auto deadline = Clock::now() + kGraceBeforeStop;
    std::set<pid_t> asked;
    for (;;) {
        const std::vector<JobProcess> running = FindJob(JobPart::Running);
        if (running.empty() || Clock::now() >= deadline) return;
        for (const JobProcess& process : running)
            if (asked.insert(process.Pid()).second) process.Signal(SIGTSTP);
        WaitForAnyEnd(running, kLookAgainMs);
    }
}

// The job and the launcher stop together, as a shell's job does. Stopped
// from outside, the launcher asks the job to stop, gives the terminal back
// as found and, continued, gives the job the modes it had, but for a job
// that put the terminal in order itself on its way to the stop (as vim
// does), which sets its modes again itself. A job that was told to stop
// with the launcher (Ctrl-Z), or that stopped by itself, sees to its modes
// itself; what of it still runs is asked to stop. Where nothing could
// continue the launcher (no shell with job control started it), it goes on
// at once and continues the job itself.
void StopWithJob(StopFor stop) {
    const auto continue_job = [](JobPart part) {
        for (const JobProcess& process : FindJob(part)) process.Signal(SIGCONT);
    };
    if (GroupOrphaned()) return continue_job(JobPart::Stopped);
    const bool from_outside = stop == StopFor::Launcher;
    termios running{}, stopped{};
    const bool noted = from_outside && tcgetattr(STDIN_FILENO, &running) == 0;
    StopJob();
    const bool kept =
        noted && tcgetattr(STDIN_FILENO, &stopped) == 0 && std::memcmp(&running, &stopped, sizeof running) == 0;
    StopWithCommand(from_outside);
    if (kept) SetModes(running);
    GiveTerminalToJob();
    continue_job(JobPart::All);
}

// The terminal the job runs on, watched for its hang-up: without a
// controlling terminal nothing else would tell the job that it has gone.
int TerminalFd() {
    if (isatty(STDIN_FILENO)) return STDIN_FILENO;
    return isatty(STDOUT_FILENO) ? STDOUT_FILENO : -1;
}

// The menu comes back once the interpreter has ended and nothing of its
// job can read the keyboard any more. Background processes that only write
// to the terminal and daemons (a session of their own) are not waited for.
// The terminal going away ends the job as a hang-up does.
RunStatus WaitForJob(pid_t pid) {
    InterpreterProcess interpreter(pid);
    const int terminal = TerminalFd();
    bool hung_up = false;
    for (;;) {
        if (hung_up) {
            EndJob(SIGHUP);
            return RunStatus::Finished;
        }
        if (const int sig = PendingTermination(); sig != 0) {
            EndJob(sig == SIGHUP ? SIGHUP : SIGTERM);
            return RunStatus::Terminated;
        }
        if (const StopFor stop = TakeStop(); stop != StopFor::Nothing) StopWithJob(stop);
        const bool running = !interpreter.Ended();
        std::vector<JobProcess> readers;
        if (!running) readers = FindJob(JobPart::Readers);
        if (!running && readers.empty()) {
            ReleaseStoppedOrphans();
            return RunStatus::Finished;
        }
        if (JobStoppedAlone()) {
            StopWithJob(StopFor::Group);
            continue;
        }
        // Looked at again now and then: nothing tells of a stop deeper in the job.
        if (running)
            hung_up = WaitForAnyEnd({&interpreter.Process(), 1}, kLookAgainMs, terminal);
        else
            hung_up = WaitForAnyEnd(readers, kLookAgainMs, terminal);
    }
}

}  // namespace

RunResult RunInterpreter(const Interpreter& interpreter, const std::vector<std::string>& arguments) {
    pid_t pid = 0;
    const int error = Spawn(interpreter, arguments, pid);
    if (error == 0) return WaitForJob(pid);
    const RunStatus status = error == ENOMEM || error == EAGAIN ? RunStatus::NoMemory : RunStatus::CannotStart;
    return {status, interpreter.named, std::strerror(error), interpreter.named_by};
}

}  // namespace terminal::posix
