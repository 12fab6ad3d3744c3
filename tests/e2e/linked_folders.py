"""End-to-end cases: a folder of an earlier installation made a link to somewhere else, as a
local user could. Each is a Unix link to a folder outside the drive, which Wine shows as a
reparse point. The installer must refuse the folder, naming the link, write nothing through it
and start nothing."""

import pathlib
import tempfile

from installer_user import CLOSE, Run, applications, end_application, expect, target

REFUSAL = ('文件夹 "d:\\duzozudiv\\" 不安全：{}。为安全起见，安装程序没有写入或删除任何文件。'
           "请删除或重命名这个文件夹后再运行安装程序。")
LINKED = "是指向别处的链接（重解析点）"
REASONS = {
    "target": "它" + LINKED,
    "extracted": "其中的 duzozudiv 文件夹" + LINKED,
    "payload-folder": '其中的 "duzozudiv\\客户端\\" ' + LINKED,
}


def case_linked_folder(args, where):
    with Run(args, ["d"], f"linked-{where}") as run:
        t = target(run.machine, "d")
        elsewhere = pathlib.Path(tempfile.mkdtemp(prefix="elsewhere-", dir=args.cache))
        if where == "target":
            t.symlink_to(elsewhere, target_is_directory=True)
        elif where == "extracted":
            t.mkdir()
            (t / "duzozudiv").symlink_to(elsewhere, target_is_directory=True)
        else:
            # A complete installation first, its application closed, then one of its payload
            # folders moved away and a link put in its place.
            run.install_completely()
            end_application(run.machine)
            folder = t / "duzozudiv" / "客户端"
            folder.rename(elsewhere / "客户端")
            folder.symlink_to(elsewhere / "客户端", target_is_directory=True)
        before = sorted(str(p.relative_to(elsewhere)) for p in elsewhere.rglob("*"))
        stamps = {p: p.stat().st_mtime_ns for p in elsewhere.rglob("*")}

        w = run.open()
        run.agree()
        run.install()
        text = run.verdict(30, "the message that the folder is not safe")
        expected = REFUSAL.format(REASONS[where])
        expect(text == expected, f"the message is {text!r}, not {expected!r}")
        run.dismiss_message()
        after = sorted(str(p.relative_to(elsewhere)) for p in elsewhere.rglob("*"))
        expect(after == before, f"written through the link: {sorted(set(after) - set(before))}")
        changed = [str(p) for p, stamp in stamps.items() if p.stat().st_mtime_ns != stamp]
        expect(not changed, f"changed through the link: {changed}")
        expect(applications(run.machine) == 0, "the application was started")
        w.click(*CLOSE)
        expect(w.wait_exit(30) == 0, "Close did not end the program with exit code 0")
