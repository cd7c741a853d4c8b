"""A stand-in for a tool with job control of its own: it moves into a process
group of its own, makes that the terminal's foreground and ends. Given a file
name, it waits for that file first. It writes the foreground group it left
to the file "taken" in its working directory."""
import os
import signal
import sys
import time

signal.signal(signal.SIGTTOU, signal.SIG_IGN)  # taken from the background as well
if len(sys.argv) > 1:
    while not os.path.exists(sys.argv[1]):
        time.sleep(0.05)
os.setpgid(0, 0)
os.tcsetpgrp(2, os.getpgrp())
with open("taken.part", "w") as taken:
    taken.write(str(os.tcgetpgrp(2)))
os.rename("taken.part", "taken")
