"""compare_dbf.py VARNOQUE TABLE...: prints where ReadXBF differs from dbfread.

Each table is read as its language driver says, or as `CODECS` says where the driver says nothing; dbfread's values are
put into the form that ReadXBF is meant to give. Fields that ReadXBF leaves out (pictures, objects, null flags) must be
missing from its columns.
"""
import codecs
import datetime
import decimal
import os
import subprocess
import sys
from pathlib import Path
from xml.sax.saxutils import quoteattr

import dbfread

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from varnoque_csv import parse_csv  # noqa: E402

# The tables whose language driver names no code page, and the one that they were written in.
CODECS = {"dbase_03_cyrillic": "utf-8", "testDBF_gb18030": "gb18030", "dbase_83": "cp1252"}
LEFT_OUT = set("GP0")
PADDING = " \t\r\n"


# What ReadXBF does with bytes that the encoding lacks: UTF-8 keeps them as Latin-1, a code page drops them.
codecs.register_error("as_latin1", lambda error: (error.object[error.start:error.end].decode("latin-1"), error.end))


class RawObjects(dbfread.FieldParser):
    """dbfread would decode pictures and objects as text."""

    def parseG(self, field, data):
        return None

    parseP = parseG


def our_rows(path, codec, in_ram):
    """The columns and rows that ReadXBF gives, or None when it fails."""
    encoding = "2" if codec == "utf-8" else "0" if codec in ("ascii", "latin-1") else "1"
    graph = (f"<graph><ReadXBF idx='1' encoding='{encoding}' dbtInRam='{in_ram}' fileName={quoteattr(str(path))}/>"
             "<writeCSV idx='2' from='1' fileName='-'/></graph>")
    Path("graph.xml").write_text(graph, encoding="utf-8")
    environment = dict(os.environ, VARNOQUE_CODE_PAGE=codec.upper().replace("CP", "WINDOWS-"))
    result = subprocess.run([sys.argv[1], "run", "graph.xml"], capture_output=True, env=environment)
    if result.returncode:
        return None
    rows = parse_csv(result.stdout.decode())
    return rows[0], rows[1:]


def expected(field, value, memo_kind):
    """What ReadXBF gives for dbfread's value; a tuple holds the texts that all do."""
    kind = field.type
    if value is None:
        return (None, "") if kind in "NFDM" else None  # a memo block 0 is the empty text
    if kind == "L":
        return "1" if value else "0"
    if isinstance(value, datetime.datetime):
        return value.strftime("%Y%m%d %H:%M:%S")
    if isinstance(value, datetime.date):
        return value.strftime("%Y%m%d")
    if kind == "+":
        return str(value & 0xFFFFFFFF)
    if isinstance(value, (int, float, decimal.Decimal)):
        return float(value)
    if kind == "M" and memo_kind == ".fpt":
        return value
    return value.strip(PADDING)


def agrees(ours, theirs):
    if isinstance(theirs, tuple):
        return ours in theirs
    if isinstance(theirs, float):
        try:
            return float(ours) == theirs
        except (TypeError, ValueError):
            return False
    return ours == theirs


def is_known_difference(table, field, ours, theirs):
    """dbfread takes the length of a dBase IV memo for that of its text, but it counts the block's 8-byte header too."""
    is_dbase4_memo = field.type == "M" and table.header.dbversion == 0x8B
    return is_dbase4_memo and isinstance(ours, str) and theirs.startswith(ours) and len(theirs) <= len(ours) + 8


def memo_kind(path):
    extensions = {file.suffix.lower() for file in path.parent.glob(path.stem + ".*")}
    return ".dbt" if ".dbt" in extensions else ".fpt"


def differences(path, in_ram):
    codec = CODECS.get(path.stem) or dbfread.DBF(path, ignore_missing_memofile=True, load=False).encoding
    errors = "as_latin1" if codec == "utf-8" else "ignore"
    # By position, since a name may stand twice.
    table = dbfread.DBF(path, parserclass=RawObjects, ignore_missing_memofile=True, encoding=codec,
                        char_decode_errors=errors, recfactory=lambda items: [value for _, value in items])
    kept = [number for number, field in enumerate(table.fields)
            if field.type not in LEFT_OUT and field.name.lower() != "_nullflags"]
    fields = [table.fields[number] for number in kept]
    ours = our_rows(path, codec, in_ram)
    if ours is None:
        yield "unreadable"
        return
    names, rows = ours
    if names != [field.name for field in fields]:
        yield f"columns {names}, not {[field.name for field in fields]}"
        return
    records = list(table)
    if len(rows) != len(records):
        yield f"{len(rows)} rows, not {len(records)}"
    kind = memo_kind(path)
    for record_number, (row, record) in enumerate(zip(rows, records)):
        for field, number, cell in zip(fields, kept, row):
            theirs = expected(field, record[number], kind)
            if not agrees(cell, theirs) and not is_known_difference(table, field, cell, theirs):
                yield f"record {record_number} {field.name}: {cell!r}, not {theirs!r}"


if __name__ == "__main__":
    for name in map(Path, sys.argv[2:]):
        for in_ram in ("0", "1"):  # the memo file block by block, and whole in memory
            for difference in differences(name, in_ram):
                print(f"{name.name} (dbtInRam={in_ram}): {difference}")
