"""The terminal emulators under test: how each is started with a program in
a window of a given size, in DejaVu Sans Mono, its cursor blinking only
where nothing stops it, and where its text area lies in its window."""
import os
import shutil
import unittest

FONT = "DejaVu Sans Mono"


class Emulator:
    name = None
    executable = None  # the command that starts it
    package = None  # the Debian package that brings it
    border = 0  # pixels between the window's edge and its text area

    def command(self, title, rows, columns, program):
        raise NotImplementedError

    def env(self):
        """What it needs in its environment beyond the test's."""
        return {"LANG": "C.UTF-8", "LC_ALL": ""}

    def blinks(self, shape):
        """Whether it blinks a cursor of that DECSCUSR shape, as started here."""
        return False

    def require(self):
        if shutil.which(self.executable) is None:
            raise unittest.SkipTest(f"{self.name} cannot start: {self.executable} is not installed"
                                    f" (scripts/deps installs {self.package})")


class Xterm(Emulator):
    name, executable, package = "xterm", "xterm", "xterm"

    def __init__(self, *resources):
        """`resources`: settings a user may have, such as "XTerm*modifyOtherKeys: 2"."""
        self.resources = ("XTerm*cursorBlink: never", *resources)

    def command(self, title, rows, columns, program):
        settings = [part for resource in self.resources for part in ("-xrm", resource)]
        return ["xterm", "-u8", "-fa", FONT, "-fs", "12", "-geometry", f"{columns}x{rows}+0+0", "-b", "0",
                "-bw", "0", "+sb", "-title", title, *settings, "-e", *program]


class Urxvt(Emulator):
    name, executable, package = "urxvt", "urxvt", "rxvt-unicode"

    def command(self, title, rows, columns, program):
        return ["urxvt", "-fn", f"xft:{FONT}:pixelsize=16", "-geometry", f"{columns}x{rows}+0+0", "-b", "0",
                "-w", "0", "+sb", "-title", title, "-e", *program]

    def blinks(self, shape):
        # The odd shapes and the default blink, whatever its settings say.
        return shape % 2 == 1 or shape == 0


class St(Emulator):
    name, executable, package = "st", "stterm", "stterm"
    border = 2  # borderpx, built in

    def command(self, title, rows, columns, program):
        return ["stterm", "-f", f"{FONT}:pixelsize=16", "-g", f"{columns}x{rows}+0+0", "-t", title, "-e", *program]


class Kitty(Emulator):
    name, executable, package = "kitty", "kitty", "kitty"

    def command(self, title, rows, columns, program):
        options = {"font_family": FONT, "font_size": "12", "remember_window_size": "no",
                   "initial_window_width": f"{columns}c", "initial_window_height": f"{rows}c",
                   "window_padding_width": "0", "cursor_blink_interval": "0", "placement_strategy": "top-left",
                   "confirm_os_window_close": "0", "enable_audio_bell": "no"}
        settings = [part for key, value in options.items() for part in ("-o", f"{key}={value}")]
        return ["kitty", "--config", "NONE", *settings, "--title", title, *program]

    def env(self):
        # No graphics card: OpenGL 3.3 from Mesa's software renderer.
        return {**super().env(), "LIBGL_ALWAYS_SOFTWARE": "1"}


class Mlterm(Emulator):
    name, executable, package = "mlterm", "mlterm", "mlterm"

    def command(self, title, rows, columns, program):
        return ["mlterm", "--type=xft", f"--deffont={FONT}", "--fontsize=16", f"--geometry={columns}x{rows}+0+0",
                "--border=0", "--sb=false", "--bel=none", "--logmsg=false", "--restart=false", "--xim=false",
                f"--title={title}", "-e", *program]


class Alacritty(Emulator):
    name, executable, package = "alacritty", "alacritty", "alacritty"

    def command(self, title, rows, columns, program):
        options = {"font.normal.family": FONT, "font.size": "12", "window.dimensions.columns": columns,
                   "window.dimensions.lines": rows, "window.position.x": 0, "window.position.y": 0,
                   "window.padding.x": 0, "window.padding.y": 0, "scrolling.history": 0}
        settings = [part for key, value in options.items() for part in ("-o", f"{key}={value}")]
        return ["alacritty", "--config-file", "/dev/null", *settings, "--title", title, "-e", *program]

    def env(self):
        return {**super().env(), "LIBGL_ALWAYS_SOFTWARE": "1"}


class Xfce4Terminal(Emulator):
    name, executable, package = "xfce4-terminal", "xfce4-terminal", "xfce4-terminal"

    def command(self, title, rows, columns, program):
        return ["xfce4-terminal", "--disable-server", f"--geometry={columns}x{rows}+0+0", f"--font={FONT} 12",
                "--hide-menubar", "--hide-toolbar", "--hide-scrollbar", "--hide-borders",
                f"--title={title}", "--dynamic-title-mode=none", "-x", *program]


class Zutty(Emulator):
    name, executable, package = "zutty", "zutty", "zutty"

    def command(self, title, rows, columns, program):
        return ["zutty", "-font", "DejaVuSansMono", "-fontsize", "16", "-fontpath", "/usr/share/fonts/truetype",
                "-geometry", f"{columns}x{rows}", "-border", "0", "-title", title, "-quiet", "-e", *program]

    def env(self):
        return {**super().env(), "LIBGL_ALWAYS_SOFTWARE": "1"}


class ScreenInXterm(Xterm):
    """GNU screen in xterm: the program in one of screen's windows, with no
    message at the start and no status line."""
    name, executable, package = "screen", "screen", "screen"

    def command(self, title, rows, columns, program):
        screenrc = os.path.join(os.path.dirname(os.path.abspath(__file__)), "screenrc")
        return super().command(title, rows, columns, ["screen", "-c", screenrc, *program])

    def require(self):
        Xterm().require()
        super().require()


EMULATORS = {emulator.name: emulator for emulator in (Xterm(), Urxvt(), St(), Kitty(), Mlterm(), Alacritty(),
                                                      Xfce4Terminal(), Zutty(), ScreenInXterm())}
