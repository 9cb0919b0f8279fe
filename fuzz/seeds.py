"""seeds.py NAME FOLDER: puts the first inputs of a fuzz target into its corpus folder.

They come from the examples' data and, when CORPUS_DIR is set, from that collection of real files.
"""
import hashlib
import os
import sys
import zipfile
from pathlib import Path

MAX_SEED_BYTES = 65536
FOLDERS = [Path(__file__).parent.parent / "examples" / "data"]
if os.environ.get("CORPUS_DIR"):
    FOLDERS.append(Path(os.environ["CORPUS_DIR"]))


def paths(*patterns):
    return (path for folder in FOLDERS for pattern in patterns for path in sorted(folder.rglob(pattern)))


def files(*patterns):
    return (path.read_bytes() for path in paths(*patterns))


def workbook_update_inputs():
    """The parts that workbook_update_fuzzer.cpp lists, with a zero byte after each."""
    parts = ["[Content_Types].xml", "xl/_rels/workbook.xml.rels", "xl/workbook.xml", "xl/styles.xml",
             "xl/worksheets/sheet1.xml", "xl/worksheets/_rels/sheet1.xml.rels", "xl/tables/table1.xml"]
    for path in paths("*.xlsx"):
        if "damaged" not in path.parts:
            with zipfile.ZipFile(path) as package:
                yield b"".join((package.read(part) if part in package.namelist() else b"") + b"\0" for part in parts)
def workbook_parts():
    names = ["xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml", "xl/styles.xml",
             "xl/worksheets/sheet1.xml", "xl/worksheets/_rels/sheet1.xml.rels"]
    for path in paths("*.xlsx"):
        if path.parent.name != "damaged":
            package = zipfile.ZipFile(path)
            yield b"\0" + b"\0".join(package.read(name) if name in package.namelist() else b"" for name in names)


# For each target, a function that yields its seeds.
SEEDS = {
    "compress": lambda: files("*.Z"),
    "workbook_update": workbook_update_inputs,
    "parquet": lambda: files("*.parquet"),
    "workbook": workbook_parts,
    "xls": lambda: files("*.xls"),
}

if __name__ == "__main__":
    name, corpus = sys.argv[1:]
    for seed in SEEDS[name]():
        if len(seed) <= MAX_SEED_BYTES:
            (Path(corpus) / hashlib.sha1(seed).hexdigest()).write_bytes(seed)
