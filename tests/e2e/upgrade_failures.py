"""End-to-end cases: an upgrade that fails, over an earlier installation that the release
program made first and whose application has ended. Whatever stops the next version (its
program file damaged on the way, a disk that another program fills, the installer ended by
force, an archive program that hangs), the earlier installation is byte-identical afterwards,
each file's time and attributes included, and nothing of the installer's own stays.

Each case prints a line starting with "summary:" that gives the time from Install to the
verdict, the text shown and what the comparison of the earlier installation found."""

import contextlib
import hashlib
import os
import pathlib
import signal
import subprocess
import sys
import threading
import time
import zipfile

from installer_user import (APP, CLOSE_FACE, NORMAL, TEMPORARY, Run, applications,
                            end_application, expect, expect_installed, installed_files,
                            payload_files, target)
from spliced_programs import spliced_copy
from wine_harness import near, small_disk, wait_until

FAILED = "解压安装文件失败："
RESTORED = "原来安装的系统已经恢复，可以继续使用。"
DAMAGED = "安装程序文件已损坏（可能没有下载完整）。请重新下载安装程序，再运行。安装程序没有改动任何文件。"
ENDED_RUN = "上次安装没有完成（安装程序被中途关闭，或者电脑断电了）。" + RESTORED + "现在重新安装新版本。"
DISK_FULL = FAILED + "磁盘 D: 已满。请清理磁盘空间后重新运行安装程序。\n" + RESTORED
# Below the target folder: the earlier installation's files while the extraction runs, and the
# list of what the extraction creates, written just before it starts.
SET_ASIDE = "previous"
NEW_ENTRIES = pathlib.PurePath(SET_ASIDE, "new-entries.txt")
# The extraction's programs: the command interpreter and 7-Zip.
EXTRACTION_PROGRAMS = ("cmd.exe", "7z.exe")


def file_facts(path):
    """SHA-256, modification time and the attributes Windows programs see: Wine keeps read-only
    as the owner's write permission and the others in an extended attribute. The rest of the
    mode is Wine's image of the file's security, which the installer's takeover sets and gives
    back, not the file's own."""
    facts = path.stat()
    try:
        attributes = os.getxattr(path, "user.DOSATTRIB")
    except OSError:
        attributes = b""
    return (hashlib.sha256(path.read_bytes()).hexdigest(), facts.st_mtime_ns,
            not facts.st_mode & 0o200, attributes)


class Earlier:
    """The earlier installation as it lies on the disk: each file's facts, and every folder."""

    def __init__(self, folder):
        self.folder = folder
        self.files, self.folders = self._look()
        listing = "".join(f"{name} {facts[0]}\n" for name, facts in sorted(self.files.items()))
        self.digest = hashlib.sha256(listing.encode()).hexdigest()

    def _look(self):
        files, folders = {}, set()
        for path in sorted(self.folder.rglob("*")):
            name = str(path.relative_to(self.folder))
            if path.is_dir():
                folders.add(name)
            else:
                files[name] = file_facts(path)
        return files, folders

    def expect_same(self, when, leftovers=()):
        """Fails unless every file is as it was, no file or folder is missing or added (but
        the leftovers named, files of the installer's own), and returns the summary."""
        files, folders = self._look()
        changed = [(name, facts, files.get(name)) for name, facts in sorted(self.files.items())
                   if files.get(name) != facts]
        added = sorted(set(files) - set(self.files) - set(leftovers))
        expect(not changed, f"{when}: {len(changed)} files of the earlier installation changed, "
                            f"the first (SHA-256, time, read-only, attributes, before and after): "
                            f"{changed[:3]}")
        expect(not added, f"{when}: files added to the earlier installation: {added}")
        expect(folders == self.folders,
               f"{when}: folders {sorted(folders ^ self.folders)} added or missing")
        return (f"{len(self.files)} files, SHA-256, time and attributes identical {when} "
                f"(SHA-256 of the list {self.digest[:16]}…)")


@contextlib.contextmanager
def upgrade_over_earlier(args, stamp, disk=None):
    """A machine with the sample installed on d: (disk, if given) by the release program and its
    application ended; yields the run, the next version's program, the target folder and the
    earlier installation as it lies there."""
    if not args.upgrade_payload:
        print("skipped: a vendor payload has no next version to upgrade to")
        sys.exit(77)
    with Run(args, [] if disk else ["d"], stamp) as run:
        if disk:
            run.machine.add_drive("d", disk)
        upgrade = spliced_copy(args.installer, args.payload,
                               pathlib.Path(args.upgrade_payload).read_bytes(),
                               run.machine.root / "upgrade" / "installer.exe")
        run.install_completely()
        end_application(run.machine)
        t = target(run.machine, "d")
        yield run, upgrade, t, Earlier(t)


def program_name(arguments):
    """The file name of the Windows program a process runs, in lower case, from its arguments:
    Wine shows a program by its Windows path, and one just started as the Wine loader followed
    by the command line it was given ("7z x ...")."""
    words = [word.decode(errors="replace") for word in arguments if word]
    if len(words) > 1 and pathlib.PurePosixPath(words[0]).name.startswith("wine"):
        words = words[1:]
    if not words:
        return ""
    name = words[0].replace("/", "\\").rsplit("\\", 1)[-1].lower()
    return name if name.endswith(".exe") else name + ".exe"


def programs(machine, names):
    """Process id and command line of the machine's processes that run one of the programs."""
    found = []
    for pid in machine.pids():
        with contextlib.suppress(OSError):
            arguments = pathlib.Path(f"/proc/{pid}/cmdline").read_bytes().split(b"\0")
            if program_name(arguments) in names:
                found.append((pid, b" ".join(arguments).decode(errors="replace").strip()))
    return found


def pid_of(machine, name):
    found = programs(machine, (name,))
    return found[0][0] if found else None


def extraction_programs(machine):
    return [line for _, line in programs(machine, EXTRACTION_PROGRAMS)]


def summary(case, run, message, text, comparison):
    print(f"summary: {case}: verdict {message.when - run.pressed:.1f} s after Install: "
          f"{text!r}; earlier installation: {comparison}", flush=True)


def first_message(run, timeout, what):
    """The first message box's trace and its whole text, once it shows."""
    text = run.verdict(timeout, what)
    return run.window.log.messages[0], text


def expect_nothing_left(run, t):
    expect(not (t / SET_ASIDE).exists(), "the folder of set-aside files is still there")
    for name in TEMPORARY:
        expect(not (t / name).exists(), f"{name} was left behind")
    expect(applications(run.machine) == 0, "an application was started")


def expect_window_usable(run):
    run.dismiss_message()
    wait_until(lambda: near(run.face(CLOSE_FACE), NORMAL), 5, "Close to be enabled")


def case_damaged_download(args):
    """The next version's program file damaged on its way to the user: one byte of its payload
    flipped, the digest the build stored kept. It is refused before anything is written."""
    with upgrade_over_earlier(args, "upgrade-damaged-download") as (run, upgrade, t, earlier):
        archive = pathlib.Path(args.upgrade_payload).read_bytes()
        middle = len(archive) // 2
        flipped = archive[:middle] + bytes([archive[middle] ^ 0x01]) + archive[middle + 1:]
        damaged = spliced_copy(upgrade, args.upgrade_payload, flipped,
                               run.machine.root / "damaged" / "installer.exe", keep_digest=True)
        run.open(damaged)
        run.agree()
        run.install()
        message, text = first_message(run, 30, "the message that the installer is damaged")
        expect(text == DAMAGED, f"the message is {text!r}")
        run.expect_text_shown(text)
        compared = earlier.expect_same("before and after")
        expect_nothing_left(run, t)
        summary("damaged download", run, message, text, compared)
        expect_window_usable(run)


def pages(size):
    return (size + 4095) // 4096 * 4096


class Filler(threading.Thread):
    """Another program that fills the disk and keeps it full, taking each page that frees up,
    until stopped."""

    def __init__(self, disk):
        super().__init__(daemon=True)
        self.path = disk / "filler.bin"
        self.file = open(self.path, "wb", buffering=0)
        self.stopping = threading.Event()
        self.filled = None

    def fill(self):
        with contextlib.suppress(OSError):
            while True:
                self.file.write(b"\0" * 4096)

    def run(self):
        self.fill()
        self.filled = time.monotonic()
        while not self.stopping.wait(0.01):
            self.fill()

    def stop(self):
        self.stopping.set()
        self.join(5)
        self.file.close()
        self.path.unlink()


def case_disk_filled(args):
    """Another program fills the disk as the extraction starts and keeps it full. The message
    says the disk is full within 30 s of it, and the earlier installation is back."""
    written = [pathlib.Path(args.payload), args.archive_program / "7z.dll",
               args.archive_program / "7z.exe"]
    if not args.upgrade_payload:
        print("skipped: a vendor payload has no next version to upgrade to")
        sys.exit(77)
    with zipfile.ZipFile(args.upgrade_payload) as archive:
        extraction = sum(pages(entry.file_size) for entry in archive.infolist())
    # Room for the earlier installation, then for the next version beside it (each replaced file
    # counted whole) with the temporary files, and some to spare.
    size = 2 * extraction + sum(pages(p.stat().st_size) for p in written) + 64 * 4096
    with small_disk(size, args.cache) as disk, \
            upgrade_over_earlier(args, "upgrade-disk-filled", disk) as (run, upgrade, t, earlier):
        run.open(upgrade)
        run.agree()
        filler = Filler(disk)
        try:
            run.install()
            wait_until((t / NEW_ENTRIES).exists, 60, "the earlier installation set aside",
                       interval=0.002)
            filler.start()
            message, text = first_message(run, 60, "the message that the disk is full")
            wait_until(lambda: filler.filled, 5, "the disk to be filled")
            after_fill = message.when - filler.filled
            print(f"the disk was full {filler.filled - run.pressed:.1f} s after Install; "
                  f"the message came {after_fill:.1f} s later")
            expect(text == DISK_FULL, f"the message is {text!r}")
            expect(after_fill <= 30, f"the message came {after_fill:.1f} s after the disk filled")
            compared = earlier.expect_same("before and after")
            expect_nothing_left(run, t)
        finally:
            filler.stop()
        run.expect_text_shown(text)
        summary("disk filled", run, message, text, compared)
        expect_window_usable(run)


def case_killed(args):
    """The installer ended by force while 7-Zip writes the next version, then run again: its
    first message says the earlier installation is back, and it is, before the next version is
    installed."""
    with upgrade_over_earlier(args, "upgrade-killed") as (run, upgrade, t, earlier):
        w = run.open(upgrade)
        run.agree()
        run.install()
        archiver = wait_until(lambda: pid_of(run.machine, "7z.exe"), 60, "7-Zip to run",
                              interval=0.005)
        installer = pid_of(run.machine, "installer.exe")
        expect(installer, "the installer's process was not found")
        # Once 7-Zip has written the first file over the set-aside one: a mix of both versions.
        wait_until((t / "duzozudiv" / APP).exists, 30, "7-Zip to write the main program",
                   interval=0.0005)
        os.kill(installer, signal.SIGKILL)
        killed = time.monotonic()
        set_aside = [p for p in (t / SET_ASIDE).rglob("*")
                     if p.is_file() and p.name != NEW_ENTRIES.name]
        print(f"installer (pid {installer}) killed {killed - run.pressed:.1f} s after Install, "
              f"7-Zip (pid {archiver}) running; {len(set_aside)} files were set aside")
        expect(set_aside, "nothing had been set aside when the installer was killed")
        wait_until(w.exited, 30, "the killed installer to end")
        wait_until(lambda: not extraction_programs(run.machine), 30,
                   "the extraction's programs to end with the installer")
        new = payload_files(args.upgrade_payload)
        now = installed_files(t)
        print(f"after the kill: {sum(now.get(n) == d for n, d in new.items())} of the next "
              f"version's {len(new)} files in place, {SET_ASIDE}\\ left: "
              f"{(t / SET_ASIDE).is_dir()}")
        expect((t / SET_ASIDE).is_dir(), "the killed run left no folder of set-aside files")

        w = run.open(upgrade)
        run.agree()
        run.install()
        message, text = first_message(run, 30, "the message that the earlier installation is back")
        expect(text == ENDED_RUN, f"the message is {text!r}")
        # Looked at while the message shows, before the next version is installed. The killed
        # run's temporary files stay until this run writes its own.
        compared = earlier.expect_same("before the kill and as the message shows",
                                       leftovers=TEMPORARY)
        expect(not (t / SET_ASIDE).exists(), "the folder of set-aside files is still there")
        run.expect_text_shown(text)
        summary("killed", run, message, text, compared)
        run.dismiss_message()
        expect_installed(run, "d", args.install_lines)
        installed = installed_files(t)
        expect(all(installed.get(name) == data for name, data in new.items()),
               "the files are not the next version's")
        print("then the next version was installed")


def helper(args, name):
    return pathlib.Path(args.probe).with_name(name)


class HoldWatch:
    """When the installer holds the folder against deletion and when it lets go, as
    folder_hold.exe sees it from another process, stamped with the monotonic clock."""

    def __init__(self, run, folder):
        self.changes = []
        self.process = run.machine.start(helper(run.args, "folder_hold.exe"), folder, "600",
                                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                         stderr=subprocess.DEVNULL)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stdout:
            self.changes.append((time.monotonic(), line.decode().strip()))

    def state(self):
        return self.changes[-1][1] if self.changes else None

    def close(self):
        self.process.kill()
        self.process.wait(10)


def case_hung_archiver(args):
    """7-Zip hangs half-way (its threads suspended, as the system sees a hung program): the
    installer gives up on it, ends the command interpreter and 7-Zip before it says so, puts
    the earlier installation back, and lets go of the folder only after they have ended."""
    with upgrade_over_earlier(args, "upgrade-hung") as (run, upgrade, t, earlier):
        run.open(upgrade)
        run.agree()
        run.install()
        archiver = wait_until(lambda: pid_of(run.machine, "7z.exe"), 60, "7-Zip to run",
                              interval=0.002)
        probe = t / "duzozudiv" / "zerarivur.exe"
        wait_until(probe.exists, 30, "7-Zip to write zerarivur.exe", interval=0.0005)
        # Stopped at once from outside, then suspended as the system knows it, and let run into
        # the suspension: a program stopped only from outside could not be ended by the system.
        os.kill(archiver, signal.SIGSTOP)
        suspended = run.machine.run(helper(args, "suspend_program.exe"), "7z.exe", timeout=60)
        os.kill(archiver, signal.SIGCONT)
        expect(suspended.returncode == 0, f"7-Zip's threads were not suspended: {suspended}")
        print(f"7-Zip hung {time.monotonic() - run.pressed:.1f} s after Install "
              f"({suspended.stdout.decode().strip()} threads suspended)")
        hold = HoldWatch(run, "d:\\duzozudiv")
        running = []  # (when, the extraction's programs seen)
        stop = threading.Event()

        def watch():
            while not stop.is_set():
                running.append((time.monotonic(), extraction_programs(run.machine)))
                time.sleep(0.02)

        watcher = threading.Thread(target=watch, daemon=True)
        watcher.start()
        try:
            wait_until(lambda: hold.state() == "held", 30, "the folder to be seen held")
            message, text = first_message(run, 240, "the message that the extraction failed")
            shown = extraction_programs(run.machine)
            freed = wait_until(lambda: [when for when, state in hold.changes if state == "free"],
                               10, "the folder to be let go")[0]
        finally:
            stop.set()
            watcher.join(5)
            hold.close()
        expect(not shown, f"running as the message shows: {shown}")
        last = max((when for when, seen in running if seen), default=None)
        expect(last is not None, "the extraction's programs were never seen running")
        print(f"the extraction's programs last seen {message.when - last:.2f} s before the "
              f"message; the folder let go {freed - last:.2f} s after them")
        expect(freed > last, "the folder was let go while the extraction's programs still ran")
        expect(text.startswith(FAILED) and text.endswith("\n" + RESTORED),
               f"the message is {text!r}")
        compared = earlier.expect_same("before and after")
        expect_nothing_left(run, t)
        run.expect_text_shown(text)
        summary("hung archive program", run, message, text, compared)
        expect_window_usable(run)
