"""The terminal emulators under test: how each is started with a program in
a window of a given size, in DejaVu Sans Mono, its cursor blinking only
where nothing stops it, and where its text area lies in its window."""
import os
import shutil
import unittest

FONT = "DejaVu Sans Mono"
HERE = os.path.dirname(os.path.abspath(__file__))


class Emulator:
    name = None
    executable = None  # the command that starts it
    package = None  # the Debian package that brings it
    border = 0  # pixels between the window's edge and its text area
    holds_keys = False  # a key may wait in it until the next X event comes

    def command(self, title, rows, columns, program):
        raise NotImplementedError

    def env(self, directory):
        """What it needs in its environment beyond the test's; `directory`
        is the window's own, for settings it writes back."""
        return {"LANG": "C.UTF-8", "LC_ALL": ""}

    def text_area(self, width, height, rows, columns):
        """(left, top, width, height) in pixels of the cells of a window of that size."""
        border = self.border
        return (border, border, (width - 2 * border) // columns * columns,
                (height - 2 * border) // rows * rows)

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
    """st, which sends keys of its own for Insert, Delete and Ctrl-End (CSI 4
    h, CSI P and CSI J)."""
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

    def env(self, directory):
        # No graphics card: OpenGL 3.3 from Mesa's software renderer.
        return {**super().env(directory), "LIBGL_ALWAYS_SOFTWARE": "1"}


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

    def env(self, directory):
        return {**super().env(directory), "LIBGL_ALWAYS_SOFTWARE": "1"}


class Xfce4Terminal(Emulator):
    name, executable, package = "xfce4-terminal", "xfce4-terminal", "xfce4-terminal"

    def command(self, title, rows, columns, program):
        return ["xfce4-terminal", "--disable-server", f"--geometry={columns}x{rows}+0+0", f"--font={FONT} 12",
                "--hide-menubar", "--hide-toolbar", "--hide-scrollbar", "--hide-borders",
                f"--title={title}", "--dynamic-title-mode=none", "-x", *program]


class Konsole(Emulator):
    name, executable, package = "konsole", "konsole", "konsole"

    def command(self, title, rows, columns, program):
        profile = {"Font": f"{FONT},12,-1,5,50,0,0,0,0,0", "TerminalColumns": columns, "TerminalRows": rows,
                   "TerminalMargin": 0, "ScrollBarPosition": 2, "BlinkingCursorEnabled": "false",
                   "LocalTabTitleFormat": title, "TabTitleFormat": title}
        settings = [part for key, value in profile.items() for part in ("-p", f"{key}={value}")]
        return ["konsole", "--nofork", "--hide-menubar", "--hide-tabbar", *settings, "-e", *program]

    def env(self, directory):
        # Its settings, copied where it may write them back: no toolbars,
        # no tab bar, no window size remembered.
        settings = os.path.join(directory, "konsole")
        shutil.copytree(os.path.join(HERE, "konsole"), settings)
        return {**super().env(directory), "QT_QPA_PLATFORM": "xcb", "XDG_CONFIG_HOME": settings,
                "XDG_DATA_HOME": settings}

    def text_area(self, width, height, rows, columns):
        # Three pixels at the left, none at the top, the rest at the right.
        left = 3
        return left, 0, (width - left) // columns * columns, height // rows * rows


class Zutty(Emulator):
    name, executable, package = "zutty", "zutty", "zutty"
    # It waits on its X connection only for bytes to read: an event its
    # drawing thread took in meanwhile, such as a key typed while it draws
    # the window newly focused, waits until another event comes.
    holds_keys = True

    def command(self, title, rows, columns, program):
        return ["zutty", "-font", "DejaVuSansMono", "-fontsize", "16", "-fontpath", "/usr/share/fonts/truetype",
                "-geometry", f"{columns}x{rows}", "-border", "0", "-title", title, "-quiet", "-e", *program]

    def env(self, directory):
        return {**super().env(directory), "LIBGL_ALWAYS_SOFTWARE": "1"}


class ScreenInXterm(Xterm):
    """GNU screen in xterm: the program in one of screen's windows, with no
    message at the start and no status line; screen's own terminal
    (TERM=screen) between the program and xterm."""
    name, executable, package = "screen", "screen", "screen"

    def command(self, title, rows, columns, program):
        screenrc = os.path.join(HERE, "screenrc")
        return super().command(title, rows, columns, ["screen", "-c", screenrc, *program])

    def require(self):
        Xterm().require()
        super().require()


EMULATORS = {emulator.name: emulator for emulator in (Xterm(), Urxvt(), St(), Kitty(), Mlterm(), Alacritty(),
                                                      Xfce4Terminal(), Konsole(), Zutty(), ScreenInXterm())}
