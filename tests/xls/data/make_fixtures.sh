#!/bin/sh
# Rebuilds the workbooks other programs wrote (needs python3-xlwt, gnumeric's ssconvert and
# LibreOffice Calc).
# The tests read the committed results; run this only to renew them.
set -eu
cd "$(dirname "$0")"

/usr/bin/python3 - <<'PY'
import datetime
import xlwt

long_text = ("Dlouhý český text s háčky a čárkami – " * 300)[:9000]
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("Filmy")
date_style = xlwt.easyxf(num_format_str="D.M.YYYY")
numbers = [1999, 0, -5, 2.5, 0.1, 1e20, 123456789012345, 1.5e-7, 20261212123456, 1234.56]
for col, value in enumerate(numbers):
    sheet.write(0, col, value)
sheet.write(1, 0, datetime.date(2024, 5, 1), date_style)
sheet.write(1, 1, True)
sheet.write(1, 2, False)
sheet.write(1, 3, "Příliš žluťoučký kůň")
sheet.write(1, 5, "")  # a blank cell
sheet.write(2, 0, long_text)
sheet.write(2, 1, "ascii " * 2000)
sheet.write(3, 2, "Příliš žluťoučký kůň")
book.add_sheet("Druhý").write(0, 0, "ignored")
book.save("xlwt.xls")
PY

# Gnumeric: values and formulas (their results cached in the file), as BIFF8 and as BIFF5.
gnumeric=$(mktemp --suffix=.gnumeric)
/usr/bin/python3 - "$gnumeric" <<'PY'
import sys
from xml.sax.saxutils import escape

long_text = ("Úplně dlouhý řádek plný háčků – " * 400)[:9000]
cells = [
    (0, 0, "60", "Název filmu"), (0, 1, "40", "1999"), (0, 2, "40", "2.5"), (0, 3, "40", "-0.125"),
    (0, 4, "20", "TRUE"), (0, 5, "20", "FALSE"),
    (1, 0, None, "=1+2"), (1, 1, None, '=A1&" – x"'), (1, 2, None, "=1/0"), (1, 3, None, "=1=1"),
    (1, 4, None, '=""'), (1, 5, "40", "12345678901234567"),
    (2, 0, "60", long_text), (2, 7, "60", "H"),
]
body = "".join(
    '<gnm:Cell Row="%d" Col="%d"%s>%s</gnm:Cell>'
    % (r, c, ' ValueType="%s"' % t if t else "", escape(v))
    for r, c, t, v in cells)
second = '<gnm:Cell Row="0" Col="0" ValueType="60">ignored</gnm:Cell>'
sheet = ('<gnm:Sheet><gnm:Name>%s</gnm:Name><gnm:MaxCol>8</gnm:MaxCol><gnm:MaxRow>3</gnm:MaxRow>'
         '<gnm:Cells>%s</gnm:Cells></gnm:Sheet>')
with open(sys.argv[1], "w", encoding="utf-8") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>'
            '<gnm:Workbook xmlns:gnm="http://www.gnumeric.org/v10.dtd">'
            '<gnm:SheetNameIndex><gnm:SheetName>Filmy</gnm:SheetName><gnm:SheetName>Druhy</gnm:SheetName>'
            '</gnm:SheetNameIndex><gnm:Sheets>' + sheet % ("Filmy", body) + sheet % ("Druhy", second)
            + '</gnm:Sheets></gnm:Workbook>')
PY
home=$(mktemp -d)
HOME=$home ssconvert -T Gnumeric_Excel:excel_biff8 "$gnumeric" gnumeric-biff8.xls
HOME=$home ssconvert -T Gnumeric_Excel:excel_biff7 "$gnumeric" gnumeric-biff5.xls
rm -rf "$gnumeric" "$home"

# LibreOffice Calc: texts and numbers from a CSV file, a long text that needs CONTINUE records.
csv=$(mktemp --suffix=.csv)
/usr/bin/python3 - "$csv" <<'PY'
import csv
import sys

long_text = ("Žluťoučký kůň pěl ďábelské ódy – " * 300)[:9000]
with open(sys.argv[1], "w", encoding="utf-8", newline="") as f:
    w = csv.writer(f)
    w.writerow(["Pelíšky", "1999", "2.5", "-0.125", "Komedie, Drama", "20261212123456"])
    w.writerow([long_text, "", "", "", "", "", "", "H"])
    w.writerow(["", "Vesničko má středisková"])
PY
home=$(mktemp -d)
out=$(mktemp -d)
HOME=$home soffice --headless --infilter=CSV:44,34,76 --convert-to "xls:MS Excel 97" --outdir "$out" "$csv" >/dev/null
mv "$out/$(basename "$csv" .csv).xls" libreoffice.xls
rm -rf "$csv" "$home" "$out"
