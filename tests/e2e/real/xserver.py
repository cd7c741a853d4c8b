"""A virtual X server of its own (Xvfb), the one window a terminal opens on
it, and pictures of that window read back pixel for pixel (xwd)."""
import ctypes
import os
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import zlib

SCREEN = "1600x1000x24"
PR_SET_PDEATHSIG = 1


def ended_with_the_test():
    """For a child process: ends it when the test ends, however the test ends."""
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


class XServer:
    """An Xvfb on the first free display; fails, saying why, where none can start."""

    def __init__(self):
        missing = [tool for tool in ("Xvfb", "xdotool", "xwd") if shutil.which(tool) is None]
        if missing:
            raise AssertionError(f"{', '.join(missing)} not installed (scripts/deps installs them):"
                                 " the real-terminal tests need a virtual X server")
        self.log = tempfile.TemporaryFile()
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN,
                                      "-nolisten", "tcp", "-noreset"],
                                     pass_fds=[write_end], stdin=subprocess.DEVNULL,
                                     stdout=self.log, stderr=self.log, preexec_fn=ended_with_the_test)
        os.close(write_end)
        # The display's number is written once the server takes connections.
        with os.fdopen(read_end) as number:
            self.display = ":" + number.read().strip()
        if self.display == ":":
            self.proc.wait()
            self.log.seek(0)
            raise AssertionError("no X server could start:\n" + self.log.read().decode(errors="replace"))

    def env(self, extra=None):
        return {**os.environ, "DISPLAY": self.display, **(extra or {})}

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env(), check=True,
                              capture_output=True, text=True).stdout

    def window(self, title, gone, limit=60):
        """The id of the window of that title, once it is shown; None if
        `gone()` says what was to show it has ended first."""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if gone():
                return None
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                                   env=self.env(), capture_output=True, text=True).stdout.split()
            if found:
                return found[0]
            time.sleep(0.1)
        raise AssertionError(f"no window {title!r} appeared on {self.display}")

    def close(self):
        self.proc.terminate()
        self.proc.wait()
        self.log.close()


class Shot:
    """A window's picture as xwd gives it: rows of pixels, 4 bytes each."""

    def __init__(self, data):
        header = struct.unpack(">25I", data[:100])
        header_size, depth, self.width, self.height = header[0], header[3], header[4], header[5]
        byte_order, bits_per_pixel, bytes_per_line, colours = header[7], header[11], header[12], header[19]
        if depth not in (24, 32) or (bits_per_pixel, byte_order) != (32, 0):
            raise AssertionError(f"unexpected picture format: depth {depth}, {bits_per_pixel} bits a pixel,"
                                 f" byte order {byte_order}")
        pixels = header_size + 12 * colours
        self.rows = [data[pixels + y * bytes_per_line:pixels + y * bytes_per_line + 4 * self.width]
                     for y in range(self.height)]

    def blank(self):
        """Whether every pixel is the same."""
        first = self.rows[0][:4] * self.width
        return all(row == first for row in self.rows)

    def differences(self, other, area):
        """The pixels of the area (left, top, width, height) that differ, as (x, y)."""
        left, top, width, height = area
        found = []
        for y in range(top, top + height):
            mine, theirs = self.rows[y][4 * left:4 * (left + width)], other.rows[y][4 * left:4 * (left + width)]
            if mine != theirs:
                found += [(left + x, y) for x in range(width) if mine[4 * x:4 * x + 4] != theirs[4 * x:4 * x + 4]]
        return found

    def save_png(self, path):
        """For a person to look at: the pixels are stored blue, green, red, unused."""
        raw = bytearray()
        for row in self.rows:
            rgb = bytearray(3 * self.width)
            rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
            raw += b"\0" + rgb
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
        with open(path, "wb") as png:
            png.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
                      + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def shoot(server, window):
    return Shot(subprocess.run(["xwd", "-silent", "-id", window], env=server.env(), check=True,
                               capture_output=True).stdout)
