"""A stand-in for a tool with job control of its own that ends with a job
stopped, as `bash -i` does after Ctrl-Z in vim and `exit`: it starts a child
in a process group of its own, which stops, and ends once it has stopped.
The child writes its process id to the file "pids"; hung up, it writes it to
"hung-up" and ends. With the argument "kept", the child's parent is a keeper
that lives on in the tool's own group, as a shell that could still continue
the job, and notes its process id after the child's; the tool ends without it."""
import os
import signal
import sys
import time


def note(name, pid):
    with open(name, "a") as file:
        file.write(f"{pid}\n")


def start_stopped_child(group=0):
    pid = os.fork()
    if pid == 0:
        os.setpgid(0, group)

        def hung_up(sig, frame):
            note("hung-up", os.getpid())
            os._exit(0)

        signal.signal(signal.SIGHUP, hung_up)
        note("pids", os.getpid())
        os.kill(os.getpid(), signal.SIGSTOP)
        os._exit(1)  # continued without a hang-up
    os.waitpid(pid, os.WUNTRACED)


if sys.argv[1:] == ["kept"]:
    stopped, told = os.pipe()
    if os.fork() == 0:
        os.close(stopped)
        os.dup2(os.open(os.devnull, os.O_RDONLY), 0)  # it does not read the keyboard
        start_stopped_child()
        note("pids", os.getpid())
        os.write(told, b"x")
        time.sleep(60)
        os._exit(0)
    os.close(told)
    os.read(stopped, 1)
elif sys.argv[1:] == ["outsider"]:
    start_stopped_child(os.getpgid(os.getsid(0)))
else:
    start_stopped_child()
