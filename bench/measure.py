#!/usr/bin/env python3
"""Measures the figures that matter to the installer's users; bench/run calls it.

Each figure is printed beside its reference, measured in the same run, and the table is added
to bench/RESULTS.md with the date and the machine.
"""

import argparse
import contextlib
import datetime
import os
import pathlib
import platform
import struct
import subprocess
import sys
import time

import installer_user as cases
import wine_harness as harness
from wine_harness import wait_until

ROOT = harness.ROOT
PAYLOAD_SIZE = 37_906_443
BENCH = ROOT / "build" / "bench"
RELEASE = ROOT / "build" / "win32" / "installer.exe"
TRIVIAL = ROOT / "build" / "win32" / "bench" / "trivial_program.exe"


def raw_data_bytes(path):
    """Total size of the raw-data (type 10) resources of a PE file."""
    data = pathlib.Path(path).read_bytes()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    resource_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
    table = optional + optional_size
    spans = [struct.unpack_from("<8xIIII", data, table + 40 * i) for i in range(sections)]

    def offset(rva):
        for size, address, raw_size, raw_offset in spans:
            if address <= rva < address + max(size, raw_size):
                return raw_offset + rva - address
        raise ValueError(f"RVA {rva:#x} outside the sections")

    base = offset(resource_rva)

    def entries(directory):
        named, numbered = struct.unpack_from("<12xHH", data, base + directory)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", data, base + directory + 16 + 8 * i)
            yield name, target

    total = 0
    for type_id, types in entries(0):
        if type_id != 10:
            continue
        for _, names in entries(types & 0x7FFFFFFF):
            for _, leaf in entries(names & 0x7FFFFFFF):
                total += struct.unpack_from("<4xI", data, base + leaf)[0]
    return total


def choose_target():
    """The release program where its runtime is here, else its x86-64 twin."""
    try:
        return harness.target("win32")
    except harness.Unavailable as reason:
        print(f"The 32-bit release program cannot run here ({reason}); measuring its x86-64 "
              "twin instead.")
        return harness.target("win64")


def build_bench_program(tgt):
    """The target's installer carrying a payload of the real size, its window probe, and the
    payload-write timer."""
    BENCH.mkdir(parents=True, exist_ok=True)
    payload = BENCH / "payload.zip"
    built = tgt.build
    if not payload.exists() or payload.stat().st_size != PAYLOAD_SIZE:
        subprocess.run([str(built / "host-tools" / "make_sample_payload"), str(payload),
                        str(built / "tools" / "standins" / "standin_app_main.exe"),
                        str(built / "tools" / "standins" / "standin_zerarivur.exe"),
                        f"--size={PAYLOAD_SIZE}"], check=True)
    tree = BENCH / tgt.name
    toolchain = {"win32": "i686", "win64": "x86_64"}[tgt.name]
    subprocess.run(["cmake", "-S", str(ROOT), "-B", str(tree), "-DCMAKE_BUILD_TYPE=Release",
                    f"--toolchain={ROOT / 'cmake' / f'toolchain-mingw-{toolchain}.cmake'}",
                    f"-DSETUP_PAYLOAD={payload}"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(tree), "-j2", "--target", "installer",
                    "window_probe", "payload_write"], check=True, stdout=subprocess.DEVNULL)
    return payload, tree


def process_of(machine, name):
    """The process id of the machine's program of that name, if it runs."""
    for pid in machine.pids():
        try:
            args = pathlib.Path(f"/proc/{pid}/cmdline").read_bytes().split(b"\0")
        except OSError:
            continue
        if any(arg.lower().endswith(name.encode()) for arg in args):
            return pid
    return None


def anonymous_kb(pid):
    for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("RssAnon:"):
            return int(line.split()[1])
    return 0


def cpu_seconds(pid):
    fields = pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


@contextlib.contextmanager
def installation(tgt, tree, cache):
    """One installation of the bench program, watched from outside: its run, the agreement
    accepted and Install not yet pressed, and the installer's process id."""
    args = argparse.Namespace(target=tgt, cache=str(cache), installer=tree / "installer.exe",
                              probe=tree / "tests" / "e2e" / "window_probe.exe")
    with cases.Run(args, ["d"], "bench") as run:
        run.open()
        pid = wait_until(lambda: process_of(run.machine, "installer.exe"), 10,
                         "the installer's process")
        run.agree()
        yield run, pid


def measure_installation(tgt, tree, cache):
    """Peak private memory and the program's overhead over one whole installation."""
    with installation(tgt, tree, cache) as (run, pid):
        target = run.machine.path("d:\\duzozudiv\\")
        extracted = target / "duzozudiv"
        moments = {}
        peak = anonymous_kb(pid)
        baseline = peak
        clicked = time.monotonic()
        run.window.click(*cases.AGREE)
        run.window.move(*cases.AWAY)
        watched = {"script": target / "un7zip_duzozudiv.bat", "extracted": extracted,
                   "probe": extracted / "zerarivur.exe", "launcher": target / "install.bat"}
        deadline = clicked + 300
        while "done" not in moments and time.monotonic() < deadline:
            now = time.monotonic()
            peak = max(peak, anonymous_kb(pid))
            for name, path in watched.items():
                if name not in moments and path.exists():
                    moments[name] = now
            if "launcher" in moments and now - moments["launcher"] > 50:
                if run.display_ems() < 8.5:
                    moments["done"] = time.monotonic()
                continue
            time.sleep(0.01)
        if "done" not in moments:
            raise harness.Failure(f"the installation did not finish: {sorted(moments)}")
        total = moments["done"] - clicked
        archive = (moments["extracted"] - moments["script"]) + max(
            0.0, moments["probe"] - moments["extracted"] - 10)
        return peak, baseline, total, archive


def measure_waiting(tgt, tree, cache):
    """The share of a core the installer's own process uses while it waits in a normal
    installation: from the extraction script's appearance (payload and archive program written)
    until install.bat is written at the end of the 10 s after the extracted folder appears,
    which includes the one check of the extracted files when the extraction ends; and 20 s
    inside the 60 s after the setup program appears. The archive program's time is not counted."""
    with installation(tgt, tree, cache) as (run, pid):
        target = run.machine.path("d:\\duzozudiv\\")
        run.window.click(*cases.AGREE)
        run.window.move(*cases.AWAY)
        wait_until((target / "un7zip_duzozudiv.bat").exists, 60, "the script", interval=0.01)
        start_cpu, start = cpu_seconds(pid), time.monotonic()
        wait_until((target / "install.bat").exists, 400, "install.bat", interval=0.01)
        extraction = (cpu_seconds(pid) - start_cpu) / (time.monotonic() - start)
        time.sleep(2)
        start_cpu, start = cpu_seconds(pid), time.monotonic()
        time.sleep(20)
        return extraction, (cpu_seconds(pid) - start_cpu) / (time.monotonic() - start)


def bench_program(machine, tree, name, *arguments, timeout):
    """Builds the bench program and runs it under Wine; its output's fields, or a failure."""
    subprocess.run(["cmake", "--build", str(tree), "-j2", "--target", name],
                   check=True, stdout=subprocess.DEVNULL)
    out = machine.run(tree / "bench" / f"{name}.exe", *arguments, timeout=timeout)
    if out.returncode != 0:
        raise harness.Failure(f"{name} failed: {out.stderr.decode(errors='replace')}")
    return out.stdout.decode().split()


def measure_extraction_check(machine, tree):
    """The check of the extracted files against the payload, beside just reading them once, on
    a tree of the real payload's file count and size on drive D:."""
    check, read, files, size = bench_program(machine, tree, "extraction_check", "D:\\check",
                                             "2228", str(PAYLOAD_SIZE), "5", timeout=600)
    return ("extracted files checked against the payload (size, CRC-32)", f"{float(check):.2f} s",
            f"plain read of the same {files} files, {int(size) / 1e6:.1f} MB: {float(read):.2f} s; "
            f"ratio {float(check) / float(read):.2f} (target ≤ 1 s and ≤ 1.5)")


def measure_integrity_check(machine, tree):
    """The check of the payload against its stored digest, as the installer makes it before
    writing anything, on the bench program's payload of the real size."""
    seconds, size = bench_program(machine, tree, "integrity_check",
                                  windows_path(tree / "installer.exe"), "5", timeout=300)
    return ("payload checked against its stored SHA-256 before anything is written",
            f"{float(seconds):.2f} s", f"payload {int(size) / 1e6:.1f} MB, read where the program "
            "is mapped; target ≤ 1 s")


def measure_set_aside(machine, tree):
    """The earlier installation's files set aside before the extraction and put back after a
    failure, on a tree of the real payload's file count and size on drive D:."""
    aside, back, files, folders = bench_program(machine, tree, "set_aside_moves", "D:\\aside",
                                                "2228", str(PAYLOAD_SIZE), "5", timeout=600)
    return ("earlier installation set aside, then put back (renamed on its disk and back)",
            f"{float(aside):.2f} s + {float(back):.2f} s",
            f"{files} files in {int(folders) - 1} folders, {PAYLOAD_SIZE / 1e6:.1f} MB")


def measure_tree_takeover(machine, tree):
    """The look at an earlier installation's tree that changes nothing, then the walk that makes
    each folder the administrators' before it is listed, on a tree of the real payload's file
    count and size on drive D:."""
    look, protect, files = bench_program(machine, tree, "tree_takeover", "D:\\takeover", "2228",
                                         str(PAYLOAD_SIZE), "5", timeout=600)
    return ("earlier installation looked at, then made the administrators' top-down",
            f"{float(look):.2f} s + {float(protect):.2f} s",
            f"{files} files, each one's names counted; each folder's security set by its own handle (the replaced files keep theirs)")


def windows_path(path):
    """The path under Wine, where this machine's files are on drive Z:."""
    return "Z:" + str(path).replace("/", "\\")


def machine_line():
    cpu = "unknown processor"
    for line in pathlib.Path("/proc/cpuinfo").read_text().splitlines():
        if line.startswith("model name"):
            cpu = line.split(":", 1)[1].strip()
            break
    return f"{platform.system()} {platform.release()} {platform.machine()}, {os.cpu_count()} cores, {cpu}"


def main():
    rows = []

    # Counted as the suite's check counts it: at the linker's default file alignment, so that it
    # compares with the empty program; the file itself is padded to 4 KB sections.
    sys.path.insert(0, str(ROOT / "tests" / "win32"))
    import check_program
    image = check_program.Image(RELEASE.read_bytes())
    code = check_program.ordinary_code_size(image, raw_data_bytes(RELEASE))
    padded = RELEASE.stat().st_size - raw_data_bytes(RELEASE)
    rows.append(("program code (win32, stripped, without raw-data resources, at 512-byte alignment)",
                 f"{code / 1024:.0f} KB", f"empty C++ program built the ordinary way {TRIVIAL.stat().st_size / 1024:.0f} KB; target: smaller; in the file, 4 KB-aligned: {padded / 1024:.0f} KB"))

    tgt = choose_target()
    payload, tree = build_bench_program(tgt)
    cache = BENCH / f"e2e-{tgt.name}"
    display = harness.Display()
    machine = harness.Machine(tgt, cache, ["d"], display)
    try:
        out = machine.run(tree / "bench" / "payload_write.exe",
                          windows_path(tree / "installer.exe"), windows_path(payload), "D:\\",
                          "5", timeout=300)
        if out.returncode != 0:
            raise harness.Failure(f"payload_write failed: {out.stderr.decode(errors='replace')}")
        write, copy, size = out.stdout.split()
        check_row = measure_extraction_check(machine, tree)
        integrity_row = measure_integrity_check(machine, tree)
        set_aside_row = measure_set_aside(machine, tree)
        takeover_row = measure_tree_takeover(machine, tree)
    finally:
        machine.close()
        display.close()
    write, copy = float(write), float(copy)
    rows.append(("payload resource written to its file", f"{int(size) / write / 1e6:.0f} MB/s",
                 f"plain file copy {int(size) / copy / 1e6:.0f} MB/s; ratio {copy / write:.2f} (target ≥ 0.9)"))
    rows.append(check_row)
    rows.append(integrity_row)
    rows.append(set_aside_row)
    rows.append(takeover_row)

    peak, baseline, total, archive = measure_installation(tgt, tree, cache)
    rows.append(("peak private memory during an installation", f"{peak / 1024:.1f} MB",
                 f"payload {PAYLOAD_SIZE / 1e6:.1f} MB; at the window's start {baseline / 1024:.1f} MB; target ≤ 16 MB"))
    extraction, waiting = measure_waiting(tgt, tree, cache)
    rows.append(("processor time while the extraction runs (waits on events)",
                 f"{extraction * 100:.2f} % of a core", "target ≤ 1 %; before: 8.6 % (1 ms polls)"))
    rows.append(("processor time in the 60 s wait (waits on events)",
                 f"{waiting * 100:.2f} % of a core", "target ≤ 1 %"))
    overhead = total - 70 - archive
    rows.append(("Install pressed → 系统已安装完成, less 70 s of sleeps and the archive program",
                 f"{overhead:.2f} s", f"whole installation {total:.1f} s, archive program {archive:.1f} s; target ≤ 1 s"))

    width = max(len(row[0]) for row in rows)
    lines = [f"| {'figure':<{width}} | measured | reference |", f"|{'-' * (width + 2)}|---|---|"]
    lines += [f"| {name:<{width}} | {value} | {reference} |" for name, value, reference in rows]
    table = "\n".join(lines)
    # Every figure but the program code comes from running the program named here.
    source = f"Measured on {tgt.description()}."
    print(f"{source}\n\n{table}")
    results = ROOT / "bench" / "RESULTS.md"
    stamp = datetime.datetime.now().strftime("%Y-%m-%d %H:%M")
    with results.open("a") as out:
        out.write(f"\n## {stamp} — {machine_line()}\n\n{source}\n\n{table}\n")
    print(f"\nAdded to {results.relative_to(ROOT)}")


if __name__ == "__main__":
    main()
