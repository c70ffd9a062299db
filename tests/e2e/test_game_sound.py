"""The game is silent while the player has put it away: a page that plays a steady tone, a
sound server of the test's own with a sink that goes nowhere, and the level of what reaches
that sink read back while the window is shown, hidden to the tray and shown again."""

import array
import io
import math
import os
import subprocess
import unittest
import wave
from pathlib import Path

import harness
from harness import wait_until
from testkit.tray_host import SessionBus, Watcher

RESTORED = {"x": 192, "y": 108, "width": 1536, "height": 864}
INSIDE = (RESTORED["x"] + 700, RESTORED["y"] + 400)
SOUND_PAGE = f"{harness.SITE}/sound.html"
SINK = "tessarin_test_sink"
RATE = 44100
# The tone's level (RMS of 16-bit samples) is about 8000; silence is 0.
LOUD = 1000
QUIET = 30


def link_scenario(address: str) -> str:
    return ("addEventListener('load', function () { var a = document.createElement('a'); "
            f"a.href = {address!r}; document.body.appendChild(a); a.click(); }});")


def tone_wav(seconds: float = 1.0, frequency: int = 440) -> bytes:
    """A sine tone that loops without a seam: a whole number of periods."""
    samples = array.array("h", (int(11000 * math.sin(2 * math.pi * frequency * i / RATE))
                                for i in range(int(RATE * seconds))))
    out = io.BytesIO()
    with wave.open(out, "wb") as file:
        file.setnchannels(1)
        file.setsampwidth(2)
        file.setframerate(RATE)
        file.writeframes(samples.tobytes())
    return out.getvalue()


class SoundServer:
    """A PulseAudio server for the program's session (found in its XDG_RUNTIME_DIR), with one
    null sink: what the program plays is heard nowhere, and read back from the sink's monitor."""

    def __init__(self, runtime: Path, home: Path, log: Path) -> None:
        self.env = {**os.environ, "XDG_RUNTIME_DIR": str(runtime), "HOME": str(home)}
        self.env.pop("PULSE_SERVER", None)
        with open(log, "wb") as out:
            self.proc = subprocess.Popen(
                ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                 f"--load=module-null-sink sink_name={SINK}",
                 "--load=module-native-protocol-unix auth-anonymous=1"],
                env=self.env, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                preexec_fn=harness.processes.die_with_parent)
        if not wait_until(self._answers, 15, 0.2):
            self.close()
            raise RuntimeError(f"the sound server did not start: {log.read_text()}")

    def _answers(self) -> bool:
        return subprocess.run(["pactl", "info"], env=self.env, capture_output=True,
                              timeout=10).returncode == 0

    def level(self, seconds: float = 0.5) -> float:
        """The RMS level of what reached the sink over the next `seconds`."""
        result = subprocess.run(
            ["timeout", str(seconds), "parec", "-d", f"{SINK}.monitor", "--raw",
             "--format=s16le", f"--rate={RATE}", "--channels=1"],
            env=self.env, capture_output=True, timeout=seconds + 10)
        data = result.stdout[: len(result.stdout) // 2 * 2]
        samples = array.array("h", data)
        # The first moments of a recording hold what the sink had before it.
        samples = samples[len(samples) // 5:]
        if not samples:
            return 0.0
        return math.sqrt(sum(s * s for s in samples) / len(samples))

    def wait_level(self, loud: bool, timeout: float = 10.0) -> float | None:
        """Waits for the sink to carry the tone (or silence); returns the level, or None."""
        def heard():
            value = self.level()
            return (value,) if (value > LOUD if loud else value < QUIET) else None
        found = wait_until(heard, timeout, 0.05)
        return found[0] if found else None

    def streams(self) -> str:
        return subprocess.run(["pactl", "list", "sink-inputs"], env=self.env, capture_output=True,
                              text=True, timeout=10).stdout

    def close(self) -> None:
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


class GameSoundTest(harness.E2ETestCase):

    def setUp(self) -> None:
        super().setUp()
        original = self.site._serve
        tone = tone_wav()

        def serve(request: harness.Request) -> harness.Response:
            if request.route == "/tone.wav":
                return harness.Response(200, tone, "audio/wav")
            return original(request)
        self.site._serve = serve
        self.addCleanup(setattr, self.site, "_serve", original)

    def mapped(self, window: int) -> bool:
        return self.xserver.geometry(window)["mapped"]

    def test_the_game_is_silent_while_hidden_and_sounds_again_when_shown(self):
        profile = self.new_profile()
        sound = SoundServer(profile.root / "runtime", profile.root / "home",
                            self.logs / "pulseaudio.log")
        self.addCleanup(sound.close)
        bus = SessionBus(profile.root / "runtime")
        self.addCleanup(bus.close)
        watcher = Watcher(bus)
        self.addCleanup(watcher.close)

        self.site.scenario = link_scenario(f"client://loadgame|{SOUND_PAGE}")
        program = self.launch(67, profile=profile)
        self.assertIsNotNone(self.site.wait_report(lambda r: r["type"] == "load"
                                                   and r["page"] == "/sound.html"))
        windows = wait_until(lambda: self.xserver.find_windows("^Tessarin$"), 10, 0.1)
        self.assertTrue(windows)
        window = windows[0]
        self.assertTrue(wait_until(lambda: self.xserver.geometry(window)["x"] == RESTORED["x"],
                                   10, 0.1))
        # The engine lets a page sound only after the player's first click, as browsers do.
        self.x.click(*INSIDE)
        self.assertIsNotNone(self.site.wait_report(lambda r: r["type"] == "playing"),
                             f"the game page's tone never played:\n{program.output()}")
        level = sound.wait_level(loud=True)
        self.assertIsNotNone(level, f"no sound reached the sink:\n{sound.streams()}")
        print(f"\nshown: level {level:.0f}")

        # F9: out of sight, and out of hearing at once.
        self.x.key("F9")
        item = watcher.wait_item()
        self.assertIsNotNone(item, f"F9 did not hide the game to the tray:\n{program.output()}")
        self.assertTrue(wait_until(lambda: not self.mapped(window), 10, 0.1))
        level = sound.wait_level(loud=False, timeout=5)
        self.assertIsNotNone(level, f"the hidden game still sounds:\n{sound.streams()}")
        print(f"hidden: level {level:.0f}")
        self.assertLess(sound.level(1.0), QUIET, "the hidden game sounded again")

        # Back from the tray, it sounds as before.
        watcher.activate(item)
        self.assertTrue(wait_until(lambda: self.mapped(window), 10, 0.1))
        level = sound.wait_level(loud=True)
        self.assertIsNotNone(level, f"the game stayed silent once shown:\n{sound.streams()}")
        print(f"shown again: level {level:.0f}")

        # A page that muted itself (its own switch: a second click) stays muted when it comes
        # back from the tray.
        after = self.site.last_seq()
        self.x.click(*INSIDE)
        self.assertIsNotNone(self.site.wait_report(lambda r: r["type"] == "page-muted",
                                                   after=after),
                             "the page's own switch did not mute it")
        self.assertIsNotNone(sound.wait_level(loud=False, timeout=5))
        self.x.key("F9")
        item = watcher.wait_item()
        self.assertIsNotNone(item)
        watcher.activate(item)
        self.assertTrue(wait_until(lambda: self.mapped(window), 10, 0.1))
        self.assertLess(sound.level(1.5), QUIET, "the page's own muting was undone")


if __name__ == "__main__":
    unittest.main()
