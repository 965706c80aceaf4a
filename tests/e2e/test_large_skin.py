"""A skin far larger than the screen: the bar keeps the part it shows in
the user's cache folder and reads it from there at the next start, while
the file stays as it was (same size in bytes, same time of change)."""

import os
import signal
import struct
import zlib

import harness

PLACED = {"Left": "6000", "Top": "4500"}
# Wider than four screens of the test's X server: the part shown is a
# small share of what a decoder goes through.
SIZE = (6000, 4000)
FILE_BYTES = 256 * 1024


def write_png(path, size, rgb, mtime=None):
    """A PNG of one colour, padded after its end to FILE_BYTES."""
    w, h = size

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    pack = zlib.compressobj(9)
    row = b"\0" + bytes(rgb) * w
    data = b"".join(pack.compress(row) for _ in range(h)) + pack.flush()
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
           + chunk(b"IDAT", data) + chunk(b"IEND", b""))
    assert len(png) <= FILE_BYTES
    with open(path, "wb") as f:
        f.write(png + b"\0" * (FILE_BYTES - len(png)))
    if mtime is not None:
        os.utime(path, ns=(mtime, mtime))


class LargeSkin(harness.BarTestCase):
    def backdrop_colour(self, bar):
        # The top left corner, above the tab strip, shows the skin.
        rows = bar.screenshot_rows(os.path.join(self.session.root, "skin.ppm"))
        return rows[2][2]

    def test_the_part_shown_is_kept_and_read_again(self):
        s = self.session
        skin = os.path.join(s.root, "large skin.png")
        write_png(skin, SIZE, (200, 40, 40))
        changed = os.stat(skin).st_mtime_ns
        self.settings.write(dict(PLACED, SkinY=skin))
        folder = s.make_program_folder()
        renditions = os.path.join(s.cache_home, harness.APP_TITLE, "pictures")

        bar = s.start_bar(program_folder=folder)
        bar.wait_rest()
        self.assertEqual(self.backdrop_colour(bar), (200, 40, 40))
        # The parts the bar shows, and (this first run exports the picture
        # folders) the screen's worth the export writes.
        kept = sorted(n for n in os.listdir(renditions) if n.endswith(".rendition"))
        self.assertTrue(kept, "the skin kept in the cache folder")
        self.assertEqual(bar.stop(signal.SIGTERM), 0)

        # Another picture in a file of the same size and time: a start that
        # shows the first colour read what it kept.
        write_png(skin, SIZE, (40, 40, 200), mtime=changed)
        bar = s.start_bar(program_folder=folder)
        bar.wait_rest()
        self.assertEqual(self.backdrop_colour(bar), (200, 40, 40))
        self.assertEqual(bar.stop(signal.SIGTERM), 0)

        # Changed since: read again, and kept in the same place.
        os.utime(skin, ns=(changed + 10**9, changed + 10**9))
        bar = s.start_bar(program_folder=folder)
        bar.wait_rest()
        self.assertEqual(self.backdrop_colour(bar), (40, 40, 200))
        self.assertEqual(sorted(n for n in os.listdir(renditions) if n.endswith(".rendition")), kept)
        self.assertEqual(bar.stop(signal.SIGTERM), 0)


if __name__ == "__main__":
    harness.main()
