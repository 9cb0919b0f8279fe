"""compare_cells.py VARNOQUE WORKBOOK...: prints where our readers differ from openpyxl (.xlsx, .xlsm) and xlrd (.xls).

The other reader's values are first put into the form that our actions are meant to give, and `is_known_difference`
lists what they are not expected to give at all.
"""
import csv
import datetime
import io
import itertools
import re
import struct
import subprocess
import sys
import warnings
from pathlib import Path
from xml.sax.saxutils import quoteattr

import openpyxl
import xlrd

ERROR = "#N/A"


def run(element):
    """The rows that an action publishes, or None when it fails."""
    Path("graph.xml").write_text(f"<graph>{element}<writeCSV idx='2' from='1' fileName='-'/></graph>", encoding="utf-8")
    result = subprocess.run([sys.argv[1], "run", "graph.xml"], capture_output=True)
    return None if result.returncode else list(csv.reader(io.StringIO(result.stdout.decode(), newline="")))[1:]


def our_cells(path, name):
    action, first_row = ("readExcelOld", 0) if path.suffix == ".xls" else ("readExcel", 1)
    rows = run(f"<{action} idx='1' fileName={quoteattr(str(path))} sheetMode='1' sheetName={quoteattr(name)} "
               f"firstLineContainsColumnNames='0' columnMode='2' rowMode='1' rowStart1='{first_row}' ecc='4'/>")
    if rows is None:
        return None
    return {(r, c): text for r, row in enumerate(rows) for c, text in enumerate(row) if text}


def xlsx_value(cell):
    if cell.data_type == "e":
        return ERROR
    return cell.value.strip(" \t\r\n") if isinstance(cell.value, str) else cell.value


def xlsx_sheets(path):
    for sheet in openpyxl.load_workbook(path, data_only=True).worksheets:
        values = {(cell.row - 1, cell.column - 1): xlsx_value(cell) for row in sheet.rows for cell in row}
        yield sheet.title, values, {}


def xls_value(cell, book):
    if cell.ctype == xlrd.XL_CELL_DATE:
        return xlrd.xldate_as_datetime(cell.value, book.datemode)
    return ERROR if cell.ctype == xlrd.XL_CELL_ERROR else cell.value


def formula_places(stream, offset):
    """xlrd does not tell formulas from values, so this walks the records of a sheet."""
    places = set()
    while (record := struct.unpack_from("<HH", stream, offset))[0] != xlrd.biffh.XL_EOF:
        if record[0] in xlrd.biffh.XL_FORMULA_OPCODES:
            places.add(struct.unpack_from("<HH", stream, offset + 4))
        offset += 4 + record[1]
    return places


def xls_sheets(path):
    book = xlrd.open_workbook(path, logfile=io.StringIO(), on_demand=True)
    for sheet in book.sheets():
        places = itertools.product(range(sheet.nrows), range(sheet.ncols))
        values = {place: xls_value(sheet.cell(*place), book) for place in places}
        if book.biff_version >= 50:
            formulas = formula_places(book.mem, book._sh_abs_posn[sheet.number])
        else:  # the file is one sheet without a name
            formulas = formula_places(path.read_bytes(), 0)
        yield sheet.name if book.biff_version >= 50 else "Worksheet", values, {
            place: sheet.cell(*place).value for place in formulas if place < (sheet.nrows, sheet.ncols)}


def agrees(ours, theirs):
    if isinstance(theirs, datetime.time):
        theirs = datetime.datetime.combine(datetime.date.min, theirs)
    if isinstance(theirs, datetime.datetime):
        rounded = theirs + datetime.timedelta(seconds=0.5)
        return ours.replace("-", "") in map(rounded.strftime, ("%Y%m%d", "%Y%m%d %H:%M:%S", "%H:%M:%S"))
    if isinstance(theirs, (int, float)):
        return re.fullmatch(r"-?[\d.]+([eE][-+]?\d+)?", ours) and abs(float(ours) - theirs) <= abs(theirs) * 1e-15
    return without_escapes(ours) == without_escapes(theirs or "")


def without_escapes(text):
    """openpyxl decodes the escape of an underscore and no other."""
    return re.sub("_x([0-9A-Fa-f]{4})_", lambda match: chr(int(match[1], 16)), text)


def is_known_difference(path, ours, theirs, formula_result):
    """`formula_result` is the number that a formula of an .xls file gave, or None."""
    # Excel's 29 February 1900 reads as missing from packages, and from legacy workbooks as Excel shows it.
    is_early_date = isinstance(theirs, datetime.datetime) and theirs < datetime.datetime(1900, 3, 1)
    if path.suffix != ".xls":
        return is_early_date and not ours
    is_false_leap_day = is_early_date and ours.startswith("1900-02-29")
    # The results of formulas come as numbers also where their format is a date's. xlrd counts the days before 1900
    # from 1899-12-31, a day later than the programs that have such days.
    is_formula_date = isinstance(theirs, datetime.datetime) and formula_result is not None
    is_before_1900 = isinstance(theirs, datetime.datetime) and theirs < datetime.datetime(1900, 1, 1)
    return (is_formula_date and agrees(ours, formula_result)) or is_false_leap_day or is_before_1900


def differences(path):
    for name, theirs, formulas in xls_sheets(path) if path.suffix == ".xls" else xlsx_sheets(path):
        ours = our_cells(path, name)
        if ours is None:
            yield "unreadable"
            return
        for place in sorted(ours.keys() | theirs.keys()):
            pair = ours.get(place, ""), theirs.get(place)
            if not agrees(*pair) and not is_known_difference(path, *pair, formulas.get(place)):
                yield f"{name} {place}: {ours.get(place)!r}, not {theirs.get(place)!r}"


warnings.simplefilter("ignore")
for workbook in map(Path, sys.argv[2:]):
    for difference in differences(workbook):
        print(f"{workbook.name}: {difference}")
