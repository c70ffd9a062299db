"""Signing the Windows packages, with a key and certificate the test makes: the signing step
(scripts/sign-windows-file.sh) on a program and an installer of the Windows build tree, the check
refusing an unsigned or altered file, the password kept out of every output and argument, and
scripts/package-channels.sh --sign on channel 0, whose installer installs a signed program and a
signed uninstaller under Wine.

    TESSARIN_PACKAGE_TREE_WINDOWS  the build tree, which builds channel 0's packages
    TESSARIN_CHANNEL_TABLE_GEN     the tree's channel table generator, which the script asks
    TESSARIN_SIGNING_TEST_DIR      a folder of the test's own
    TESSARIN_WINE64                Wine's 64-bit loader
"""

from __future__ import annotations

import hashlib
import os
import shutil
import stat
import struct
import subprocess
import unittest
import zipfile
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[3]
PACKAGE_CHANNELS = SOURCE / "scripts" / "package-channels.sh"
SIGN = SOURCE / "scripts" / "sign-windows-file.sh"
TREE = Path(os.environ["TESSARIN_PACKAGE_TREE_WINDOWS"])
WORK = Path(os.environ["TESSARIN_SIGNING_TEST_DIR"])
WINE = os.environ["TESSARIN_WINE64"]

CHANNEL = "0"
PROGRAM = TREE / "channels" / CHANNEL / "tessarin.exe"
TREE_PACKAGES = TREE / "packages" / "channels" / CHANNEL
PASSWORD = "Kx7 pass-phrase of the test"


def run(command: list, env: dict | None = None, timeout: int = 120) -> subprocess.CompletedProcess:
    return subprocess.run([str(part) for part in command], env=env, capture_output=True,
                          text=True, timeout=timeout)


def without_signature(pe: bytes) -> bytes:
    """The file as it was before signing: the header's checksum and certificate table entry
    zeroed, the table cut off."""
    optional_header = struct.unpack_from("<I", pe, 0x3C)[0] + 24
    assert pe[optional_header:optional_header + 2] == b"\x0b\x02", "not a 64-bit program"
    checksum, certificates = optional_header + 64, optional_header + 144
    address, size = struct.unpack_from("<II", pe, certificates)
    data = bytearray(pe[:address] if size else pe)
    data[checksum:checksum + 4] = bytes(4)
    data[certificates:certificates + 8] = bytes(8)
    return bytes(data)


def padded(data: bytes) -> bytes:
    # The certificate table starts at a multiple of 8 bytes.
    return data + bytes(-len(data) % 8)


class SigningTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(WORK, ignore_errors=True)
        WORK.mkdir(parents=True)
        keys = WORK / "keys"
        keys.mkdir(mode=0o700)
        cls.password_file = keys / "password"
        cls.password_file.write_text(PASSWORD + "\n", encoding="utf-8")
        cls.certificate, cls.key = keys / "certificate.pem", keys / "key.p12"
        made = run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                    "-keyout", keys / "key.pem", "-out", cls.certificate, "-days", "2",
                    "-subj", "/CN=Tessarin test signer", "-addext", "extendedKeyUsage=codeSigning"])
        assert made.returncode == 0, made.stderr
        made = run(["openssl", "pkcs12", "-export", "-inkey", keys / "key.pem",
                    "-in", cls.certificate, "-out", cls.key,
                    "-passout", f"file:{cls.password_file}"])
        assert made.returncode == 0, made.stderr
        # Every osslsigncode run of the test through a wrapper that records its arguments.
        cls.arguments_log = WORK / "arguments.log"
        wrappers = WORK / "wrappers"
        wrappers.mkdir()
        wrapper = wrappers / "osslsigncode"
        wrapper.write_text(f'#!/bin/sh\nprintf "%s\\n" "$@" >>"{cls.arguments_log}"\n'
                           f'exec "{shutil.which("osslsigncode")}" "$@"\n', encoding="utf-8")
        wrapper.chmod(wrapper.stat().st_mode | stat.S_IXUSR)
        cls.path = f"{wrappers}{os.pathsep}{os.environ['PATH']}"

    @classmethod
    def tearDownClass(cls):
        # The key and its password are the test's alone; the Wine prefix is large.
        shutil.rmtree(WORK / "keys", ignore_errors=True)
        shutil.rmtree(WORK / "prefix", ignore_errors=True)

    def signing_env(self, **extra: str) -> dict:
        env = {k: v for k, v in os.environ.items() if not k.startswith("TESSARIN_SIGN")}
        env.update(PATH=self.path, TESSARIN_SIGN_KEY=str(self.key),
                   TESSARIN_SIGN_CA=str(self.certificate), **extra)
        return env

    def sign_copy(self, source: Path, name: str, **password: str) -> tuple[Path, subprocess.CompletedProcess]:
        copy = WORK / name
        shutil.copyfile(source, copy)
        signed = run([SIGN, "sign", copy], self.signing_env(**password))
        return copy, signed

    def verify(self, path: Path) -> subprocess.CompletedProcess:
        return run([SIGN, "verify", path], self.signing_env())

    def assertSucceeded(self, result: subprocess.CompletedProcess):
        self.assertEqual(result.returncode, 0, f"stdout:\n{result.stdout}\nstderr:\n{result.stderr}")

    def assertPasswordNowhere(self, *texts: str):
        for text in (*texts, self.arguments_log.read_text(encoding="utf-8")):
            self.assertNotIn(PASSWORD, text)

    def test_a_signed_program_holds_and_differs_from_it_only_by_its_signature(self):
        signed, result = self.sign_copy(PROGRAM, "program.exe",
                                        TESSARIN_SIGN_PASSWORD_FILE=str(self.password_file))
        self.assertSucceeded(result)
        self.assertSucceeded(self.verify(signed))
        self.assertEqual(without_signature(signed.read_bytes()),
                         padded(without_signature(PROGRAM.read_bytes())))

    def test_an_unsigned_or_altered_file_fails_the_check(self):
        installer = TREE_PACKAGES / f"tessarin_1.1.1_channel{CHANNEL}_win64-setup.exe"
        for unsigned in (PROGRAM, installer):
            with self.subTest(file=unsigned.name):
                result = self.verify(unsigned)
                self.assertNotEqual(result.returncode, 0, result.stdout)
                self.assertIn("does not hold", result.stderr)
        signed, result = self.sign_copy(PROGRAM, "altered.exe",
                                        TESSARIN_SIGN_PASSWORD_FILE=str(self.password_file))
        self.assertSucceeded(result)
        data = bytearray(signed.read_bytes())
        data[len(data) // 3] ^= 0x01
        signed.write_bytes(data)
        self.assertNotEqual(self.verify(signed).returncode, 0)

    def test_the_password_is_in_no_output_or_argument(self):
        self.arguments_log.unlink(missing_ok=True)
        _, right = self.sign_copy(PROGRAM, "from-environment.exe", TESSARIN_SIGN_PASSWORD=PASSWORD)
        self.assertSucceeded(right)
        _, wrong = self.sign_copy(PROGRAM, "wrong-password.exe",
                                  TESSARIN_SIGN_PASSWORD=PASSWORD[::-1])
        self.assertNotEqual(wrong.returncode, 0)
        self.assertIn("signing", wrong.stderr)
        self.assertIn("-readpass", self.arguments_log.read_text(encoding="utf-8"))
        self.assertPasswordNowhere(right.stdout, right.stderr)
        self.assertNotIn(PASSWORD[::-1], wrong.stdout + wrong.stderr)

    def test_package_channels_signs_the_program_installer_and_uninstaller(self):
        tree_zip = TREE_PACKAGES / f"tessarin_1.1.1_channel{CHANNEL}_win64.zip"
        self.arguments_log.unlink(missing_ok=True)
        output = WORK / "signed"
        env = self.signing_env(TESSARIN_PACKAGE_TREE_WINDOWS=str(TREE), TESSARIN_PACKAGE_JOBS="1")
        del env["TESSARIN_SIGN_KEY"], env["TESSARIN_SIGN_CA"]
        result = run([PACKAGE_CHANNELS, "--windows", "--sign", self.key,
                      "--sign-password-file", self.password_file, "--sign-ca", self.certificate,
                      output, CHANNEL], env, timeout=600)
        self.assertSucceeded(result)
        self.assertPasswordNowhere(result.stdout, result.stderr)

        installer = output / f"tessarin_1.1.1_channel{CHANNEL}_win64-setup.exe"
        self.assertSucceeded(self.verify(installer))
        # The manifest's checksums are those of the signed packages.
        sums = (output / "SHA256SUMS").read_text(encoding="utf-8")
        self.assertIn(hashlib.sha256(installer.read_bytes()).hexdigest(), sums)

        # The zip is the build's but for its program's signature.
        with zipfile.ZipFile(output / tree_zip.name) as signed, zipfile.ZipFile(tree_zip) as built:
            self.assertEqual([(e.filename, e.date_time) for e in signed.infolist()],
                             [(e.filename, e.date_time) for e in built.infolist()])
            program = signed.read("Tessarin/tessarin.exe")
        (WORK / "zipped.exe").write_bytes(program)
        self.assertSucceeded(self.verify(WORK / "zipped.exe"))
        self.assertEqual(without_signature(program), padded(without_signature(PROGRAM.read_bytes())))

        installed = self.install(installer)
        for name in ("tessarin.exe", "uninstall.exe"):
            with self.subTest(installed=name):
                self.assertSucceeded(self.verify(installed / name))
        self.assertEqual((installed / "tessarin.exe").read_bytes(), program)

    def install(self, installer: Path) -> Path:
        """Installs silently in a Wine prefix of its own; answers the program's folder."""
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(WINEPREFIX=str(WORK / "prefix"), HOME=str(WORK / "home"), LANG="C.UTF-8",
                   WINEARCH="win64", WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        (WORK / "home").mkdir(exist_ok=True)
        wineserver = Path(WINE).parent / "wineserver"
        self.addCleanup(run, [wineserver, "-k"], env)
        self.assertSucceeded(run([WINE, "wineboot", "--init"], env, timeout=300))
        self.assertSucceeded(run([WINE, installer, "/S"], env, timeout=300))
        run([wineserver, "-w"], env, timeout=300)
        # Each channel has a folder of its own, named as the player sees the partner.
        found = [program.parent for program in (WORK / "prefix" / "drive_c" / "users").glob(
            "*/AppData/Local/Programs/*/tessarin.exe")]
        self.assertEqual(len(found), 1, "the program's folder is not where the installer puts it")
        return found[0]


if __name__ == "__main__":
    unittest.main()
