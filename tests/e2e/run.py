#!/usr/bin/env python3
"""End-to-end cases: the real installer under Wine, driven by pointer and keyboard input.

Usage: run.py CASE --target win32|win64 --installer EXE --probe EXE --payload ZIP
              --install-lines DIR --cache DIR
Exit code 0: passed; 1: failed; 77: cannot run on this machine (skipped, with the reason).
"""

import argparse
import contextlib
import ctypes
import os
import pathlib
import re
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time

import wine_harness as harness
from installer_user import (AGREE, AGREE_FACE, APP, AWAY, BOX, BOX_REGION, CLOSE, CLOSE_FACE,
                            INSTALL_FACE, NORMAL, TEMPORARY, Run, applications, end_application,
                            expect, expect_installed, installed_files, message_ems, message_lines,
                            payload_files, target)
from linked_folders import case_linked_folder
from spliced_programs import damaged_copy, last_deflated_entry, spliced_copy
from untrusted_tree import case_hard_linked, case_held_shut, case_stray_code
from upgrade_failures import (case_damaged_download, case_disk_filled, case_hung_archiver,
                              case_killed)
from wine_harness import Failure, hex_colour, near, wait_until

# The messages' texts, as the user reads them.
EXTRACTED = "d:\\duzozudiv\\duzozudiv\\"
FAILED = "解压安装文件失败："
IN_USE = "下列文件正在被其他程序使用，无法替换：\n"
IN_USE_END = "请关闭这些程序（包括正在运行的本系统），再重新运行安装程序。安装程序没有改动任何文件。"
REMOVED = (FAILED + "解压程序 7z.exe 被删除了，可能是杀毒软件所为。"
           "请在杀毒软件中允许本安装程序运行，再重新运行安装程序。")
NO_ROOM = re.compile(r"磁盘 D: 的空间不够：安装需要 (\d+) MB，现在只有 (\d+) MB 可用。"
                     "请清理磁盘或选择其他磁盘，再重新运行安装程序。安装程序没有写入任何文件。")


def box_ink(window):
    """Dark pixels in the disk box's edit field: its text, and the caret when it shows."""
    x, y, width, height = BOX_REGION
    region = window.region(x + 2, y + 2, width - 22, height - 4)
    return sum(1 for i in range(0, len(region), 3) if max(region[i:i + 3]) < 100)


# Each case returns normally when it passes and raises Failure when it does not.
def case_window(args):
    """The window as the toolkit shows it: frame, styled colours, the pointer's hover and
    press, the disk box refusing typed and pasted text, the countdown and the close box.
    Colours may differ by a few units."""
    with Run(args, ["d"], "window") as run:
        w = run.open()

        def colour_within(what, point, colour, seconds, tolerance=3):
            try:
                wait_until(lambda: near(run.face(point), hex_colour(colour), tolerance), seconds,
                           f"{colour} at {point}", interval=0.1)
            except Failure:
                raise Failure(f"{what}: {bytes(run.face(point)).hex()} at {point}, "
                              f"expected {colour}")

        expect(w.caption() == "安装向导", f"caption {w.caption()!r}")
        expect((w.width, w.height) == (533, 332), f"client area {w.width} x {w.height}")
        memo = (300, 100)
        disabled = "9DACCC"  # the normal face half way to white

        # The countdown: Agree is disabled from the first tick and enabled again at the tenth.
        colour_within("Agree disabled while counting", AGREE_FACE, disabled, 5)
        colour_within("Agree enabled after ten ticks", AGREE_FACE, "3B5998", 15)

        # The panel's lower gradient, its border and light edge at 200/255 over the gradient,
        # and the white memo.
        for what, point, colour in (("gradient below the memo", (250, 252), "DDE8F6"),
                                    ("gradient near the bottom", (250, 327), "DDE9F7"),
                                    ("border", (1, 300), "ADBBCE"),
                                    ("light edge", (2, 300), "F8FAFD"),
                                    ("memo", (2, 60), "FFFFFF"), ("memo", (2, 150), "FFFFFF"),
                                    ("memo", (2, 240), "FFFFFF")):
            colour_within(what, point, colour, 1)

        # Hover and press under the real pointer; released off the button, it is no click.
        w.move(*AGREE)
        colour_within("Agree hover", AGREE_FACE, "4B67A1", 3)
        w.press()
        colour_within("Agree pressed", AGREE_FACE, "FFFFFF", 3)
        colour_within("Agree pressed border", (50, 280), "000000", 1)
        w.move(300, 255)
        colour_within("Agree held, pointer off it", AGREE_FACE, "3B5998", 3)
        w.release()
        time.sleep(1.5)
        colour_within("no click when released off Agree", AGREE_FACE, "3B5998", 1)
        colour_within("memo still shown", (2, 150), "FFFFFF", 1)

        # Typing and pasting into the box change nothing: it looks the same before and after,
        # each time with the keyboard focus in the memo (no caret in the box). The clipboard
        # holds the agreement, copied from the memo.
        w.click(*memo)
        w.key("ctrl+a", "ctrl+c")
        w.click(*memo)
        time.sleep(0.5)
        before = w.region(*BOX_REGION)
        w.click(460, 294)
        time.sleep(0.3)
        w.type("abc:\\1")
        w.key("BackSpace", "Delete", "ctrl+v", "shift+Insert")
        w.click(*memo)
        time.sleep(0.5)
        after = w.region(*BOX_REGION)
        changed = sum(1 for i in range(0, len(before), 3)
                      if not near(before[i:i + 3], after[i:i + 3], 8))
        expect(len(before) == len(after) and changed == 0,
               f"typing changed {changed} pixels of the disk box")

        # Agree: the memo and Agree go, the red display text shows, Install is uncovered but
        # disabled; one tick later Install is enabled and Close shows.
        w.click(*AGREE)
        w.move(300, 255)  # off Install, which the pointer would hover
        colour_within("Install uncovered, disabled", INSTALL_FACE, disabled, 3)
        colour_within("display where the memo was", (2, 150), "3B5998", 1)
        expect(run.display_ems() > 0, "no red display text")
        colour_within("Install enabled a tick later", INSTALL_FACE, "3B5998", 3)
        colour_within("Close shown", CLOSE_FACE, "3B5998", 1)

        # The close box (Alt+F4 to the window under the pointer): exit code 0, window gone.
        w.move(300, 100)
        w.key("alt+F4")
        expect(w.wait_exit(20) == 0, "the close box did not end the program with exit code 0")
        expect(not w._find(), "the window is still there")


def case_complete(args):
    with Run(args, ["d"], "complete") as run:
        w = run.open()
        expect(w.caption() == "安装向导", f"caption {w.caption()!r}")
        expect((w.width, w.height) == (533, 332), f"client area {w.width} x {w.height}")
        run.agree()
        run.install()
        installing = run.display_ems()
        expect(installing > 10, f"the display shows {installing:.1f} em, not the progress text")
        expect(not near(run.face(CLOSE_FACE), NORMAL), "Close is enabled during the installation")
        expect_installed(run, "d", args.install_lines)
        run.shot("installed")
        w.click(*CLOSE)
        expect(w.wait_exit(30) == 0, "Close did not end the program with exit code 0")
        expect(any(APP in p for p in run.machine.processes()),
               "the application ended with the installer")


def case_keyboard(args):
    """A whole installation by keyboard alone, with no click: the window takes the focus, Enter
    while the countdown runs changes nothing, Enter after it accepts, Enter once Install is
    enabled installs."""
    with Run(args, ["d"], "keyboard") as run:
        w = run.open()
        # The pointer only rests on the panel's background, where Wine knows it to be: Wine
        # learns of the X pointer only over its own windows, and would take a pointer left
        # elsewhere for one hovering where it last saw it.
        w.move(*AWAY)
        harness.xdotool(run.display.name, "windowfocus", "--sync", w.id, check=False)
        memo = (2, 150)
        wait_until(lambda: not near(run.face(AGREE_FACE), NORMAL), 5, "the countdown to start")
        w.key("Return")
        time.sleep(1)
        expect(near(run.face(memo), hex_colour("FFFFFF"), 3),
               "Enter during the countdown hid the agreement")
        wait_until(lambda: near(run.face(AGREE_FACE), NORMAL), 20, "Agree to be enabled")
        w.key("Return")
        wait_until(lambda: near(run.face(CLOSE_FACE), NORMAL), 5, "Close to show")
        wait_until(lambda: near(run.face(INSTALL_FACE), NORMAL), 5, "Install to be enabled")
        run.pressed = time.monotonic()
        w.key("Return")
        wait_until(lambda: not near(run.face(INSTALL_FACE), NORMAL), 5, "Install to be disabled")
        expect_installed(run, "d", args.install_lines)
        # The started application has taken the focus, and without a window manager no key
        # reaches the installer's window again: Close is pressed with the pointer.
        w.click(*CLOSE)
        expect(w.wait_exit(30) == 0, "Close did not end the program with exit code 0")


def case_session_end(args):
    """A session end asked for while installing (wineboot --end-session) is refused and the
    installation goes on; asked for after it, it is accepted and the installer ends."""
    with Run(args, ["d"], "session-end") as run:
        w = run.open()
        run.agree()
        run.install()
        t = target(run.machine, "d")
        wait_until(lambda: (t / "duzozudiv.7z").exists(), 60, "the payload to be written")
        refused = run.machine.run("wineboot", "--end-session", timeout=60)
        print(f"wineboot --end-session while installing: exit code {refused.returncode}")
        expect(refused.returncode != 0, "the session end was not refused while installing")
        expect(not w.exited(), "the installer ended while installing")
        expect_installed(run, "d", args.install_lines)
        accepted = run.machine.run("wineboot", "--end-session", timeout=60)
        print(f"wineboot --end-session after the installation: exit code {accepted.returncode}")
        expect(w.wait_exit(30) == 0, "the installer did not end with the session")


def case_probe(args, drives, letter):
    with Run(args, drives, f"probe-{letter}") as run:
        run.open()
        run.agree()
        run.install()
        t = target(run.machine, letter)
        wait_until(lambda: (t / "install.bat").exists(), 120, f"the installation on {letter}:")
        for other in drives:
            if other != letter:
                expect(not target(run.machine, other).exists(), f"{other}: was written to")


def case_chosen_disk(args):
    with Run(args, ["d", "f"], "chosen") as run:
        w = run.open()
        run.agree()
        w.click(*BOX)
        time.sleep(0.3)
        before = box_ink(w)
        w.type("e:\\x7")
        w.key("ctrl+v", "shift+Insert")
        time.sleep(0.5)
        # Only the blinking caret may differ.
        expect(box_ink(w) <= before + 25, "typing changed the disk box")
        # Down twice in the box: "d:\", then "e:\"; then the list: open it and pick "f:\".
        w.click(*BOX)
        w.key("Down", "Down")
        w.key("alt+Down")
        time.sleep(0.5)
        # Items of 21 px each below the box: d, e, f, g.
        w.click(470, 309 + 21 * 2 + 10)
        time.sleep(0.5)
        w.move(*AWAY)
        run.shot("chosen")
        run.install()
        t = target(run.machine, "f")
        wait_until(lambda: (t / "duzozudiv.7z").exists() or (t / "install.bat").exists(), 60,
                   "the installation on f:")
        expect(not target(run.machine, "d").exists(), "the default disk was written to")


def case_missing_drive(args):
    with Run(args, ["d"], "missing") as run:
        w = run.open()
        run.agree()
        w.click(*BOX)
        w.key("alt+Down")
        time.sleep(0.5)
        w.click(470, 309 + 21 * 3 + 10)  # "g:\", a drive this machine lacks
        w.move(*AWAY)
        run.install()
        text = run.verdict(30, "the message 创建目录失败")
        expect(text == "创建目录失败", f"the message is {text!r}")
        run.shot("missing-drive")
        ems = message_ems(run)
        expect(4.5 < ems < 7.5, f"the message is {ems:.1f} em wide, not 创建目录失败 (6)")
        expect(not any(run.machine.drives["d"].iterdir()), "something was written to d:")
        run.dismiss_message()
        wait_until(lambda: near(run.face(CLOSE_FACE), NORMAL), 5, "Close to be enabled")
        expect(not near(run.face(INSTALL_FACE), NORMAL), "Install is enabled")
        w.click(*CLOSE)
        expect(w.wait_exit(30) == 0, "Close did not end the program with exit code 0")


def case_damaged_payload(args, damage):
    with Run(args, ["d"], f"damaged-{damage}") as run:
        program = damaged_copy(args.installer, args.payload, run.machine.root, damage)
        run.open(program)
        run.agree()
        run.install()
        installing = run.display_ems()
        # An archive that cannot be read is refused before anything is written; a missing or
        # damaged file is found as soon as the extraction ends.
        text = run.verdict(30, "the message 解压安装文件失败")
        run.shot(f"damaged-{damage}")
        if damage == "archive":
            expected = FAILED + "安装包已损坏："
        elif damage == "probe":
            expected = FAILED + f'文件 "{EXTRACTED}zerarivur.exe" 没有解压出来。'
        else:
            name, _, _ = last_deflated_entry(pathlib.Path(args.payload).read_bytes())
            path = "d:\\duzozudiv\\" + name.decode("gbk").replace("/", "\\")
            expected = FAILED + f'文件 "{path}" '
        expect(text.startswith(expected), f"the message is {text!r}, not {expected!r}…")
        run.expect_text_shown(text)
        t = target(run.machine, "d")
        # Nothing of the run stays on a fresh disk: an archive that cannot be read is refused
        # before anything is written; what a failed extraction wrote (the launcher included,
        # which a missing setup program finds written) is removed again, and so are the
        # folders it made and the folder of set-aside files.
        left = sorted(str(p.relative_to(t)) for p in t.rglob("*")) if t.exists() else []
        expect(not left, f"left behind: {left}")
        expect(applications(run.machine) == 0, "the application was launched")
        run.move_message_aside()
        expect(abs(run.display_ems() - installing) < 0.5, "the display changed")
        run.dismiss_message()
        wait_until(lambda: near(run.face(CLOSE_FACE), NORMAL), 5, "Close to be enabled")
        expect(not near(run.face(INSTALL_FACE), NORMAL), "Install is enabled")


def pages(size):
    return (size + 4095) // 4096 * 4096


def case_low_space(args):
    """Too little room on the disk: for anything at all, or for the temporary files but not
    for the extraction. Either way the installer says how much it needs and how much there is
    before it writes anything, and starts nothing."""
    written = [pathlib.Path(args.payload), args.archive_program / "7z.dll",
               args.archive_program / "7z.exe"]
    # Room for the temporary files and their script, and a few pages of the extraction.
    temporary = sum(pages(path.stat().st_size) for path in written) + 4096
    for stage, size in (("nothing", 16 * 1024), ("extraction", temporary + 4 * 4096)):
        with harness.small_disk(size, args.cache) as disk, \
                Run(args, [], f"low-space-{stage}") as run:
            run.machine.add_drive("d", disk)
            run.open()
            run.agree()
            run.install()
            text = run.verdict(30, f"the message that the disk has no room for {stage}")
            run.shot("message")
            room = NO_ROOM.fullmatch(text)
            expect(room, f"the message is {text!r}")
            need, free = int(room[1]), int(room[2])
            space = os.statvfs(disk)
            available = space.f_bavail * space.f_frsize
            print(f"{stage}: needs {need} MB, has {free} MB ({available} bytes free)")
            expect(need > free, "the message asks for no more room than there is")
            expect(free in (available >> 20, available // 10**6),
                   f"{free} MB is not the {available} bytes free")
            run.expect_text_shown(text)
            left = sorted(str(p.relative_to(disk)) for p in disk.rglob("*"))
            expect(left in ([], ["duzozudiv"]), f"the disk holds {left}")
            expect(applications(run.machine) == 0, "the application was launched")
            run.dismiss_message()
            wait_until(lambda: near(run.face(CLOSE_FACE), NORMAL), 5, "Close to be enabled")
            ems = run.display_ems()
            expect(ems > 10, f"the display shows {ems:.1f} em, not the progress text")


def remove_when_created(folder, name, removed):
    """Removes folder/name the moment it is created, as a security program that scans every new
    file removes a fresh program before it can run: told by the kernel (inotify), not polled,
    so that no program started just after the write can load it first. Appends the moment of
    each removal to `removed`; returns the thread, which ends once `removed` has an entry or
    after 60 s."""
    libc = ctypes.CDLL(None, use_errno=True)
    in_create, in_nonblock = 0x100, 0x800
    descriptor = libc.inotify_init1(in_nonblock)
    if descriptor < 0:
        raise Failure(f"inotify: errno {ctypes.get_errno()}")

    def watch():
        try:
            end = time.monotonic() + 60
            # The folder is made by the installer once Install is pressed.
            while not folder.exists() and time.monotonic() < end:
                time.sleep(0.001)
            if libc.inotify_add_watch(descriptor, bytes(folder), in_create) < 0:
                return
            while not removed and time.monotonic() < end:
                if (folder / name).exists():
                    with contextlib.suppress(FileNotFoundError):
                        (folder / name).unlink()
                        removed.append(time.monotonic())
                    continue
                select.select([descriptor], [], [], 0.05)
                with contextlib.suppress(BlockingIOError):
                    os.read(descriptor, 4096)
        finally:
            os.close(descriptor)

    thread = threading.Thread(target=watch, daemon=True)
    thread.start()
    return thread


def case_archive_program_removed(args):
    """A security program removes 7z.exe as soon as it is written. The installer says so before
    anything runs it, starts nothing and removes its temporary files."""
    with Run(args, ["d"], "archive-program-removed") as run:
        run.open()
        run.agree()
        t = target(run.machine, "d")
        removed = []
        watcher = remove_when_created(t, "7z.exe", removed)
        run.install()
        watcher.join(60)
        expect(removed, "7z.exe was never written")
        print(f"7z.exe removed {removed[0] - run.pressed:.1f} s after Install was pressed")
        text = run.verdict(30, "the message that the archive program was removed")
        expect(text == REMOVED, f"the message is {text!r}")
        run.expect_text_shown(text)
        expect(applications(run.machine) == 0, "the application was launched")
        for name in TEMPORARY:
            expect(not (t / name).exists(), f"{name} was left behind")
        run.dismiss_message()
        wait_until(lambda: near(run.face(CLOSE_FACE), NORMAL), 5, "Close to be enabled")
        expect(not near(run.face(INSTALL_FACE), NORMAL), "Install is enabled")


def case_upgrade_in_use(args):
    """Version 1 installed, its application still running: version 2's installer finds the
    main program in use, says so and changes nothing. Once the application has ended, version
    2 installs and its files replace version 1's."""
    if not args.upgrade_payload:
        print("skipped: a vendor payload has no next version to upgrade to")
        sys.exit(77)
    with Run(args, ["d"], "upgrade") as run:
        upgrade = spliced_copy(args.installer, args.payload,
                               pathlib.Path(args.upgrade_payload).read_bytes(),
                               run.machine.root / "upgrade" / "installer.exe")
        t = target(run.machine, "d")
        first, second = payload_files(args.payload), payload_files(args.upgrade_payload)
        changed = sorted(name for name in first if first[name] != second[name])
        expect(len(changed) == 2, f"the versions differ in {changed}")

        run.install_completely()
        installed = installed_files(t)
        expect(all(installed.get(name) == data for name, data in first.items()),
               "version 1 was not installed as it is in its payload")

        w = run.open(upgrade)
        run.agree()
        run.install()
        text = run.verdict(30, "the message that the application is in use")
        held = IN_USE + EXTRACTED + APP + "\n"
        expect(text.startswith(held) and text.endswith(IN_USE_END), f"the message is {text!r}")
        users = text[len(held):-len(IN_USE_END)]
        expect(users == "" or re.fullmatch("使用它们的程序：[^\n]+\n", users),
               f"the message names the programs as {users!r}")
        print(f"programs named: {users.strip() or 'none'}")
        run.expect_text_shown(text)
        expect(installed_files(t) == installed, "the installed files changed")
        run.dismiss_message()
        wait_until(lambda: near(run.face(CLOSE_FACE), NORMAL), 5, "Close to be enabled")
        w.click(*CLOSE)
        expect(w.wait_exit(30) == 0, "Close did not end the program with exit code 0")

        end_application(run.machine)
        w = run.open(upgrade)
        run.agree()
        run.install()
        expect_installed(run, "d", args.install_lines)
        installed = installed_files(t)
        expect(all(installed.get(name) == data for name, data in second.items()),
               "the files are not version 2's")


def case_second_copy(args):
    """A second copy started while the first one's window is open ends at once with exit
    code 0, shows nothing and writes nothing; the first one goes on to install."""
    with Run(args, ["d"], "second-copy") as run:
        w = run.open()
        run.agree()
        started = time.monotonic()
        second, log = run.machine.start_traced(args.installer)
        try:
            code = second.wait(10)
        except subprocess.TimeoutExpired:
            second.kill()
            raise Failure("the second copy did not end within 10 s")
        log.wait_closed(5)
        print(f"the second copy ended after {time.monotonic() - started:.1f} s, "
              f"exit code {code}")
        expect(code == 0, f"the second copy ended with exit code {code}")
        expect(not log.messages, f"the second copy showed {log.messages}")
        windows = harness.xdotool(run.display.name, "search", "--onlyvisible", "--name",
                                  f"^{harness.CAPTION}$", check=False).split()
        expect(windows == [w.id], f"installer windows: {windows}, the first copy's: {w.id}")
        expect(not any(run.machine.drives["d"].iterdir()), "something was written to d:")
        run.install()
        expect_installed(run, "d", args.install_lines)


def case_second_installation(args):
    with Run(args, ["d"], "second") as run:
        for attempt in range(2):
            if attempt:
                # The installed application holds its files: it is closed first, as the
                # installer asks.
                end_application(run.machine)
            w = run.open()
            run.agree()
            if attempt:
                launcher = target(run.machine, "d") / "install.bat"
                launcher.write_bytes(b"old launcher that is longer than the new one" * 4)
            run.install()
            expect_installed(run, "d", args.install_lines)
            w.click(*CLOSE)
            expect(w.wait_exit(30) == 0, "Close did not end the program with exit code 0")


def case_planted_command(args):
    """A folder someone else prepared: a 7z.com there would run in place of the 7z.exe the
    installer writes. The installer refuses the folder, says so, and writes and runs nothing."""
    with Run(args, ["d"], "planted") as run:
        t = target(run.machine, "d")
        t.mkdir()
        shutil.copy(pathlib.Path(args.probe).with_name("planted_command.exe"), t / "7z.com")
        w = run.open()
        run.agree()
        run.install()
        marker = t / "planted-command-ran"
        wait_until(lambda: run.message_boxes() or marker.exists(), 60,
                   "the message that the folder is not safe")
        expect(not marker.exists(), "the planted 7z.com ran")
        text = run.verdict(5, "the message that the folder is not safe")
        expected = ('文件夹 "d:\\duzozudiv\\" 不安全：其中有 "7z.com"，它会代替安装程序写入的文件运行。'
                    "为安全起见，安装程序没有写入或删除任何文件。请删除或重命名这个文件夹后再运行安装程序。")
        expect(text == expected, f"the message is {text!r}")
        run.expect_text_shown(text)
        run.shot("planted-command")
        lines = message_lines(run)
        expect(lines >= 3, f"the message has {lines} lines, too short to name the folder and why")
        run.dismiss_message()
        wait_until(lambda: near(run.face(CLOSE_FACE), NORMAL), 5, "Close to be enabled")
        expect(not near(run.face(INSTALL_FACE), NORMAL), "Install is enabled")
        time.sleep(3)  # time for anything started to leave its marker
        expect(not marker.exists(), "the planted 7z.com ran")
        left = sorted(entry.name for entry in t.iterdir())
        expect(left == ["7z.com"], f"the folder holds {left}")
        w.click(*CLOSE)
        expect(w.wait_exit(30) == 0, "Close did not end the program with exit code 0")


def probe_answers(run, what):
    result = run.machine.run(run.args.probe, "1000", timeout=30)
    expect(result.returncode == 0, f"the window did not answer within 1 s {what}")
    return int(result.stdout.split()[0]) if result.stdout.split() else 0


def case_responsive(args):
    with Run(args, ["d"], "responsive") as run:
        w = run.open()
        run.agree()
        run.install()
        t = target(run.machine, "d")
        wait_until(lambda: (t / "duzozudiv").is_dir(), 60, "the extracted folder")
        time.sleep(3)  # inside the 10 s wait
        probe_answers(run, "during the 10 s wait")
        w.close_box()
        time.sleep(1)
        expect(not w.exited(), "the close box ended the program mid-way")
        wait_until(lambda: (t / "duzozudiv" / "zerarivur.exe").exists(), 60, "zerarivur.exe")
        time.sleep(5)  # inside the 60 s wait
        answers = [probe_answers(run, "during the 60 s wait")]
        w.close_box()
        time.sleep(20)
        answers.append(probe_answers(run, "later in the 60 s wait"))
        expect(not w.exited(), "the close box ended the program mid-way")
        expect_installed(run, "d", args.install_lines)
        w.close_box()
        expect(w.wait_exit(30) == 0, "the close box did not end the program with exit code 0")


def case_progress(args):
    """From Install to the verdict the window never looks the same for more than 2 s: the
    progress bar below the display's text moves on. Screenshots at three points on its way, and
    full with the installed text."""
    with Run(args, ["d"], "progress") as run:
        w = run.open()
        run.agree()
        run.install()
        marks = [8, 35, 65]  # seconds after Install
        close = 3 * (CLOSE_FACE[1] * w.width + CLOSE_FACE[0])
        last, changed, longest = None, run.pressed, 0.0
        deadline = run.pressed + 240
        while time.monotonic() < deadline:
            tick = time.monotonic()
            image = w.region(0, 0, w.width, w.height)
            if image != last:
                longest = max(longest, tick - changed)
                last, changed = image, tick
            if marks and tick - run.pressed >= marks[0]:
                print("bar after", marks[0], "s:", run.shot(f"bar-{marks.pop(0)}s"), flush=True)
            # The verdict: Close enabled again, the installation over.
            if near(tuple(image[close:close + 3]), NORMAL):
                break
            time.sleep(max(0.0, 0.5 - (time.monotonic() - tick)))
        longest = max(longest, time.monotonic() - changed)
        print(f"the window stayed the same for at most {longest:.1f} s", flush=True)
        expect(longest <= 2.0, f"the window stayed the same for {longest:.1f} s")
        expect_installed(run, "d", args.install_lines)
        print("installed:", run.shot("bar-installed"), flush=True)
        w.click(*CLOSE)
        expect(w.wait_exit(30) == 0, "Close did not end the program with exit code 0")


def accessible_tree(run, when):
    """The window as a screen reader reads it from another process, one line per part."""
    helper = pathlib.Path(run.args.probe).with_name("accessible_tree.exe")
    result = run.machine.run(helper, timeout=60)
    text = result.stdout.decode("utf-8", errors="replace")
    print(f"the accessible tree {when}:\n{text}", flush=True)
    expect(result.returncode == 0, f"accessible_tree {when}: exit code {result.returncode}")
    return [line.strip() for line in text.splitlines()]


def part(lines, start):
    found = [line for line in lines if line.startswith(start)]
    expect(len(found) == 1, f"no single part {start!r} in {lines}")
    return found[0]


def bar_percent(lines):
    match = re.match(r'progressbar "" =(\d+)%', part(lines, "progressbar"))
    expect(match, f"the bar has no value: {part(lines, 'progressbar')}")
    return int(match.group(1))


def case_accessible(args):
    """Every control read from another process, as a screen reader reads it, with its role,
    name, value and state: during the countdown, when ready, twice while installing (the bar's
    value grows) and installed."""
    with Run(args, ["d"], "accessible") as run:
        w = run.open()
        w.move(*AWAY)
        wait_until(lambda: not near(run.face(AGREE_FACE), NORMAL), 5, "the countdown to start")
        counting = accessible_tree(run, "during the countdown")
        expect(counting[0].startswith('client "安装向导"'), f"the window is {counting[0]}")
        agree = part(counting, 'pushbutton "同意')
        expect(re.match(r'pushbutton "同意\(\d+\)" unavailable', agree), f"Agree is {agree}")
        expect("readonly" in part(counting, 'text ""') and
               "invisible" not in part(counting, 'text ""'), "the agreement is not shown")
        expect("invisible" in part(counting, "progressbar"), "the bar shows before Install")

        run.agree()
        ready = accessible_tree(run, "when ready")
        for start in ('pushbutton "安装" focusable action:按下', 'pushbutton "关闭" focusable action:按下',
                      'statictext "请点下面的安装按钮进行安装"', 'statictext "安装盘"',
                      'combobox "安装盘"', 'progressbar "" =0% invisible'):
            part(ready, start)
        expect("invisible" in part(ready, 'pushbutton "同意授权"'), "Agree still shown")
        expect("invisible" in part(ready, 'text ""'), "the agreement still shown")
        # Tab from the disk box, past the hidden agreement, comes round to Install.
        harness.xdotool(run.display.name, "windowfocus", "--sync", w.id, check=False)
        w.key("Tab")
        time.sleep(0.5)
        tabbed = accessible_tree(run, "after Tab")
        expect("focused" in part(tabbed, 'pushbutton "安装"'), "Tab did not reach Install")
        print("Install with the focus:", run.shot("focus-install"), flush=True)

        run.install()
        time.sleep(5)
        first = accessible_tree(run, "5 s into the installation")
        time.sleep(15)
        second = accessible_tree(run, "20 s into the installation")
        part(first, 'statictext "正在安装系统，请稍候......"')
        expect("unavailable" in part(first, 'pushbutton "关闭"'), "Close usable while installing")
        expect(0 < bar_percent(first) < bar_percent(second) < 100,
               f"the bar reads {bar_percent(first)}% then {bar_percent(second)}%")
        expect_installed(run, "d", args.install_lines)
        done = accessible_tree(run, "installed")
        part(done, 'statictext "系统已安装完成"')
        expect(bar_percent(done) == 100, f"the bar reads {bar_percent(done)}% at the end")
        w.click(*CLOSE)
        expect(w.wait_exit(30) == 0, "Close did not end the program with exit code 0")


def case_read_only(args):
    medium = pathlib.Path(tempfile.mkdtemp(prefix="ro-", dir=args.cache))
    (medium / "duzozudiv").mkdir()
    mounted = subprocess.run(["mount", "--bind", "-o", "ro", str(medium), str(medium)],
                             capture_output=True)
    if mounted.returncode != 0:
        shutil.rmtree(medium, ignore_errors=True)
        print("skipped: this machine cannot make a read-only mount:",
              mounted.stderr.decode().strip())
        sys.exit(77)
    try:
        probe = medium / "probe"
        try:
            probe.write_bytes(b"x")
            print("skipped: the read-only mount is writable here (root bypasses it)")
            sys.exit(77)
        except OSError:
            pass
        with Run(args, [], "read-only") as run:
            run.machine.add_drive("d", medium)
            w = run.open()
            run.agree()
            run.install()
            # What could not be done, to which path, and the system's reason: the write that
            # failed, then, where the folder's own security could not be put back either, that.
            text = run.verdict(30, "the message that the disk cannot be written")
            lines = text.split("\n")
            pattern = r'无法[^"]+ "d:\\duzozudiv\\[^"]*"[^：]*：.+。'
            expect(len(lines) <= 2 and all(re.fullmatch(pattern, line) for line in lines),
                   f"the message is {text!r}")
            run.expect_text_shown(text)
            run.shot("read-only")
            run.dismiss_message()
            wait_until(lambda: near(run.face(CLOSE_FACE), NORMAL), 5, "Close to be enabled")
            expect(not w.exited(), "the program ended")
    finally:
        subprocess.run(["umount", str(medium)], capture_output=True)
        shutil.rmtree(medium, ignore_errors=True)


CASES = {
    "linked-target": lambda a: case_linked_folder(a, "target"),
    "linked-extracted": lambda a: case_linked_folder(a, "extracted"),
    "linked-payload-folder": lambda a: case_linked_folder(a, "payload-folder"),
    "window": case_window,
    "complete": case_complete,
    "keyboard": case_keyboard,
    "session-end": case_session_end,
    "probe-e": lambda a: case_probe(a, ["e", "f"], "e"),
    "probe-c": lambda a: case_probe(a, [], "c"),
    "chosen-disk": case_chosen_disk,
    "missing-drive": case_missing_drive,
    "damaged-archive": lambda a: case_damaged_payload(a, "archive"),
    "damaged-probe": lambda a: case_damaged_payload(a, "probe"),
    "damaged-entry": lambda a: case_damaged_payload(a, "entry"),
    "low-space": case_low_space,
    "archive-program-removed": case_archive_program_removed,
    "upgrade-in-use": case_upgrade_in_use,
    "upgrade-damaged-download": case_damaged_download,
    "upgrade-disk-filled": case_disk_filled,
    "upgrade-killed": case_killed,
    "upgrade-hung-archiver": case_hung_archiver,
    "second-copy": case_second_copy,
    "second-installation": case_second_installation,
    "responsive": case_responsive,
    "read-only": case_read_only,
    "planted-command": case_planted_command,
    "held-shut": case_held_shut,
    "hard-linked": case_hard_linked,
    "stray-code": case_stray_code,
    "progress": case_progress,
    "accessible": case_accessible,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--target", required=True, choices=("win32", "win64"))
    parser.add_argument("--installer", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--payload", required=True)
    parser.add_argument("--install-lines", required=True, type=pathlib.Path)
    parser.add_argument("--archive-program", type=pathlib.Path,
                        help="the folder of the 7z.dll and 7z.exe the installer carries")
    parser.add_argument("--upgrade-payload", default="",
                        help="the payload's next version, as large as it; empty when none")
    parser.add_argument("--cache", required=True)
    args = parser.parse_args()
    pathlib.Path(args.cache).mkdir(parents=True, exist_ok=True)
    try:
        args.target = harness.target(args.target)
        CASES[args.case](args)
    except harness.Unavailable as reason:
        print(f"SKIPPED {args.case}: {reason}")
        return harness.SKIPPED
    except Failure as failure:
        print(f"FAILED {args.case}: {failure}")
        return 1
    print(f"passed {args.case}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
