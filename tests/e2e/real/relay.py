"""Runs a program on a pseudo-terminal of its own inside the terminal it is
started in, passing every byte both ways unchanged and logging each chunk
with its direction, so that a test sees what the program and the terminal
said to each other. Usage: relay.py LOG STATUS PROGRAM [ARGUMENT...]

The log is a series of records: one byte of direction (OUT from the program,
IN from the terminal), four bytes of length (big-endian), the bytes. STATUS
receives the program's exit status once it has ended (-N for signal N)."""
import fcntl
import os
import pty
import select
import signal
import struct
import sys
import termios
import tty

OUT, IN = b">", b"<"


def read_log(path):
    """[(direction, bytes), ...] as logged so far."""
    with open(path, "rb") as log:
        data = log.read()
    records, at = [], 0
    while at + 5 <= len(data):
        (length,) = struct.unpack(">I", data[at + 1:at + 5])
        if at + 5 + length > len(data):
            break
        records.append((data[at:at + 1], data[at + 5:at + 5 + length]))
        at += 5 + length
    return records


def write_all(fd, data):
    while data:
        data = data[os.write(fd, data):]


def copy_size(source, target):
    fcntl.ioctl(target, termios.TIOCSWINSZ, fcntl.ioctl(source, termios.TIOCGWINSZ, b"\0" * 8))


def start(program, modes):
    """The program on a new pseudo-terminal in the terminal's modes, as the
    leader of a session of its own with that terminal as its controlling one."""
    master, slave = pty.openpty()
    termios.tcsetattr(slave, termios.TCSANOW, modes)
    copy_size(0, slave)
    pid = os.fork()
    if pid == 0:
        os.close(master)
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        for fd in (0, 1, 2):
            os.dup2(slave, fd)
        os.close(slave)
        os.execvp(program[0], program)
    os.close(slave)
    return pid, master


def main(log_path, status_path, *program):
    modes = termios.tcgetattr(0)
    pid, master = start(list(program), modes)
    signal.signal(signal.SIGWINCH, lambda *_: copy_size(0, master))
    tty.setraw(0)
    with open(log_path, "ab", buffering=0) as log:
        def record(direction, data):
            log.write(direction + struct.pack(">I", len(data)) + data)

        while True:
            try:
                ready, _, _ = select.select([0, master], [], [])
            except InterruptedError:
                continue
            if master in ready:
                try:
                    data = os.read(master, 65536)
                except OSError:  # EIO: every holder of the program's side has closed it
                    data = b""
                if not data:
                    break
                record(OUT, data)
                write_all(1, data)
            if 0 in ready:
                data = os.read(0, 65536)
                if not data:
                    break
                record(IN, data)
                write_all(master, data)
    _, status = os.waitpid(pid, 0)
    termios.tcsetattr(0, termios.TCSADRAIN, modes)
    with open(status_path + ".part", "w") as status_file:
        status_file.write(f"{os.waitstatus_to_exitcode(status)}\n")
    os.rename(status_path + ".part", status_path)


if __name__ == "__main__":
    main(*sys.argv[1:])
