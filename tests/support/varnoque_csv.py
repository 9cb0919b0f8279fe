"""The table that writeCSV prints, for the scripts that compare it with other readers."""


def parse_csv(text):
    """Rows of cells, in which an empty field without quotes is None, the missing value, and "" is the empty text."""
    rows, row, cell, quoted, in_quotes, i = [], [], "", False, False, 0
    while i < len(text):
        c = text[i]
        if in_quotes:
            if c == '"' and text[i + 1:i + 2] == '"':
                cell += '"'
                i += 1
            elif c == '"':
                in_quotes = False
            else:
                cell += c
        elif c == '"':
            in_quotes = quoted = True
        elif c == "\r" and text[i + 1:i + 2] == "\n":
            pass
        elif c in ",\n":
            row.append(cell if quoted or cell else None)
            cell, quoted = "", False
            if c == "\n":
                rows.append(row)
                row = []
        else:
            cell += c
        i += 1
    return rows
