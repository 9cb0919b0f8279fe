"""compare_stat.py VARNOQUE DATASET...: prints where readStat differs from pandas (.sas7bdat, .dta) and from the
readstat command (.sav, .zsav, .por).

readStat gives dates and times as the numbers that the files store, so pandas is asked for those too. Text is compared
without the blanks at its ends, which readStat drops.
"""
import math
import subprocess
import sys
import tempfile
from pathlib import Path
from xml.sax.saxutils import quoteattr

import pandas
from pandas.io.sas.sas7bdat import SAS7BDATReader

# Python's names for the SAS encodings that pandas names otherwise, or does not know (125).
SAS_CODECS = {"wlatin1": "cp1252", "wlatin2": "cp1250", "wcyrillic": "cp1251", "unknown (code=125)": "gb18030"}
FORMATS = {".sas7bdat": 0, ".sav": 1, ".zsav": 1, ".por": 2, ".dta": 3}


def our_rows(path):
    """The columns and rows that readStat gives, with None for a missing cell, or None when it fails."""
    graph = (f"<graph><readStat idx='1' fileFormat='{FORMATS[path.suffix]}' fileName={quoteattr(str(path))}/>"
             "<writeCSV idx='2' from='1' fileName='-'/></graph>")
    Path("graph.xml").write_text(graph, encoding="utf-8")
    result = subprocess.run([sys.argv[1], "run", "graph.xml"], capture_output=True)
    if result.returncode:
        return None
    return split_csv(result.stdout.decode())


def split_csv(text):
    """RFC 4180, keeping apart the missing value (nothing) from the empty text ("")."""
    rows, row, cell, quoted, at = [], [], "", False, 0
    while at < len(text):
        char = text[at]
        if char == '"':
            quoted, closing = True, text.find('"', at + 1)
            while text.startswith('""', closing):
                closing = text.find('"', closing + 2)
            cell += text[at + 1:closing].replace('""', '"')
            at = closing + 1
            continue
        if char in ",\n":
            row.append(cell if cell or quoted else None)
            cell, quoted = "", False
            if char == "\n":
                rows.append(row)
                row = []
        elif char != "\r":
            cell += char
        at += 1
    return rows[0], rows[1:]


def their_rows(path):
    """Columns and rows of numbers (None for missing) and texts."""
    if path.suffix == ".sas7bdat":
        with SAS7BDATReader(str(path), convert_dates=False, blank_missing=False) as reader:
            frame = reader.read()
            codec = SAS_CODECS.get(reader.file_encoding, reader.file_encoding)
        frame = frame.applymap(lambda value: value.decode(codec) if isinstance(value, bytes) else value)
        frame.columns = [name.encode("latin-1").decode(codec) for name in frame.columns]
    elif path.suffix == ".dta":
        frame = pandas.read_stata(path, convert_dates=False, convert_categoricals=False, preserve_dtypes=False)
    else:
        return readstat_rows(path)
    values = [[None if isinstance(value, float) and math.isnan(value) else value for value in row]
              for row in frame.itertuples(index=False)]
    return list(frame.columns), values


def readstat_rows(path):
    """The command quotes its texts and prints its numbers bare, with six decimals."""
    with tempfile.TemporaryDirectory() as folder:
        output = Path(folder, "out.csv")
        subprocess.run(["readstat", str(path), str(output)], check=True, capture_output=True)
        header, *rows = [split_fields(line) for line in output.read_text(encoding="utf-8").splitlines()]
    return [unquoted(name) for name in header], [[value_of(field) for field in row] for row in rows]


def unquoted(field):
    return field[1:-1].replace('""', '"')


def value_of(field):
    if field.startswith('"'):
        return unquoted(field)
    return None if field == "" else float(field)


def split_fields(line):
    fields, at = [], 0
    while at <= len(line):
        if line.startswith('"', at):
            closing = at + 1
            while (closing := line.find('"', closing)) != -1 and line.startswith('""', closing):
                closing += 2
            fields.append(line[at:closing + 1])
            at = closing + 2
        else:
            end = line.find(",", at)
            end = len(line) if end == -1 else end
            fields.append(line[at:end])
            at = end + 1
    return fields


def agrees(ours, theirs, is_sas):
    if theirs is None:
        # SAS's .A to .Z are kept apart from its plain missing value, as a NaN.
        return ours is None or (is_sas and ours == "nan")
    if isinstance(theirs, bytes):
        theirs = theirs.decode("latin-1")
    if isinstance(theirs, str):
        return ours == theirs.strip(" \t") or (ours is None and theirs.strip(" \t") == "")
    try:
        number = float(ours)
    except (TypeError, ValueError):
        return False
    # The readstat command prints six decimals.
    return abs(number - float(theirs)) <= 5e-7 + abs(float(theirs)) * 1e-15


def differences(path):
    ours = our_rows(path)
    if ours is None:
        yield "unreadable"
        return
    names, rows = ours
    their_names, their_values = their_rows(path)
    if names != list(their_names):
        yield f"columns {names}, not {list(their_names)}"
        return
    if len(rows) != len(their_values):
        yield f"{len(rows)} rows, not {len(their_values)}"
    for number, (row, values) in enumerate(zip(rows, their_values)):
        for name, cell, value in zip(names, row, values):
            if not agrees(cell, value, path.suffix == ".sas7bdat"):
                yield f"row {number} {name}: {cell!r}, not {value!r}"


for data_set in map(Path, sys.argv[2:]):
    for difference in differences(data_set):
        print(f"{data_set.name}: {difference}")
