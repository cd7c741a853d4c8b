"""A stand-in for a full-screen tool that suspends itself as vim does. In
modes of its own (no echo, no line editing, Ctrl-Z still a signal) it writes
them (`stty -g`) to the file "before" and its process id to "pids", waits for
the file "go", then writes its modes to "after". Stopped, it gives the
terminal back in the modes it found and stops its whole process group;
continued, it takes its own modes again."""
import os
import signal
import subprocess
import termios
import time


def settings():
    return subprocess.run(["stty", "-g"], stdin=0, capture_output=True, text=True, check=True).stdout


found = termios.tcgetattr(0)
own = termios.tcgetattr(0)
own[3] &= ~(termios.ECHO | termios.ICANON)
termios.tcsetattr(0, termios.TCSANOW, own)


def suspend(sig, frame):
    termios.tcsetattr(0, termios.TCSANOW, found)
    signal.signal(signal.SIGTSTP, signal.SIG_DFL)
    os.kill(0, signal.SIGTSTP)  # the group stops here
    signal.signal(signal.SIGTSTP, suspend)
    termios.tcsetattr(0, termios.TCSANOW, own)


signal.signal(signal.SIGTSTP, suspend)
with open("before", "w") as before:
    before.write(settings())
with open("pids", "a") as pids:
    pids.write(f"{os.getpid()}\n")
while not os.path.exists("go"):
    time.sleep(0.05)
with open("after", "w") as after:
    after.write(settings())
