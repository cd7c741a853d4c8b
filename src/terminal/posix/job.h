#pragma once
// The job of a command: the processes its interpreter starts, which the
// launcher waits for, stops and continues with itself, and ends. Where the
// system shows the launcher its descendants wherever they go (Linux,
// linux_job.cpp), the job is every descendant in the launcher's own process
// group, the interpreter's orphans adopted by the launcher. Elsewhere
// (portable_job.cpp) it is a process group of its own, which the
// interpreter leads and which has the terminal while it runs: what leaves
// that group is out of the launcher's sight.
#include <spawn.h>
#include <sys/types.h>

#include <span>
#include <vector>

namespace terminal::posix {

// Readies the spawn of the interpreter for its job.
void PrepareJob(posix_spawnattr_t& attributes, short& flags);
// The interpreter runs as `interpreter`: its job begins.
void JobStarted(pid_t interpreter);

// The terminal's foreground, where the launcher's group has it, goes to
// the job, as at its start.
void GiveTerminalToJob();

// No process of the launcher's group has its parent in another group of
// its session (no shell with job control): the system discards a stop of
// the group, from the terminal or from outside.
bool GroupOrphaned();

// Something of the job stopped without the launcher being told: Ctrl-Z
// typed to a job that holds the terminal's foreground alone, or a stop sent
// to a process of the job (where the job is a process group, to its leader).
bool JobStoppedAlone();

// Once the job has ended: each process group it left stopped, all of whose
// members are the launcher's descendants and none of which has a parent in
// another group of the session but the launcher, which adopted it, is hung
// up and continued, as the system does with a stopped group that is
// orphaned. A group that holds any other process, or that cannot be judged,
// is left alone.
void ReleaseStoppedOrphans();

// How long the job is given to end once asked, before it is made to; and
// how long what was killed is given to go, its orphans with it.
inline constexpr int kGraceBeforeKillMs = 2000;
inline constexpr int kGraceAfterKillMs = 2000;

// The launcher is going away, or the terminal is: each process of the job
// is asked to end by `ask` (SIGTERM or SIGHUP) and continued to hear it,
// each newcomer too, and after the grace killed, with whatever the killed
// leave behind; returns once none is left, or a bounded while later. The
// terminal's foreground is the launcher's group's again. Async-signal-safe:
// a crash ends the job from the signal handler.
void EndJob(int ask);

// A process of the job, held by a descriptor that goes on meaning it when
// its number is used again (where the system has none, by its number
// alone), or where the job is a process group, the whole group.
class JobProcess {
public:
    explicit JobProcess(pid_t pid);
    ~JobProcess();
    JobProcess(JobProcess&& other) noexcept;
    JobProcess& operator=(JobProcess&& other) noexcept;

    pid_t Pid() const { return pid_; }
    void Signal(int sig) const;

private:
    friend bool WaitForAnyEnd(std::span<const JobProcess> processes, int timeout_ms, int terminal);

    pid_t pid_;
    int fd_;
};

enum class JobPart {
    All,      // every process of the job
    Readers,  // those that hold the launcher's standard input, the keyboard, on a
              // descriptor but for standard output and error: they can read it
    Running,  // those not stopped
    Stopped,  // those stopped
};

// The job's processes. Each is held before it is found to belong, so that
// the process held is the one found.
std::vector<JobProcess> FindJob(JobPart part);

// Waits until one of the processes ends, a signal arrives or the terminal
// on descriptor `terminal` (if not -1) hangs up, at most `timeout_ms` (-1:
// no limit). True once the terminal has hung up.
bool WaitForAnyEnd(std::span<const JobProcess> processes, int timeout_ms = -1, int terminal = -1);

}  // namespace terminal::posix
