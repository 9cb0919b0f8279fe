"""Prints a .sas7bdat or .xpt file as pandas reads it."""
import sys

import pandas

frame = pandas.read_sas(sys.argv[1], encoding="utf-8")
frame.to_csv(sys.stdout, index=False, float_format="%.15g")
