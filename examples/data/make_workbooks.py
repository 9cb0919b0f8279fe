"""Makes quarters.xlsx and stock.xls in the current folder."""
from datetime import date

import openpyxl
import xlwt

QUARTERS = {
    "Q1": [("day", "customer", "amount"), (date(2024, 1, 15), "Müller & Söhne", 1250.5), (date(2024, 3, 2), "Okafor", 80)],
    "Q2": [("Customer", "Amount", "Remark", "Day"), ("Lindqvist", 432.1, "by phone", date(2024, 5, 21))],
}
STOCK = [("Stock on 30 June",), (), ("article", "pieces", "counted"), ("bolt M8", 1200, date(2024, 6, 28)),
         ("washer", 5400, date(2024, 6, 29))]

book = openpyxl.Workbook(write_only=True)
for name, rows in QUARTERS.items():
    sheet = book.create_sheet(name)
    for row in rows:
        sheet.append(row)
book.save("quarters.xlsx")

book = xlwt.Workbook()
sheet = book.add_sheet("Stock")
for r, row in enumerate(STOCK):
    for c, value in enumerate(row):
        sheet.write(r, c, value, xlwt.easyxf(num_format_str="yyyy-mm-dd" if isinstance(value, date) else None))
book.save("stock.xls")
