#!/usr/bin/python3
"""Walks the client's windows and the updater's window over AT-SPI, as a screen reader sees them.

Starts a private Xvfb, a private session bus with the AT-SPI bus on it, the demo service, the
real client from a copy of AppDir (logged in by keyboard) and the real updater, then lists every
control without a name in the login dialog, the main window (on several of its pages), the mini
lyrics window, the about box and the updater's window. Controls are the roles a user operates:
buttons, toggles, check boxes, radios, combo boxes, sliders, spin boxes, entries, menus and menu
items, page tabs, lists, tables and trees, progress bars. Scroll bars, separators, labels, cells
and headers are not counted: a scroll bar belongs to the list it scrolls, the rest are named by
their own text.

It also checks that each slider tells its value in words and that the mini lyrics window exposes
the line being sung as its text.

usage: atspi_walk.py BUILD_DIR     exit 0 pass, 1 fail, 77 skipped (a tool is missing)
"""

import importlib.util
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
WAIT_S = 20  # the longest any one thing may take to appear before the walk gives up

CONTROL_ROLES = {
    "push button", "toggle button", "check box", "radio button", "combo box", "slider",
    "spin button", "entry", "password text", "text", "menu", "menu item", "check menu item",
    "radio menu item", "page tab", "list", "list box", "table", "tree", "tree table",
    "progress bar",
}


def skip(why):
    print(f"SKIP: {why}")
    sys.exit(SKIP)


def bus_launcher():
    for path in ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"):
        if os.access(path, os.X_OK):
            return path
    return None


class Rig:
    """The private display, buses, demo service and programs; all ended by close()."""

    def __init__(self, build):
        self.build = build
        self.procs = []
        self.tmp = tempfile.mkdtemp(prefix="tb-a11y-")
        os.chmod(self.tmp, 0o700)
        self.env = dict(os.environ)
        for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
            self.env.pop(name, None)

    def start(self, argv, env=None, **kw):
        proc = subprocess.Popen(argv, env=env or self.env, **kw)
        self.procs.append(proc)
        return proc

    def close(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def start_display(self):
        read, write = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                   pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number

    def start_buses(self):
        address = "unix:path=" + os.path.join(self.tmp, "bus")
        bus = self.start(["dbus-daemon", "--session", "--nofork", "--address=" + address, "--print-address=1"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        if not bus.stdout.readline():
            raise RuntimeError("dbus-daemon did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.env["XDG_RUNTIME_DIR"] = self.tmp
        self.start([bus_launcher(), "--launch-immediately"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in until("the AT-SPI bus"):
            got = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                  "org.a11y.Bus.GetAddress"], env=self.env, capture_output=True, text=True)
            if got.returncode == 0 and "unix:" in got.stdout:
                break
        a11y_bus = re.search(r'string "([^"]+)"', got.stdout).group(1)
        # Started before any program: a program asks the registry once, at its start, and a
        # registry still being started on a loaded machine would leave it off the bus for good.
        for _ in until("the AT-SPI registry", limit=3 * WAIT_S):
            got = subprocess.run(["dbus-send", "--bus=" + a11y_bus, "--print-reply", "--dest=org.a11y.atspi.Registry",
                                  "/org/a11y/atspi/accessible/root", "org.freedesktop.DBus.Peer.Ping"],
                                 env=self.env, capture_output=True, text=True)
            if got.returncode == 0:
                break

    def start_service(self):
        service = self.start([os.path.join(self.build, "tonebrook-service"), "--port", "0"],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        for line in service.stdout:
            found = re.search(r"http://127\.0\.0\.1:(\d+)/", line)
            if found:
                return int(found.group(1))
        raise RuntimeError("the demo service did not start")

    def app_copy(self, name, port):
        """A copy of AppDir whose Config.xml points at 127.0.0.1:`port` and a download folder of its own."""
        folder = os.path.join(self.tmp, name)
        shutil.copytree(os.path.join(self.build, "AppDir"), folder, symlinks=True)
        downloads = os.path.join(folder, "dl")
        os.mkdir(downloads)
        config = os.path.join(folder, "Config.xml")
        with open(config, "rb") as f:
            text = f.read()
        text = re.sub(rb"http://(127\.0\.0\.1|localhost):[0-9]+", b"http://127.0.0.1:%d" % port, text)
        text = re.sub(rb'Mydownload="[^"]*"', b'Mydownload="' + downloads.encode() + b'"', text)
        with open(config, "wb") as f:
            f.write(text)
        return folder

    def program_env(self, home):
        env = dict(self.env)
        env.update(HOME=home, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
                   NO_AT_BRIDGE="0", LANG="C.UTF-8")
        return env

    def start_client(self):
        """The demo service and the client from a copy of AppDir pointed at it: (process, its log)."""
        port = self.start_service()
        folder = self.app_copy("client", port)
        log = os.path.join(self.tmp, "client.log")
        with open(log, "wb") as out:
            client = self.start([os.path.join(folder, "Tonebrook")], env=self.program_env(folder),
                                stdout=out, stderr=subprocess.STDOUT)
        return client, log

    def key(self, *keys):
        subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], env=self.env, check=True)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "20", text], env=self.env, check=True)

    def focus_window(self, title):
        for _ in until(f"the window {title!r}"):
            got = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$"],
                                 env=self.env, capture_output=True, text=True)
            ids = got.stdout.split()
            if ids:
                break
        subprocess.run(["xdotool", "windowfocus", "--sync", ids[0]], env=self.env, capture_output=True)
        return ids[0]


def until(what, limit=WAIT_S):
    """Yields until the caller breaks out; fails the walk when `what` has not come within `limit` seconds."""
    end = time.monotonic() + limit
    while time.monotonic() < end:
        yield
        time.sleep(0.1)
    raise RuntimeError(f"{what} did not come")


# --- the tree, as pyatspi shows it ---

def role(node):
    try:
        return node.getRoleName()
    except Exception:
        return ""


def states(node):
    try:
        return node.getState()
    except Exception:
        return None


def children(node):
    try:
        return [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        return []


def visible(node, pyatspi):
    s = states(node)
    return s is not None and s.contains(pyatspi.STATE_VISIBLE)


def walk(node, pyatspi, path=""):
    """(role, path, name) of every visible node under `node`; a hidden node hides its subtree."""
    for child in children(node):
        if child is None or not visible(child, pyatspi):
            continue
        r = role(child)
        here = f"{path}/{r}" + (f"[{child.name}]" if child.name and r not in CONTROL_ROLES else "")
        if r in ("table cell", "column header", "row header", "table row", "tree item", "list item"):
            continue  # named by their contents; a long list would only slow the walk
        yield r, here, child
        yield from walk(child, pyatspi, here)


def unnamed(window, pyatspi):
    found = []
    for r, path, node in walk(window, pyatspi):
        if r in CONTROL_ROLES and not (node.name or "").strip():
            # The object name Qt exposes in its attributes says which widget it is.
            try:
                ident = dict(a.split(":", 1) for a in node.getAttributes() if ":" in a).get("id", "")
            except Exception:
                ident = ""
            found.append(f"{path} {ident}".strip())
    return found


def find(node, pyatspi, role_name, name=None):
    for r, _, child in walk(node, pyatspi):
        if r == role_name and (name is None or child.name == name):
            return child
    return None


def window_named(app, name):
    for child in children(app):
        if child is not None and child.name == name:
            return child
    return None


def wait_window(app, name, pyatspi):
    for _ in until(f"the window {name!r} in the AT-SPI tree"):
        w = window_named(app, name)
        if w is not None and visible(w, pyatspi):
            return w


def wait_app(proc, log, pyatspi):
    # A loaded machine (the other tests of a parallel run) can hold the client's start and
    # the registry's answer for many seconds: this wait is the one that meets it.
    # The desktop's children are cached from the registry's events; one missed event would
    # hide the client for good, so the list is asked afresh each time.
    seen = []
    try:
        for _ in until(f"the application of process {proc.pid} on the AT-SPI bus", limit=3 * WAIT_S):
            if proc.poll() is not None:
                break
            desktop = pyatspi.Registry.getDesktop(0)
            try:
                desktop.clearCache()
            except Exception:
                pass
            seen = []
            for app in children(desktop):
                try:
                    seen.append(f"{app.name}:{app.get_process_id()}")
                    if app.get_process_id() == proc.pid:
                        return app
                except Exception:
                    pass
    except RuntimeError:
        pass
    with open(log, errors="replace") as f:
        said = f.read()[-2000:]
    state = "still running" if proc.poll() is None else f"ended with {proc.returncode}"
    if proc.poll() is None:
        state += ", threads " + ", ".join(thread_states(proc.pid))
    raise RuntimeError(f"process {proc.pid} ({state}) is not on the AT-SPI bus; the bus lists {seen}; "
                       f"it printed:\n{said}")


def thread_states(pid):
    """Each thread's name, state and where in the kernel it waits: what a stuck program is doing."""
    found = []
    for task in sorted(os.listdir(f"/proc/{pid}/task")):
        try:
            with open(f"/proc/{pid}/task/{task}/stat") as f:
                stat = f.read()
            with open(f"/proc/{pid}/task/{task}/wchan") as f:
                wchan = f.read()
            name = stat[stat.index("(") + 1:stat.rindex(")")]
            found.append(f"{name}:{stat[stat.rindex(')') + 2]}:{wchan or '-'}")
        except OSError:
            pass
    return found


def description(node):
    try:
        return node.description or ""
    except Exception:
        return ""


def text_of(node):
    try:
        t = node.queryText()
        return t.getText(0, t.characterCount)
    except Exception:
        return None


def lyric_lines():
    """Every lyric line of the demo service's melodies: the text after "=" in each phrase."""
    melodies = os.path.join(SOURCE_DIR, "service", "data", "melodies")
    lines = set()
    for name in os.listdir(melodies):
        with open(os.path.join(melodies, name), encoding="utf-8") as f:
            for line in f:
                if not line.startswith("#") and "=" in line:
                    lines.add(line.split("=", 1)[1].strip())
    return lines


def came(what, test, limit=WAIT_S):
    """True once `test()` holds; False when `what` has not come within `limit` seconds."""
    try:
        for _ in until(what, limit):
            if test():
                return True
    except RuntimeError:
        return False


class Walk:
    """The windows, each walked in turn; a step that fails is noted and the next one still runs."""

    def __init__(self, rig, pyatspi):
        self.rig = rig
        self.at = pyatspi
        self.failures = []
        self.report = {}
        self.app = None
        self.main = None

    def step(self, what, run):
        try:
            run()
        except Exception as error:  # one window's fault must not hide the others'
            self.failures.append(f"{what}: {error}")

    def check(self, app, window_name, label):
        window = wait_window(app, window_name, self.at)
        self.report[label] = unnamed(window, self.at)
        return window

    def press(self, name):
        button = find(self.main, self.at, "push button", name)
        if button is None:
            raise RuntimeError(f"no button {name!r} in the main window")
        button.queryAction().doAction(0)

    def focus_songs(self):
        # A click on the first row gives the song list the focus, as a user would.
        self.rig.focus_window("Lyrafon")
        box = self.songs.queryComponent().getExtents(self.at.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 3), str(box.y + 30), "click", "1"],
                       env=self.rig.env, check=True)
        if not came("", lambda: states(self.songs).contains(self.at.STATE_FOCUSED), 5):
            raise RuntimeError("the song list took no focus from a click")

    def login(self):
        rig = self.rig
        client, log = rig.start_client()
        self.app = wait_app(client, log, self.at)
        dialog = wait_window(self.app, " Lyrafon用户登陆", self.at)
        # Expanded, so the settings groups are walked too.
        advanced = next((b for r, _, b in walk(dialog, self.at) if r == "push button" and b.name.startswith("高")), None)
        if advanced is None:
            raise RuntimeError("no advanced button in the login dialog")
        advanced.queryAction().doAction(0)
        came("", lambda: find(dialog, self.at, "combo box") is not None, 5)
        self.check(self.app, " Lyrafon用户登陆", "login dialog")
        rig.focus_window(" Lyrafon用户登陆")
        rig.key("ctrl+a")
        rig.type("demo")
        rig.key("Return")
        rig.key("ctrl+a")
        rig.type("demo123")
        rig.key("Return")
        self.main = wait_window(self.app, "Lyrafon", self.at)
        for _ in until("the new songs in the main window"):
            songs = find(self.main, self.at, "tree")
            if songs is not None and songs.childCount > 10:
                self.songs = songs
                break

    def pages(self):
        self.check(self.app, "Lyrafon", "main window: new songs")
        for button, label in (("我要搜索", "main window: search page"), ("我的收藏", "main window: favourites")):
            self.press(button)
            time.sleep(0.5)
            self.check(self.app, "Lyrafon", label)
        self.press("新歌上榜")

    def sliders(self):
        sliders = {s.name: s for r, _, s in walk(self.main, self.at) if r == "slider"}
        volume, position = sliders.get("音量"), sliders.get("播放进度")
        if volume is None or position is None:
            raise RuntimeError(f"the sliders are named {sorted(sliders)}, not 播放进度 and 音量")
        self.position = position
        # Its value is in percent: 50 is 128 of 0-255.
        volume.queryValue().currentValue = 50
        if not came("", lambda: description(volume) == "音量 50%"):
            self.failures.append(f"the volume slider at 50% says {description(volume)!r}, not '音量 50%'")
        print(f"the sliders read {description(position)!r} and {description(volume)!r}")
        if not re.fullmatch(r"\d\d:\d\d / \d\d:\d\d", description(position)):
            self.failures.append(f"the position slider says {description(position)!r}")

    def lyrics(self):
        self.press("显示Mini歌词秀")
        lyrics = self.check(self.app, "LyrafonMini歌词秀", "mini lyrics window")
        self.lyrics = lyrics
        self.focus_songs()
        self.rig.key("Down")
        self.rig.key("Return")
        # The demo songs' lines are those of their melodies; two different ones must come,
        # the second proving the text follows the song.
        sung_lines = lyric_lines()
        first = ""
        if not came("", lambda: (text_of(lyrics) or "").strip() in sung_lines):
            raise RuntimeError(f"the mini lyrics window's text {text_of(lyrics)!r} is no sung line")
        first = text_of(lyrics).strip()
        if not came("", lambda: (text_of(lyrics) or "").strip() not in ("", first)
                    and text_of(lyrics).strip() in sung_lines):
            self.failures.append(f"the mini lyrics window's text stayed at {first!r}")
        sung = text_of(lyrics)
        print(f"the mini lyrics window read {first!r}, then {sung!r}")
        if description(lyrics) != sung:
            self.failures.append(f"the lyrics window's description {description(lyrics)!r} is not its text {sung!r}")
        position = getattr(self, "position", None)
        if position is not None and not came(
                "", lambda: re.fullmatch(r"\d\d:\d\d / (?!00:00)\d\d:\d\d", description(position))):
            self.failures.append(f"the position slider of a playing song says {description(position)!r}")
        print(f"playing, the position slider reads {description(position)!r}")

    def list_menu(self):
        # The menu key on the focused song list opens the row's menu, on the real X11
        # platform; its first item "立即播放" plays that row, which the lyrics window's
        # title then names. (Qt lists no popup menu in the tree, so the menu is judged by its deed.)
        playing = self.lyrics.name
        self.focus_songs()  # the first row, not the one playing
        self.rig.key("Menu")
        self.rig.key("Down")
        self.rig.key("Return")
        if not came("", lambda: self.lyrics.name not in ("", playing)):
            raise RuntimeError(f"the menu key and its first item left {playing!r} playing")
        print(f"the menu key's first item played {self.lyrics.name!r}")

    def about(self):
        # By the menu bar's keys: F10, across to "帮助", up to its last item "关于软件".
        self.rig.focus_window("Lyrafon")
        self.rig.key("F10")
        self.rig.key("Right")
        self.rig.key("Right")
        self.rig.key("Up")
        self.rig.key("Return")
        self.check(self.app, "关于Lyrafon", "about box")
        self.rig.focus_window("关于Lyrafon")
        self.rig.key("Escape")

    def updater(self):
        # Pointed at a port where nothing answers: the window shows, the fetch fails.
        folder = self.rig.app_copy("update", 9)
        log = os.path.join(self.rig.tmp, "update.log")
        with open(log, "wb") as out:
            update = self.rig.start([os.path.join(folder, "update")], env=self.rig.program_env(folder),
                                    stdout=out, stderr=subprocess.STDOUT)
        self.check(wait_app(update, log, self.at), "Lyrafon在线升级程序", "update window")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    for tool in ("Xvfb", "xdotool", "dbus-daemon", "dbus-send"):
        if not shutil.which(tool):
            skip(f"{tool} is not installed")
    if not bus_launcher():
        skip("at-spi-bus-launcher (at-spi2-core) is not installed")
    if importlib.util.find_spec("pyatspi") is None:
        skip("pyatspi (python3-pyatspi) is not installed for " + sys.executable)

    rig = Rig(build)
    try:
        rig.start_display()
        rig.start_buses()
        # pyatspi finds the AT-SPI bus through the session bus and the display of this process.
        os.environ.update({k: rig.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        import pyatspi

        w = Walk(rig, pyatspi)
        w.step("login", w.login)
        if w.main is not None:
            for what, run in (("pages", w.pages), ("sliders", w.sliders), ("lyrics", w.lyrics),
                              ("list menu", w.list_menu), ("about box", w.about)):
                w.step(what, run)
        w.step("updater", w.updater)
    finally:
        rig.close()

    failures = list(w.failures)
    for label, missing in w.report.items():
        print(f"{label}: {len(missing)} unnamed")
        for m in missing:
            print(f"    {m}")
            failures.append(f"{label}: unnamed {m}")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
