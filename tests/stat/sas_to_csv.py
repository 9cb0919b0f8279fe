"""Prints a .sas7bdat or .xpt file as pandas reads it."""
import subprocess
import sys

import pandas


def read_sas7bdat(name):
    reader = pandas.read_sas(name, iterator=True, encoding="utf-8")
    # pandas loses the names in files that ReadStat has laid out, so they come from ReadStat's own tool.
    table = subprocess.run(["readstat", name, "-"], capture_output=True, text=True, check=True).stdout
    reader.column_names = table.partition("\n")[0].replace('"', "").split(",")
    return reader.read()


name = sys.argv[1]
frame = pandas.read_sas(name, encoding="utf-8") if name.endswith(".xpt") else read_sas7bdat(name)
frame.to_csv(sys.stdout, index=False, float_format="%.15g")
