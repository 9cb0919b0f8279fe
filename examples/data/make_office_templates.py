"""Makes the Office templates of the examples in the current folder: letter_template.docx (writeDoc),
order_template.docx (writeDocTable), sales_template.xlsx (writeReport) and logo.png."""
import re
import struct
import zipfile
import zlib

import docx
import openpyxl
from openpyxl.chart import BarChart, Reference, Series

REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"


def edit(path, changes):
    """Rewrites entries of a package; `changes` maps an entry name to a function of its text."""
    with zipfile.ZipFile(path) as z:
        entries = [(info, z.read(info.filename)) for info in z.infolist()]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for info, data in entries:
            if info.filename in changes:
                data = changes[info.filename](data.decode("utf-8")).encode("utf-8")
            z.writestr(info, data)


def sound_settings(text):
    # python-docx's own template lacks an attribute that the schema requires.
    return re.sub(r"<w:zoom(?![^>]*w:percent)", '<w:zoom w:percent="100"', text)


def png(path, width=120, height=40):
    """Three stripes of blue, white and orange."""
    rows = b"".join(b"\0" + b"".join(bytes((40, 90, 160) if x < width / 3 else (255, 255, 255) if x < 2 * width / 3
                                           else (230, 140, 30)) for x in range(width)) for _ in range(height))
    chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                   + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def letter():
    """A letter whose picture is linked to a file named after the column "logo", as Word links one."""
    document = docx.Document()
    document.add_picture("logo.png")
    paragraph = document.add_paragraph("Dear ")
    paragraph.add_run("%name%").bold = True
    paragraph.add_run(",")
    document.add_paragraph("your order of %amount% euros leaves our store in %city% today.")
    document.add_paragraph("%remark%")
    document.add_paragraph("Kind regards")
    document.save("letter_template.docx")
    edit("letter_template.docx", {
        "word/settings.xml": sound_settings,
        "word/_rels/document.xml.rels": lambda text: text.replace(
            'Target="media/image1.png"', 'Target="file:///C:/letters/logo.png" TargetMode="External"'),
    })


def order():
    document = docx.Document()
    document.add_heading("Order summary", level=1)
    paragraph = document.add_paragraph("Lines: ")
    paragraph.add_run("%Lines%")
    document.add_paragraph("%Totals%")
    document.add_paragraph("Thank you for your order.")
    document.save("order_template.docx")
    edit("order_template.docx", {"word/settings.xml": sound_settings})


def prefixed_chart(xml):
    """openpyxl writes charts in the default namespace; Excel writes them with the prefix c."""
    xml = re.sub(r"<(/?)([A-Za-z]\w*)(?=[\s/>])", r"<\1c:\2", xml)
    xml = xml.replace("<c:chartSpace xmlns=", "<c:chartSpace xmlns:c=")
    xml = xml.replace("<c:cat><c:numRef>", "<c:cat><c:strRef>").replace("</c:numRef></c:cat>", "</c:strRef></c:cat>")
    return '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n' + xml


def sales():
    """A bar chart whose only series is tagged "Sales"; the sheet's numbers are the template's own."""
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Sales"
    for row in [("Region", "Sales"), ("A", 1), ("B", 2), ("C", 3)]:
        sheet.append(row)
    chart = BarChart()
    chart.title = "Sales by region"
    chart.series.append(Series(Reference(sheet, min_col=2, min_row=2, max_row=4), title="[[OrskData Sales]]"))
    chart.set_categories(Reference(sheet, min_col=1, min_row=2, max_row=4))
    sheet.add_chart(chart, "D2")
    book.save("sales_template.xlsx")
    edit("sales_template.xlsx", {"xl/charts/chart1.xml": prefixed_chart})


png("logo.png")
letter()
order()
sales()
