#!/usr/bin/env python3
"""Measures what each size setting of the release program saves: builds the program once as it
is and once without each setting, each in a copy of the sources, and prints the program code
(the file less its raw-data resources, as the installer_program check counts it) of each.

  PYTHONPATH=scripts bench/size_tricks.py [NAME...]

Needs a configured and built win32 tree (build/win32): the copies use its payload and its
payload host tools. Each build takes a few minutes. A setting whose text is no longer where this
script looks for it fails the run: change the edit here together with the build.
"""

import pathlib
import subprocess
import sys
import tempfile

from measure import RELEASE, ROOT, raw_data_bytes

# Each setting: what to change in the copy to build the program without it, as (file, text,
# replacement); every text must be found.
TRICKS = {
    "runtime-failures": [("win32/program/CMakeLists.txt", "entry_point.cpp runtime_failures.cpp",
                          "entry_point.cpp")],
    "link-time-optimisation": [
        ("CMakeLists.txt", "-ffunction-sections -fdata-sections -flto",
         "-ffunction-sections -fdata-sections"),
        ("CMakeLists.txt", "-Wl,--gc-sections -flto -flto-partition=one", "-Wl,--gc-sections")],
    "size-optimisation": [("CMakeLists.txt", "target_compile_options(${layer} PRIVATE -Os)", ""),
                          ("win32/system/CMakeLists.txt",
                           "target_compile_options(win32_layer PRIVATE -Os)", ""),
                          ("win32/toolkit/CMakeLists.txt",
                           "target_compile_options(win32_toolkit PRIVATE -Os)", ""),
                          ("win32/program/CMakeLists.txt",
                           "target_compile_options(win32_startup PRIVATE -Os)", ""),
                          ("win32/program/CMakeLists.txt",
                           "target_compile_options(installer PRIVATE -Os)", "")],
    "unused-sections-dropped": [
        ("CMakeLists.txt", "-ffunction-sections -fdata-sections -flto", "-flto"),
        ("CMakeLists.txt", "-Wl,--gc-sections -flto", "-flto")],
    "no-run-time-types": [("CMakeLists.txt", "$<$<COMPILE_LANGUAGE:CXX>:-fno-rtti>", "")],
    "file-alignment": [("win32/program/CMakeLists.txt", " -Wl,--file-alignment,4096", "")],
}


def program_code(path):
    return path.stat().st_size - raw_data_bytes(path)


def copy_sources(folder):
    folder.mkdir(parents=True)
    files = subprocess.run(["git", "-C", str(ROOT), "ls-files", "-z", "--cached", "--others",
                            "--exclude-standard"], capture_output=True, check=True).stdout
    files = b"\0".join(name for name in files.split(b"\0")
                        if name and (ROOT / name.decode()).exists())
    packed = subprocess.run(["tar", "-C", str(ROOT), "--null", "-T", "-", "-cf", "-"], input=files,
                            capture_output=True, check=True).stdout
    subprocess.run(["tar", "-C", str(folder), "-xf", "-"], input=packed, check=True)
    (folder / "node_modules").symlink_to(ROOT / "node_modules")


def build(sources, edits, cache):
    for name, text, replacement in edits:
        path = sources / name
        content = path.read_text()
        if text not in content:
            raise SystemExit(f"size_tricks: {name} no longer holds {text!r}")
        path.write_text(content.replace(text, replacement))
    tree = sources / "build"
    subprocess.run(["cmake", "--preset", "win32", "-B", str(tree),
                    f"-DSETUP_PAYLOAD={cache['SETUP_PAYLOAD_FILE']}",
                    f"-DSETUP_PAYLOAD_TOOLS_DIR={cache['SETUP_PAYLOAD_TOOLS_FOLDER']}"],
                   cwd=sources, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(tree), "-j", "2", "--target", "installer"],
                   check=True, stdout=subprocess.DEVNULL)
    return program_code(tree / "installer.exe")


def build_settings():
    """The payload and the payload host tools of the win32 build, or the vendor's payload it
    was configured with."""
    tree = RELEASE.parent
    cache = dict(line.split("=", 1) for line in (tree / "CMakeCache.txt").read_text().splitlines()
                 if "=" in line and not line.startswith(("#", "//")))
    payload = cache.get("SETUP_PAYLOAD:FILEPATH") or str(tree / "payload" / "duzozudiv.zip")
    return {"SETUP_PAYLOAD_FILE": payload, "SETUP_PAYLOAD_TOOLS_FOLDER": str(tree / "host-tools")}


def main(names):
    cache = build_settings()
    for path in cache.values():
        if not pathlib.Path(path).exists():
            raise SystemExit(f"size_tricks: {path} is missing: build the win32 preset first")
    with tempfile.TemporaryDirectory(prefix="size-tricks-") as work:
        work = pathlib.Path(work)
        rows = []
        for name in ["as built", *(names or TRICKS)]:
            sources = work / name.replace(" ", "-") / "src"
            copy_sources(sources)
            code = build(sources, TRICKS.get(name, []), cache)
            rows.append((name, code))
            print(f"{name}: {code} bytes ({code / 1024:.0f} KB)", flush=True)
    base = rows[0][1]
    print("\n| without | program code | saved |\n|---|---|---|")
    for name, code in rows[1:]:
        print(f"| {name} | {code / 1024:.0f} KB ({code:,}) | {(code - base) / 1024:+.0f} KB |")


if __name__ == "__main__":
    main(sys.argv[1:])
