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


def workbook_parts(*parts):
    """These parts of each sound workbook, with a zero byte after each."""
    for path in paths("*.xlsx"):
        if "damaged" not in path.parts:
            with zipfile.ZipFile(path) as package:
                yield b"".join((package.read(part) if part in package.namelist() else b"") + b"\0" for part in parts)


def workbook_update_inputs():
    return workbook_parts("[Content_Types].xml", "xl/_rels/workbook.xml.rels", "xl/workbook.xml", "xl/styles.xml",
                          "xl/worksheets/sheet1.xml", "xl/worksheets/_rels/sheet1.xml.rels", "xl/tables/table1.xml")


def workbook_inputs():
    parts = workbook_parts("xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml", "xl/styles.xml",
                           "xl/worksheets/sheet1.xml", "xl/worksheets/_rels/sheet1.xml.rels")
    return (b"\0" + joined for joined in parts)  # the first byte holds the options


def markup_inputs():
    """Each document behind the byte that chooses its mode: 0 XML, 1 HTML, 4 HTML that lets junk pass, 2 JSON."""
    for mode, patterns in ((b"\0", ("*.xml", "*.svg")), (b"\1", ("*.html", "*.htm")), (b"\4", ("*.html", "*.htm")),
                           (b"\2", ("*.json",))):
        yield from (mode + content for content in files(*patterns))


def office_inputs():
    """The parts of Word, PowerPoint and Excel packages that the Office writers rewrite."""
    wanted = ("word/document.xml", "word/styles.xml", "word/_rels/document.xml.rels", "[Content_Types].xml")
    for path in paths("*.docx", "*.pptx", "*.xlsx"):
        if "damaged" in path.parts:
            continue
        with zipfile.ZipFile(path) as package:
            for name in package.namelist():
                if name in wanted or name.startswith(("ppt/slides/slide", "ppt/slides/_rels/")) or "/charts/chart" in name:
                    yield package.read(name)


def dbf_inputs():
    """Each table with its memo file, if it has one, behind the bytes that say how to read them (see dbf_fuzzer.cpp)."""
    for table in paths("*.dbf", "*.DBF"):
        data = table.read_bytes()
        if len(data) > 0xFFFF:
            continue
        for extension, kind in ((".dbt", 0), (".DBT", 0), (".fpt", 8), (".FPT", 8)):
            memo = table.with_suffix(extension)
            if memo.exists():
                break
        else:
            memo, kind = None, 0
        memo_bytes = memo.read_bytes() if memo else b""
        for mode in (0, 16):  # memo read from the file, or held in memory
            yield bytes([kind | mode, len(data) & 0xFF, len(data) >> 8]) + data + memo_bytes


# For each target, a function that yields its seeds.
SEEDS = {
    "compress": lambda: files("*.Z"),
    "markup": markup_inputs,
    "workbook_update": workbook_update_inputs,
    "office": office_inputs,
    "parquet": lambda: files("*.parquet"),
    "workbook": workbook_inputs,
    "xls": lambda: files("*.xls"),
    "dbf": dbf_inputs,
    # The first byte chooses JSON (odd) or XML (even) and the options.
    "tree": lambda: (bytes([choice]) + seed for seed in files("*.json", "*.xml", "*.html") for choice in range(8)),
}

if __name__ == "__main__":
    name, corpus = sys.argv[1:]
    for seed in SEEDS[name]():
        if len(seed) <= MAX_SEED_BYTES:
            (Path(corpus) / hashlib.sha1(seed).hexdigest()).write_bytes(seed)
