"""The text and picture formats the end-to-end tests read and write: the
settings file's keys as QSettings writes them, the data files' lines
(Windows-1251, CR LF), what the drag source prints, screenshots (PPM) and
one-colour bitmaps."""

import os
import re
import struct

# --- Text formats -----------------------------------------------------------

def decode_qt_key(key):
    """QSettings writes non-ASCII key characters as %UXXXX and some as %XX."""
    def repl(m):
        return chr(int(m.group(1) or m.group(2), 16))
    return re.sub(r"%U([0-9A-Fa-f]{4})|%([0-9A-Fa-f]{2})", repl, key)


def encode_qt_key(key):
    out = []
    for ch in key:
        if ch.isalnum() and ord(ch) < 128 or ch in "-_.":
            out.append(ch)
        elif ord(ch) < 256:
            out.append("%%%02X" % ord(ch))
        else:
            out.append("%%U%04X" % ord(ch))
    return "".join(out)


def parse_qt_ini(text):
    """{section: {key: value}} of a QSettings INI file, with keys and
    sections decoded; values as written (quotes removed)."""
    result = {}
    section = None
    for line in text.splitlines():
        line = line.strip()
        if not line or line.startswith(";"):
            continue
        if line.startswith("[") and line.endswith("]"):
            section = decode_qt_key(line[1:-1])
            result.setdefault(section, {})
            continue
        key, _, value = line.partition("=")
        value = value.strip()
        if len(value) >= 2 and value[0] == value[-1] == '"':
            value = value[1:-1]
        result.setdefault(section, {})[decode_qt_key(key.strip())] = value
    return result


def data_lines(raw):
    """The entries of a data file (Windows-1251 text, CR LF lines)."""
    text = raw.decode("cp1251")
    if text.endswith("\r\n"):
        text = text[:-2]
    return text.split("\r\n")


def write_data_files(folder, slots, groups):
    """The three data files of a program folder as the bar writes them (301
    slot lines): slots {index: path} in Log.DTQ and Log2.DTQ, the other
    slots empty, the group names in Log3.DTQ."""
    lines = [slots.get(k, " %d " % k) for k in range(301)]
    for name in ("Log.DTQ", "Log2.DTQ"):
        with open(os.path.join(folder, name), "wb") as f:
            f.write("".join(line + "\r\n" for line in lines).encode("cp1251"))
    with open(os.path.join(folder, "Log3.DTQ"), "wb") as f:
        f.write("".join(g + "\r\n" for g in groups).encode("cp1251"))


def drag_result(source):
    """What the drag source was told at the end of its drag: "copy",
    "move", "link" or "ignore"; None while it drags."""
    for line in source.stdout().splitlines():
        if line.startswith("drag-result "):
            return line.split(" ", 1)[1].strip()
    return None


def drop_finished(source):
    """What the drag source was told once the target had handled the drop
    (XdndFinished): "copy", "move", "link" or "ignore"; None until then.
    drag_result is the answer given while the pointer moved, which Qt's
    drag returns before the target has looked at the drop."""
    for line in source.stdout().splitlines():
        if line.startswith("drop-finished "):
            return line.split(" ", 1)[1].strip()
    return None


def read_ppm(path):
    """(width, height, rows) of a binary PPM (P6), rows as lists of (r, g, b)."""
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise ValueError("not an 8-bit P6 picture: %s" % path)
    w, h = int(fields[1]), int(fields[2])
    px = data[pos:pos + w * h * 3]
    rows = [[tuple(px[(y * w + x) * 3:(y * w + x) * 3 + 3]) for x in range(w)] for y in range(h)]
    return w, h, rows


def crop(rows, x, y, w, h):
    return [row[x:x + w] for row in rows[y:y + h]]


def write_bmp(path, width, height, colour):
    """An uncompressed 24-bit Windows bitmap of one colour."""
    row = bytes((colour[2], colour[1], colour[0])) * width
    row += b"\0" * (-len(row) % 4)
    pixels = row * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)
