#!/usr/bin/python3
"""What the screen reader Orca says while a blind user works the client by keys alone.

Starts the same private display, buses and demo service as atspi_walk.py, then Orca with a
debug log, then the real client; it presses keys with xdotool and judges each step by what
Orca said, as its log's "SPEECH OUTPUT" lines show. Walked: the login dialog, the main
window's Tab order, a singer guide link, the sliders, mute and play mode, a song with lyrics,
the list menu.

usage: orca_walk.py BUILD_DIR     exit 0 pass, 1 fail, 77 skipped (a tool is missing)
"""

import importlib.util
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_walk  # noqa: E402  (the rig and the tree helpers)
from atspi_walk import Rig, came, find, lyric_lines, skip, wait_app, wait_window, walk  # noqa: E402

# Orca's echo of the key pressed: lower-case key names ending in a space ("tab ", "left shift ").
KEY_ECHO = re.compile(r"^[a-z0-9 ]+ $")
QUIET_S = 0.4  # Orca is done with a key once it said nothing for this long
KEY_LIMIT_S = 4.0  # the longest a key's speech may take
SINGER_LISTS = ("男歌手", "女歌手", "乐队组合", "未分类")  # the search page's lists, by their headers


class Orca:
    """Orca running on the rig's display and buses, with what it said read from its log."""

    def __init__(self, rig):
        self.rig = rig
        self.log = os.path.join(rig.tmp, "orca.log")
        self.spoken = os.path.join(rig.tmp, "spoken.txt")
        home = os.path.join(rig.tmp, "orca-home")
        env = dict(rig.env)
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"), LANG="C.UTF-8")
        env["PULSE_SERVER"] = "unix:" + self.start_sound_server(env)
        self.start_speech(env)
        # Orca writes its log through a buffer: a line could sit there until more output
        # pushed it out, and what was said would seem to come a key late. A startup hook
        # makes that one file line-buffered.
        hook = os.path.join(rig.tmp, "orca-hook")
        os.makedirs(hook)
        with open(os.path.join(hook, "sitecustomize.py"), "w") as f:
            f.write("import builtins\n_open = builtins.open\n"
                    "def _line_buffered(file, mode='r', buffering=-1, *args, **kw):\n"
                    f"    if file == {self.log!r} and 'w' in mode:\n"
                    "        buffering = 1\n"
                    "    return _open(file, mode, buffering, *args, **kw)\n"
                    "builtins.open = _line_buffered\n")
        env["PYTHONPATH"] = hook
        with open(os.path.join(rig.tmp, "orca.out"), "wb") as out:
            self.proc = rig.start(["orca", "--debug-file", self.log], env=env, stdout=out,
                                  stderr=subprocess.STDOUT)
        self.seen = 0
        if not came("Orca", lambda: any("Screen reader on" in s for s in self.utterances()), 30):
            raise RuntimeError("Orca did not start: " + self.tail())
        self.seen = len(self.utterances())

    def start_sound_server(self, env):
        """A PulseAudio of its own with a sink that plays nowhere: speech-dispatcher's
        modules will not start without somewhere to play."""
        socket = os.path.join(self.rig.tmp, "pulse-native")
        with open(os.path.join(self.rig.tmp, "pulse.log"), "wb") as out:
            self.rig.start(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                            "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket,
                            "-L", "module-null-sink sink_name=nowhere"], env=env, stdout=out,
                           stderr=subprocess.STDOUT)
        if not came("", lambda: os.path.exists(socket), 10):
            raise RuntimeError("pulseaudio did not start")
        return socket

    def start_speech(self, env):
        """speech-dispatcher whose one voice writes each text it is given to a file."""
        config = os.path.join(env["XDG_CONFIG_HOME"], "speech-dispatcher")
        os.makedirs(os.path.join(config, "modules"))
        with open(os.path.join(config, "speechd.conf"), "w") as f:
            f.write('CommunicationMethod "unix_socket"\nSocketPath "default"\n'
                    'AddModule "written" "sd_generic" "written.conf"\nDefaultModule written\n')
        with open(os.path.join(config, "modules", "written.conf"), "w") as f:
            f.write(f'GenericExecuteSynth "printf \'%s\\\\n\' \\\'$DATA\\\' >> {self.spoken}"\n'
                    'GenericCmdDependency "printf"\nAddVoice "en" "MALE1" "written"\nDefaultVoice "written"\n')
        with open(os.path.join(self.rig.tmp, "speechd.out"), "wb") as out:
            self.rig.start(["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", config],
                           env=env, stdout=out, stderr=subprocess.STDOUT)
        socket = os.path.join(env["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
        if not came("", lambda: os.path.exists(socket), 10):
            raise RuntimeError("speech-dispatcher did not start")

    def utterances(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                lines = [line for line in f if "SPEECH OUTPUT:" in line]
        except OSError:
            return []
        found = []
        for line in lines:
            m = re.search(r"SPEECH OUTPUT: '(.*)'\s*(?:\{[^}]*\})?\s*$", line)
            found.append(m.group(1) if m else line.split("SPEECH OUTPUT:", 1)[1].strip())
        return found

    def tail(self):
        try:
            with open(os.path.join(self.rig.tmp, "orca.out"), errors="replace") as f:
                return f.read()[-1500:]
        except OSError:
            return ""

    def new(self):
        """What Orca said since the last call, without its echo of the keys."""
        said = self.utterances()
        fresh, self.seen = said[self.seen:], len(said)
        return [s for s in fresh if not KEY_ECHO.match(s)]

    def settle(self, limit=KEY_LIMIT_S):
        """What Orca said since the last call, once it has said something besides key echo
        and then been quiet a moment (or `limit` seconds passed)."""
        end = time.monotonic() + limit
        said = []
        quiet_since = time.monotonic()
        while time.monotonic() < end:
            time.sleep(0.1)
            fresh = self.utterances()[self.seen:]
            if len(fresh) != len(said):
                said, quiet_since = fresh, time.monotonic()
            elif time.monotonic() - quiet_since >= QUIET_S and any(not KEY_ECHO.match(s) for s in said):
                break
        return self.new()

    def key(self, key):
        self.new()
        self.rig.key(key)
        said = self.settle()
        print(f"  [{key}] {' | '.join(said)}")
        return said


class Listen:
    """The steps, each judged by what Orca said; a step that fails is noted and the next runs."""

    def __init__(self, rig, orca, pyatspi):
        self.rig = rig
        self.orca = orca
        self.at = pyatspi
        self.failures = []
        self.app = None
        self.main = None

    def step(self, what, run):
        print(what)
        try:
            run()
        except Exception as error:  # one step's fault must not hide the others'
            self.failures.append(f"{what}: {error}")

    def expect(self, said, pattern, what):
        if not any(re.search(pattern, s) for s in said):
            self.failures.append(f"{what}: Orca said {said}, nothing like {pattern!r}")
            return False
        return True

    def tab_to(self, pattern, limit=30, key="Tab"):
        """Tabs until Orca names something matching `pattern`; what it said there."""
        for _ in range(limit):
            said = self.orca.key(key)
            if any(re.search(pattern, s) for s in said):
                return said
        raise RuntimeError(f"{limit} presses of {key} never reached {pattern!r}")

    def round_of_tabs(self, first, limit=40):
        """One Tab round from `first` back to it: the list of what each stop said."""
        stops = []
        for _ in range(limit):
            said = self.orca.key("Tab")
            if stops and any(re.search(first, s) for s in said):
                return stops
            stops.append(said)
        raise RuntimeError(f"Tab never came back round to {first!r}")

    def silent_stops(self, stops, label):
        for i, said in enumerate(stops):
            if not said:
                before = stops[i - 1] if i else "the start"
                self.failures.append(f"{label}: the Tab stop after {before} says nothing")

    # --- the steps ---

    def login_dialog(self):
        rig = self.rig
        client, log = rig.start_client()
        self.app = wait_app(client, log, self.at)
        wait_window(self.app, " Lyrafon用户登陆", self.at)
        rig.focus_window(" Lyrafon用户登陆")
        self.orca.settle()
        stops = self.round_of_tabs(r"^用户名 text")
        self.silent_stops(stops, "login dialog")
        links = [s for said in stops for s in said if "疑难帮助" in s]
        if links != ["疑难帮助 link."]:
            self.failures.append(f"the help link is said {links}, not once as '疑难帮助 link.'")
        # Collapsed, the advanced controls are out of the round.
        flat = [s for said in stops for s in said]
        self.expect([" ".join(flat)], r"^(?!.*歌曲每页)", "collapsed login dialog")
        said = self.tab_to(r"^高　级")
        said = self.orca.key("space")
        self.expect(said, r"高级设置已展开", "the advanced button")
        said = self.tab_to(r"combo box")
        self.expect(said, r"^歌曲每页 combo box", "the page size box, by its label")
        said = self.orca.key("Down")
        self.expect(said, r"^notification 50", "the page size box's new value")
        said = self.tab_to(r"combo box")
        self.expect(said, r"^类型： combo box", "the proxy box, by its label")
        said = self.tab_to(r"老板键")
        self.expect([" ".join(said)], r"老板键 text\. Ctrl\+M", "the boss key field, its role and its key")
        # Log in by Enter in the fields, as before.
        self.tab_to(r"^用户名 text")
        rig.key("ctrl+a")
        rig.type("demo")
        self.orca.key("Tab")
        rig.key("ctrl+a")
        rig.type("demo123")
        said = self.orca.settle()
        if any(s.strip(".") in list("demo123") for s in said):
            self.failures.append(f"typing the password, Orca said {said}")
        rig.key("Return")
        self.main = wait_window(self.app, "Lyrafon", self.at)
        for _ in atspi_walk.until("the new songs in the main window"):
            songs = find(self.main, self.at, "tree")
            if songs is not None and songs.childCount > 10:
                break

    def main_window(self):
        self.rig.focus_window("Lyrafon")
        self.orca.settle()
        self.tab_to(r"^我要搜索 push button")
        stops = self.round_of_tabs(r"^我要搜索 push button")
        self.silent_stops(stops, "main window")
        flat = [s for said in stops for s in said]
        for pattern, what in ((r"^静音 check box not checked", "the mute toggle"),
                              (r"^音量 slider 100\.", "the volume in percent"),
                              (r"^播放进度 slider", "the position slider"),
                              (r"^新歌上榜 tree", "the song list")):
            self.expect(flat, pattern, what)
        if any("右键" in s for s in flat):
            self.failures.append(f"a mouse hint is read in the main window: {[s for s in flat if '右键' in s]}")

    def sliders_and_toggles(self):
        self.tab_to(r"^音量 slider")
        said = self.orca.key("Left")
        if not any(re.fullmatch(r"9\d\.?", s) for s in said):
            self.failures.append(f"moving the volume down from 100% says {said}, not a percentage")
        self.orca.key("Right")
        said = self.tab_to(r"^静音", key="shift+Tab")
        said = self.orca.key("space")
        self.expect(said, r"^checked", "muting")
        said = self.orca.key("space")
        self.expect(said, r"^not checked", "unmuting")
        self.tab_to(r"^播放模式")
        said = self.orca.key("space")
        self.expect(said, r"^notification \S", "a new play mode")

    def guide_link(self):
        self.tab_to(r"^我要搜索 push button")
        said = self.orca.key("space")
        self.expect(said, r"notification 分类", "the search page opened")
        first = self.tab_to(r" link\.$")
        self.expect(first, r"^A link\.$", "the first guide link")
        said = self.orca.key("Tab")
        self.expect(said, r"^B link\.$", "the next Tab stop after A")
        self.orca.key("shift+Tab")
        singers = [n for r, _, n in walk(self.main, self.at) if r == "tree" and n.name in SINGER_LISTS]
        before = [t.childCount for t in singers]
        self.orca.key("Return")
        if len(singers) != len(SINGER_LISTS) or not came(
                "", lambda: [t.childCount for t in singers] != before and any(t.childCount for t in singers), 10):
            self.failures.append(f"Enter on the guide link A filled no singer list ({len(singers)} found, "
                                 f"rows {before} before)")

    def song_with_lyrics(self):
        # Back from the guide links: the page buttons come before them.
        self.rig.focus_window("Lyrafon")
        self.tab_to(r"^新歌上榜 push button", key="shift+Tab")
        said = self.orca.key("space")
        self.expect(said, r"notification 新歌上榜", "the new songs page opened")
        self.tab_to(r"^显示Mini歌词秀")
        said = self.orca.key("space")
        self.expect(said, r"notification 已显示Mini歌词秀", "the lyrics window opened")
        self.rig.focus_window("Lyrafon")
        said = self.tab_to(r"^新歌上榜 tree")
        if any("右键" in s for s in said):
            self.failures.append(f"the song list reads the mouse hint: {said}")
        self.orca.key("Down")
        said = self.orca.key("Return")
        self.expect([" ".join(said)], r"无名氏-.*正在播放", "starting the song: its name and its state")
        sung = lyric_lines()
        heard = []
        end = time.monotonic() + 25
        while time.monotonic() < end and len(heard) < 2:
            for s in self.orca.settle(1.5):
                m = re.fullmatch(r"notification (.*)", s)
                for line in m.group(1).rstrip(".").split("，") if m else []:
                    if line in sung:
                        heard.append(line)
        print(f"  lyric lines heard: {heard}")
        if len(heard) < 2:
            self.failures.append(f"fewer than two lyric lines were spoken while the song played: {heard}")
        # The position slider, focused while the song plays: silent until the user moves it.
        self.tab_to(r"^播放进度 slider", key="shift+Tab")
        time.sleep(3)
        ticks = self.orca.new()
        numbers = [s for s in ticks if re.fullmatch(r"\d+", s)]
        if numbers:
            self.failures.append(f"the focused position slider read out {numbers} as the song played")
        said = self.orca.key("Right")
        self.expect(said, r"notification \d\d:\d\d / \d\d:\d\d", "moving the song on")
        said = self.tab_to(r"^暂停 push button", key="shift+Tab")
        said = self.orca.key("space")
        self.expect(said, r"notification 暂停", "pausing")
        said = self.orca.key("ctrl+i")
        self.expect(said, r"notification 暂停播放：\S", "asking what is playing")

    def list_menu(self):
        self.rig.focus_window("Lyrafon")
        self.tab_to(r"^新歌上榜 tree")
        said = self.orca.key("Menu")
        self.expect(said, r"notification 菜单", "the list menu opening")
        said = self.orca.key("Down")
        self.expect(said, r"^立即播放", "the list menu's first item")
        self.orca.key("Escape")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    for tool in ("Xvfb", "xdotool", "dbus-daemon", "dbus-send", "orca"):
        if not shutil.which(tool):
            skip(f"{tool} is not installed")
    if not atspi_walk.bus_launcher():
        skip("at-spi-bus-launcher (at-spi2-core) is not installed")
    if importlib.util.find_spec("pyatspi") is None:
        skip("pyatspi (python3-pyatspi) is not installed for " + sys.executable)

    rig = Rig(build)
    listen = None
    try:
        rig.start_display()
        rig.start_buses()
        os.environ.update({k: rig.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        import pyatspi

        orca = Orca(rig)
        listen = Listen(rig, orca, pyatspi)
        listen.step("login dialog", listen.login_dialog)
        if listen.main is not None:
            for what, run in (("main window", listen.main_window), ("sliders and toggles", listen.sliders_and_toggles),
                              ("guide link", listen.guide_link), ("song with lyrics", listen.song_with_lyrics),
                              ("list menu", listen.list_menu)):
                listen.step(what, run)
    finally:
        keep = os.environ.get("ORCA_WALK_LOG")
        if keep and os.path.exists(os.path.join(rig.tmp, "orca.log")):
            shutil.copy(os.path.join(rig.tmp, "orca.log"), keep)
        rig.close()

    for f in listen.failures if listen else ["Orca did not start"]:
        print("FAIL:", f)
    return 1 if listen is None or listen.failures else 0


if __name__ == "__main__":
    sys.exit(main())
