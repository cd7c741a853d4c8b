"""A tmux server of its own, with a single 80x25 pane in which a shell runs
the program under test. The pane outlives the program, showing what it left,
and its exit status is kept."""
import itertools
import os
import shlex
import shutil
import subprocess
import tempfile

SERVERS = itertools.count()


class TmuxPane:
    def __init__(self, term, script, arguments, env, cwd=None):
        """`script` is shell text that runs the program with `arguments` as
        its positional parameters."""
        self.dir = tempfile.mkdtemp(prefix="obmenu-tmux-")
        self.socket = f"obmenu-test-{os.getpid()}-{next(SERVERS)}"
        self.status_file = os.path.join(self.dir, "status")
        config = os.path.join(self.dir, "tmux.conf")
        with open(config, "w") as conf:
            conf.write(f"set -g default-terminal {term}\nset -g status off\n")
        self.env = env
        command = " ".join(shlex.quote(arg) for arg in [
            "sh", "-c", f'status=$1; shift; {script}; echo $? > "$status"; exec sleep 600',
            "sh", self.status_file, *arguments])
        self.run_tmux(["-f", config, "new-session", "-d", "-x", "80", "-y", "25", *(["-c", cwd] if cwd else []),
                       command])
        self.socket_path = self.run_tmux(["display-message", "-p", "#{socket_path}"]).decode().strip()

    def run_tmux(self, args):
        return subprocess.run(["tmux", "-L", self.socket, *args], env=self.env, check=True,
                              capture_output=True).stdout

    def exit_status(self):
        """The program's exit status, or None while it runs."""
        if not os.path.exists(self.status_file):
            return None
        with open(self.status_file) as status:
            text = status.read()
        return int(text) if text.endswith("\n") else None

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], env=self.env, capture_output=True)
        # The server leaves its socket behind.
        if os.path.exists(self.socket_path):
            os.remove(self.socket_path)
        shutil.rmtree(self.dir, ignore_errors=True)
