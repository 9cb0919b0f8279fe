"""expected_dbf.py VARNOQUE FOLDER: prints where ReadXBF differs from the expected values beside the corpus' tables.

NAME_summary.txt lists a table's fields and its record count, NAME_record_N.yml the values of record N.
"""
import re
import subprocess
import sys
from pathlib import Path
from xml.sax.saxutils import quoteattr

import yaml

from compare_dbf import LEFT_OUT, parse_csv


def our_rows(table):
    Path("graph.xml").write_text(f"<graph><ReadXBF idx='1' fileName={quoteattr(str(table))}/>"
                                 "<writeCSV idx='2' from='1' fileName='-'/></graph>", encoding="utf-8")
    result = subprocess.run([sys.argv[1], "run", "graph.xml"], capture_output=True)
    return parse_csv(result.stdout.decode()) if result.returncode == 0 else None


def summary_of(path):
    text = path.read_text(encoding="latin-1")
    fields = re.findall(r"^(\S+)\s+([A-Z0-9+@])\s+\d+\s+\d+\s*$", text, re.MULTILINE)
    return [name for name, kind in fields if kind not in LEFT_OUT], int(re.search(r"Records: (\d+)", text)[1])


def agrees(ours, theirs):
    if isinstance(theirs, bool):
        return ours == ("1" if theirs else "0")
    if isinstance(theirs, (int, float)):
        return ours is not None and float(ours) == theirs
    return ours == str(theirs).strip(" \r\n\t")


def differences(folder):
    for summary in sorted(folder.glob("*_summary.txt")):
        table = folder / (summary.name[:-len("_summary.txt")] + ".dbf")
        rows = our_rows(table)
        if rows is None:
            yield f"{table.name}: unreadable"
            continue
        names, count = summary_of(summary)
        if rows[0] != names:
            yield f"{table.name}: columns {rows[0]}, not {names}"
        if len(rows) - 1 != count:
            yield f"{table.name}: {len(rows) - 1} rows, not {count}"
        for record in sorted(folder.glob(table.stem + "_record_*.yml")):
            number = int(record.stem.rsplit("_", 1)[1])
            values = yaml.safe_load(record.read_text(encoding="utf-8"))
            for name, ours, theirs in zip(rows[0], rows[1 + number], values):
                if not agrees(ours, theirs):
                    yield f"{record.name} {name}: {ours!r}, not {theirs!r}"


for difference in differences(Path(sys.argv[2])):
    print(difference)
