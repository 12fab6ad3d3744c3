"""End-to-end cases: nothing that another program of a standard user can change reaches the
installer, which runs as administrator. The files it writes and then has run are held shut
against change from their write until it no longer needs them; an earlier installation with a
file that has another name elsewhere on the disk is refused before anything is written; code
that the payload does not hold is moved out of the extracted folder before the application
starts, and the user is told where it went."""

import contextlib
import ctypes
import multiprocessing
import os
import pathlib
import select
import signal
import time

from installer_user import (CLOSE, Run, applications, end_application, expect, expect_installed,
                            target)
from linked_folders import REFUSAL
from upgrade_failures import (EXTRACTION_PROGRAMS, Earlier, extraction_programs, file_facts, helper,
                              pid_of, programs)
from wine_harness import wait_until

# Below the target folder: what the extraction runs, held until it has ended, and the scripts
# written after the extracted folder appears, held until the installer ends.
EXTRACTION_FILES = ("7z.exe", "7z.dll", "un7zip_duzozudiv.bat")
LATER_SCRIPTS = ("duzozudiv\\un7zip_qelsystemii.bat", "install.bat")
SHARING_VIOLATION = 32
IN_CREATE = 0x100
# A file of the drive that nothing holds: the opens that the held files refuse succeed there.
UNHELD = "d:\\unheld.txt"

HARD_LINKED = "duzozudiv\\zerarivur.exe"
HARD_LINK_REASON = f'其中的 "{HARD_LINKED}" 还有别的名字（硬链接），改动它也会改动别处的同一个文件'
STRAY = "duzozudiv\\version.dll"
MOVED = ('安装文件夹里有不属于本系统的程序文件，为安全起见已把它们移到文件夹 "d:\\duzozudiv\\removed\\"：\n'
         f"{STRAY}\n如果确实需要其中的文件，请联系软件供应商。")


@contextlib.contextmanager
def earlier_installation(args, stamp):
    """A machine with the payload installed on d: by the release program, its application
    ended; yields the run and the target folder."""
    with Run(args, ["d"], stamp) as run:
        run.install_completely()
        end_application(run.machine)
        yield run, target(run.machine, "d")


def open_for_change(run, paths):
    """What another program gets when it opens each file (a Windows path) for writing and for
    deletion: {(path, access): the error code, 0 where it opened}."""
    result = run.machine.run(helper(run.args, "open_for_change.exe"), *paths, timeout=60)
    text = result.stdout.decode("utf-8", errors="replace")
    print(text, end="", flush=True)
    expect(result.returncode == 0, f"open_for_change: exit code {result.returncode}")
    seen = {}
    for line in text.splitlines():
        access, _, code, path = line.split(" ", 3)
        seen[path, access] = int(code)
    expect(len(seen) == 2 * len(paths), f"open_for_change answered for {sorted(seen)}")
    return seen


def expect_held(seen, names, when):
    """Every file named below the target folder refused both opens as shared for reading only."""
    wrong = [f"{name} for {access}: " + (f"error {code}" if code else "opened")
             for name in names for access in ("write", "delete")
             if (code := seen[f"d:\\duzozudiv\\{name}", access]) != SHARING_VIOLATION]
    expect(not wrong, f"{when}, not held shut: {wrong}")


def _stop_at_creation(pid, folder, name, stopped):
    """The body of stop_at_creation's process."""
    libc = ctypes.CDLL(None, use_errno=True)
    descriptor = libc.inotify_init()
    end = time.monotonic() + 60
    # The installer makes the folder once Install is pressed, well before the file.
    while not folder.exists():
        if time.monotonic() > end:
            return
        time.sleep(0.001)
    if libc.inotify_add_watch(descriptor, bytes(folder), IN_CREATE) < 0:
        return
    while not (folder / name).exists():
        if not select.select([descriptor], [], [], max(0.0, end - time.monotonic()))[0]:
            return
        os.read(descriptor, 4096)
    os.kill(pid, signal.SIGSTOP)
    stopped.value = time.monotonic()


def stop_at_creation(pid, folder, name):
    """Stops the process (SIGSTOP) the moment the file is created in the folder, as the kernel
    tells it (inotify), from a process of its own that nothing in this one delays. Returns that
    process, which ends by then or after 60 s, and the value that receives the moment of the
    stop (0 until then)."""
    context = multiprocessing.get_context("fork")
    stopped = context.Value("d", 0.0)
    process = context.Process(target=_stop_at_creation, args=(pid, folder, name, stopped),
                              daemon=True)
    process.start()
    return process, stopped


def holders(pids, paths):
    """Those of the processes that have one of the files open or mapped, as the kernel shows it;
    told by device and inode, which read the same from outside the chroot."""
    wanted = set()
    for path in paths:
        facts = path.stat()
        wanted.add((os.major(facts.st_dev), os.minor(facts.st_dev), facts.st_ino))
    found = []
    for pid in pids:
        used = set()
        with contextlib.suppress(OSError):
            for descriptor in os.listdir(f"/proc/{pid}/fd"):
                with contextlib.suppress(OSError):
                    facts = os.stat(f"/proc/{pid}/fd/{descriptor}")
                    used.add((os.major(facts.st_dev), os.minor(facts.st_dev), facts.st_ino))
            with open(f"/proc/{pid}/maps") as maps:
                for line in maps:
                    fields = line.split()
                    major, minor = fields[3].split(":")
                    used.add((int(major, 16), int(minor, 16), int(fields[4])))
        if used & wanted:
            found.append(pid)
    return found


def case_held_shut(args):
    """Another program cannot open the files the installer runs for writing or deletion, from
    their write until they are no longer needed: the extraction's program and script, looked at
    with the installer stopped as the script is written, before anything has run them; the
    second script and the launcher while the installer waits before starting the application.
    The command interpreter and 7-Zip still read them: the installation completes."""
    with Run(args, ["d"], "held-shut") as run:
        w = run.open()
        run.agree()
        t = target(run.machine, "d")
        run.machine.path(UNHELD).write_bytes(b"nothing holds this file\r\n")
        installer = pid_of(run.machine, "installer.exe")
        expect(installer, "the installer's process was not found")
        stopper, stopped = stop_at_creation(installer, t, EXTRACTION_FILES[-1])
        started = []
        try:
            run.install()
            stopper.join(60)
            expect(stopped.value, "the extraction script was never written")
            # What the installer may have started by then is stopped too: the extraction's own
            # programs hold what they run, and only the installer's hold is looked at.
            started = [pid for pid, _ in programs(run.machine, EXTRACTION_PROGRAMS)]
            for pid in started:
                os.kill(pid, signal.SIGSTOP)
            print(f"the installer stopped {stopped.value - run.pressed:.2f} s after Install as "
                  f"the extraction script appeared; started by then: "
                  f"{extraction_programs(run.machine) or 'nothing'}")
            early = holders(started, [t / name for name in EXTRACTION_FILES])
            seen = open_for_change(run, [f"d:\\duzozudiv\\{name}" for name in EXTRACTION_FILES]
                                   + [UNHELD])
        finally:
            for pid in [installer, *started]:
                with contextlib.suppress(ProcessLookupError):
                    os.kill(pid, signal.SIGCONT)
        expect(not any(seen[UNHELD, access] for access in ("write", "delete")),
               f"a file that nothing holds did not open: {seen}")
        expect(not early, f"the extraction's programs {early} already had the files open")
        expect_held(seen, EXTRACTION_FILES, "as the extraction script was written")

        wait_until((t / LATER_SCRIPTS[-1]).exists, 60, "the launcher to be written")
        wait_until(lambda: not extraction_programs(run.machine), 30,
                   "the scripts' command interpreters to end")
        expect(applications(run.machine) == 0, "the application started before the look")
        seen = open_for_change(run, [f"d:\\duzozudiv\\{name}" for name in LATER_SCRIPTS])
        expect_held(seen, LATER_SCRIPTS, "while the installer waits to start the application")
        expect_installed(run, "d", args.install_lines)
        w.click(*CLOSE)
        expect(w.wait_exit(30) == 0, "Close did not end the program with exit code 0")


def case_hard_linked(args):
    """An earlier installation in which a file of the payload is another name of a file
    elsewhere on the disk, as a user could make it (say of a service's program): whatever the
    installer set aside, replaced or secured there would be done to that file. It refuses the
    folder before writing anything, and the file elsewhere stays as it was."""
    with earlier_installation(args, "hard-linked") as (run, t):
        service = run.machine.path("d:\\service\\service.exe")
        service.parent.mkdir()
        service.write_bytes(b"MZ a service's program, run by the system\r\n" * 64)
        linked = t / pathlib.PureWindowsPath(HARD_LINKED)
        linked.unlink()
        os.link(service, linked)
        elsewhere = (file_facts(service), service.stat().st_mode)
        earlier = Earlier(t)

        w = run.open()
        run.agree()
        run.install()
        text = run.verdict(30, "the message that the folder is not safe")
        expected = REFUSAL.format(HARD_LINK_REASON)
        expect(text == expected, f"the message is {text!r}, not {expected!r}")
        run.dismiss_message()
        expect((file_facts(service), service.stat().st_mode) == elsewhere,
               f"the file elsewhere changed: {elsewhere} before, "
               f"{(file_facts(service), service.stat().st_mode)} after")
        expect(os.path.samefile(service, linked), "the hard link was undone")
        print(earlier.expect_same("before and after"))
        expect(applications(run.machine) == 0, "the application was started")
        w.click(*CLOSE)
        expect(w.wait_exit(30) == 0, "Close did not end the program with exit code 0")


def case_stray_code(args):
    """An earlier installation with a library beside the application that the payload does not
    hold, where the application would load it. The installation completes with the library moved
    to the folder of removed files, its path below the target folder kept, and says so once the
    system is installed; the application's data stay where they are."""
    with earlier_installation(args, "stray-code") as (run, t):
        stray = t / pathlib.PureWindowsPath(STRAY)
        planted = b"MZ not the vendor's library\r\n" * 32
        stray.write_bytes(planted)
        notes = t / "duzozudiv" / "data" / "notes.txt"
        notes.parent.mkdir()
        notes.write_bytes("客户的笔记\r\n".encode("gbk"))
        kept = file_facts(notes)

        w = run.open()
        run.agree()
        run.install()
        # Told once the system is installed: a message, or an application that starts without
        # one, ends the wait.
        wait_until(lambda: run.window.log.messages or applications(run.machine), 240,
                   "the installation to end")
        text = run.verdict(30, "the message that stray code was moved")
        expect(text == MOVED, f"the message is {text!r}, not {MOVED!r}")
        removed = t / "removed"
        moved = sorted(str(p.relative_to(removed)) for p in removed.rglob("*"))
        expect(moved == ["duzozudiv", "duzozudiv/version.dll"],
               f"the folder of removed files holds {moved}")
        expect((removed / "duzozudiv" / "version.dll").read_bytes() == planted,
               "the moved library is not the one found there")
        expect(not stray.exists(), "the library is still beside the application")
        expect(file_facts(notes) == kept, "the application's data file changed")
        run.dismiss_message()
        expect_installed(run, "d", args.install_lines)
        w.click(*CLOSE)
        expect(w.wait_exit(30) == 0, "Close did not end the program with exit code 0")
