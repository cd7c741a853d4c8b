"""obmenu inside tmux: a real terminal emulator, driven by tmux's own commands."""
import itertools
import os
import shlex
import shutil
import subprocess
import tempfile
import time

from harness import OBMENU

SERVERS = itertools.count()


class Key(str):
    """A tmux key name, as opposed to literal text."""


ESCAPE = Key("Escape")


class Tmux:
    """A tmux server of its own, running obmenu in a single 80x25 pane. The
    pane outlives obmenu, showing what it left, and its exit status is kept."""

    def __init__(self, term, path):
        self.dir = tempfile.mkdtemp(prefix="obmenu-tmux-")
        self.socket = f"obmenu-test-{os.getpid()}-{next(SERVERS)}"
        self.status_file = os.path.join(self.dir, "status")
        config = os.path.join(self.dir, "tmux.conf")
        with open(config, "w") as conf:
            conf.write(f"set -g default-terminal {term}\nset -g status off\n")
        self.env = {**os.environ, "LANG": "C.UTF-8"}
        # tmux gives the pane the PATH of its client, whatever -e says.
        command = " ".join(shlex.quote(arg) for arg in [
            "sh", "-c", 'PATH="$1" "$2"; echo $? > "$3"; exec sleep 600',
            "sh", path, os.path.abspath(OBMENU), self.status_file])
        self.tmux("-f", config, "new-session", "-d", "-x", "80", "-y", "25", command)
        self.socket_path = self.value("socket_path")

    def exit_status(self):
        """obmenu's exit status, or None while it runs."""
        if not os.path.exists(self.status_file):
            return None
        with open(self.status_file) as status:
            text = status.read()
        return int(text) if text.endswith("\n") else None

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, *args], env=self.env, check=True,
                              capture_output=True, text=True).stdout

    def lines(self):
        return self.tmux("capture-pane", "-p").split("\n")[:25]

    def shows(self, text):
        return any(text in line for line in self.lines())

    def value(self, name):
        return self.tmux("display-message", "-p", f"#{{{name}}}").strip()

    def wait_for(self, predicate, what, limit=10):
        end = time.monotonic() + limit
        while not predicate():
            if time.monotonic() > end:
                raise AssertionError(f"timed out waiting for {what}; pane:\n" + "\n".join(self.lines()))
            time.sleep(0.05)

    def type(self, keys):
        for key in keys:
            if isinstance(key, Key):
                self.tmux("send-keys", key)
            else:
                self.tmux("send-keys", "-l", key)
            if key == ESCAPE:
                # A lone Esc is told from a sequence by a pause: the next
                # keys wait until it has cleared the line.
                self.wait_for(lambda: self.lines()[20][16:64].strip() == "", "Esc to clear the line")

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], env=self.env, capture_output=True)
        # The server leaves its socket behind.
        if os.path.exists(self.socket_path):
            os.remove(self.socket_path)
        shutil.rmtree(self.dir, ignore_errors=True)
