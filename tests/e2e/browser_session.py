"""What the web map tests in a browser share: one headless Chromium driven through WebDriver
(Debian's chromium and chromium-driver, and python3-selenium) for a class of tests, a page opened
from a file with its script errors caught, the pixels of what an element shows, and the run of a
test script given TRACKHUE EXAMPLES_DIR WORK_DIR. A script that imports this exits 77 (skipped)
when Selenium, Chromium or its driver is missing."""

import os
import struct
import shutil
import sys
import tempfile
import unittest
import zlib

SKIP = 77

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service
except ImportError:
    print("skipped: python3-selenium is not installed, the web map was not opened")
    sys.exit(SKIP)

def find_program(*names):
    for name in names:
        path = shutil.which(name)
        if path:
            return path
    return None


def arguments():
    """TRACKHUE, EXAMPLES_DIR and WORK_DIR as absolute paths; Nones when they were not given."""
    if len(sys.argv) == 4:
        return [os.path.abspath(a) for a in sys.argv[1:4]]
    return None, None, None


class Picture:
    """A screenshot's pixels, read from the PNG Chromium writes: eight bits a channel, RGB or
    RGBA, not interlaced, each row behind its filter byte."""

    def __init__(self, png):
        if png[:8] != b"\x89PNG\r\n\x1a\n":
            raise ValueError("not a PNG")
        at, data = 8, b""
        while at < len(png):
            length, kind = struct.unpack(">I4s", png[at:at + 8])
            body = png[at + 8:at + 8 + length]
            if kind == b"IHDR":
                self.width, self.height, depth, colour, _, _, interlace = struct.unpack(
                    ">IIBBBBB", body)
                if depth != 8 or colour not in (2, 6) or interlace:
                    raise ValueError("a PNG of another form: depth %d, colour type %d"
                                     % (depth, colour))
                self.channels = 3 if colour == 2 else 4
            elif kind == b"IDAT":
                data += body
            at += 12 + length
        raw, stride = zlib.decompress(data), self.width * self.channels
        self.rows, before = [], bytearray(stride)
        for y in range(self.height):
            start = y * (stride + 1)
            kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
            for i in range(stride):
                left = row[i - self.channels] if i >= self.channels else 0
                up = before[i]
                corner = before[i - self.channels] if i >= self.channels else 0
                if kind == 1:
                    row[i] = (row[i] + left) & 255
                elif kind == 2:
                    row[i] = (row[i] + up) & 255
                elif kind == 3:
                    row[i] = (row[i] + (left + up) // 2) & 255
                elif kind == 4:
                    p = left + up - corner
                    pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                    guess = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                    row[i] = (row[i] + guess) & 255
            self.rows.append(row)
            before = row

    @property
    def size(self):
        return self.width, self.height

    def getpixel(self, xy):
        """Red, green and blue of the pixel at (x, y), from the top left."""
        x, y = xy
        at = x * self.channels
        return tuple(self.rows[y][at:at + 3])


class BrowserTest(unittest.TestCase):
    """Tests sharing one browser window of 1200 x 900 pixels, a pixel of the page a pixel of its
    screenshots, and a temporary folder for the tool's runs, named from PREFIX."""
    PREFIX = "trackhue_browser_"

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix=cls.PREFIX)
        options = Options()
        chromium = find_program("chromium", "chromium-browser", "google-chrome")
        if chromium:
            options.binary_location = chromium
        for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--window-size=1200,900", "--hide-scrollbars", "--force-device-scale-factor=1"):
            options.add_argument(flag)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        cls.driver = webdriver.Chrome(service=Service(find_program("chromedriver")),
                                      options=options)
        cls.driver.set_page_load_timeout(60)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.dir, ignore_errors=True)

    def open(self, page):
        """Opens a page from its file; a script error on it fails the test."""
        self.driver.get_log("browser")  # what earlier pages logged
        self.driver.get("file://" + page)
        errors = [e for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]
        self.assertEqual(errors, [], "script errors on the page")

    def picture_of(self, element):
        """What the element shows on the screen, as a Picture."""
        return Picture(element.screenshot_as_png)


def main(doc):
    """Runs the calling script's tests: its usage without the arguments, skipped without a
    browser, and its exit status 0 only when every test passed."""
    if len(sys.argv) != 4:
        print(doc)
        sys.exit(2)
    if not find_program("chromedriver") or not find_program("chromium", "chromium-browser",
                                                            "google-chrome"):
        print("skipped: Chromium or chromium-driver is not installed, the web map was not opened")
        sys.exit(SKIP)
    result = unittest.main(module="__main__", argv=sys.argv[:1], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
