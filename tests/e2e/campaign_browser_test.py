#!/usr/bin/env python3
"""The campaign's web map as a person uses it: opened from a file in headless Chromium, driven
through WebDriver. Every cell must be drawn as a square in its class colour without script
errors, a click on a cell must show its figures, and the switch of a survey must show that
survey's own track. On the continuous ramp the cells take their steps' colours and the legend
becomes a bar. Expected cells, figures and colours are worked out from the fixture below. The
bundled campaign's map is drawn too, and its screenshot kept for the README.

usage: campaign_browser_test.py TRACKHUE EXAMPLES_DIR WORK_DIR
Exits 77 (skipped) when Selenium, Chromium or its driver is missing."""

import os
import re
import shutil
import subprocess

from browser_session import BrowserTest, arguments, main

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

TRACKHUE, EXAMPLES, WORK = arguments()

# "#rrggbb" of classes 1 to 10 of the classic palette.
CLASS_COLOURS = ["#0000ff", "#0034cb", "#006798", "#009a65", "#00cd32",
                 "#00ff00", "#33cc00", "#659a00", "#996600", "#cb3400"]

X = "45.0000000,9.0000000"
Y = "45.0000000,9.0030000"  # 236 m east of X: another cell


def position_log(rows, minute):
    """A position log holding its readings, one row a second from 10:MM:00Z."""
    lines = ["Time,Latitude,Longitude,PM2.5"]
    lines += ["2025-05-01T10:%02d:%02dZ,%s,%s" % (minute, s, p, v)
              for s, (p, v) in enumerate(rows)]
    return "\n".join(lines) + "\n"


class CampaignMapInBrowser(BrowserTest):
    PREFIX = "trackhue_campaign_"

    def cells(self):
        """The cells drawn: filled paths, each with its fill colour and its vertices."""
        cells = []
        for p in self.driver.find_elements(By.CSS_SELECTOR, "path.leaflet-interactive"):
            if p.get_attribute("fill") in (None, "none"):
                continue
            points = re.findall(r"[ML](-?[\d.]+) (-?[\d.]+)", p.get_attribute("d"))
            cells.append((p.get_attribute("fill").lower(), len(points), p))
        return cells

    def lines(self):
        return [p for p in self.driver.find_elements(By.CSS_SELECTOR, "path.leaflet-interactive")
                if p.get_attribute("fill") == "none"]

    def two_surveys(self, name, *options):
        """Survey a: X 10 and 20 (pass mean 15), Y 5; survey b: X 30 twice. Cell X: passes 15 and
        30, median 22.5, the highest; cell Y: 5. The campaign's web map, opened."""
        folder = os.path.join(self.dir, name)
        os.makedirs(folder)
        with open(os.path.join(folder, "a.csv"), "w") as f:
            f.write(position_log([(X, "10"), (X, "20"), (Y, "5")], 0))
        with open(os.path.join(folder, "b.csv"), "w") as f:
            f.write(position_log([(X, "30"), (X, "30")], 1))
        with open(os.path.join(folder, "two.csv"), "w") as f:
            f.write("track,log\na.csv,\nb.csv,\n")
        done = subprocess.run([TRACKHUE, "--campaign=two.csv", "PM2.5", "--html", *options],
                              cwd=folder, capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.open(os.path.join(folder, "two_PM2.5.html"))

    def test_cells_popups_and_the_surveys_tracks(self):
        # Cell X, the highest, is class 10; cell Y: 5 of 22.5 is above 2/10 of it, class 3.
        self.two_surveys("two")
        cells = self.cells()
        self.assertEqual(sorted(c[0] for c in cells), sorted([CLASS_COLOURS[9], CLASS_COLOURS[2]]))
        for _, vertices, _ in cells:
            self.assertEqual(vertices, 4, "a cell is a square of four corners")

        # Cell X's figures: b saw it twice with 30, so 4 readings of 2 surveys.
        x_cell = next(c[2] for c in cells if c[0] == CLASS_COLOURS[9])
        x_cell.click()
        WebDriverWait(self.driver, 10).until(lambda d: d.find_elements(
            By.CSS_SELECTOR, ".leaflet-popup-content") and d.find_element(
                By.CSS_SELECTOR, ".leaflet-popup-content").text)
        text = self.driver.find_element(By.CSS_SELECTOR, ".leaflet-popup-content").text
        self.assertIn("22.5 median of 2 surveys", text)
        self.assertIn("4 readings", text)
        self.assertIn("min 15", text)
        self.assertIn("max 30", text)
        self.assertIn("2025-05-01T10:00:00Z", text)

        # The switch of each survey shows its own track, and only it.
        self.assertEqual(self.lines(), [])
        labels = self.driver.find_elements(By.CSS_SELECTOR, ".leaflet-control-layers-overlays label")
        self.assertEqual([l.text.strip() for l in labels], ["a", "b"])
        labels[0].find_element(By.TAG_NAME, "input").click()
        self.assertEqual(len(self.lines()), 1)
        labels[0].find_element(By.TAG_NAME, "input").click()
        self.assertEqual(self.lines(), [])

    def test_the_ramp_fills_cells_and_draws_its_legend_as_a_bar(self):
        # The classic ramp from 0 to 20: X's 22.5 is clamped to the top, step 255, class 10's
        # CB3400. Y's 5 is place 0.25, step 64, 64 x 9 = 576 of 255ths along the ten colours: 66
        # of 255 from class 3's 006798 to class 4's 009A65, green (103 x 189 + 154 x 66) / 255 =
        # 116.2 and blue (152 x 189 + 101 x 66) / 255 = 138.8, so 00748B.
        self.two_surveys("ramp", "--ramp", "--scale-max=20", "--units=ppb")
        self.assertEqual(sorted(c[0] for c in self.cells()), ["#00748b", "#cb3400"])

        # The legend: the species and units, then a bar of the ramp's 256 colours, bottom first,
        # and no list of its steps; the five ticks from the top down.
        legend = self.driver.find_element(By.CSS_SELECTOR, ".th-legend")
        self.assertEqual(legend.find_element(By.TAG_NAME, "h4").text, "PM2.5 (ppb)")
        bar = legend.find_element(By.CSS_SELECTOR, ".th-ramp-bar")
        gradient = bar.value_of_css_property("background-image")
        self.assertTrue(gradient.startswith("linear-gradient(to top, rgb(0, 0, 255) 0%"), gradient)
        self.assertTrue(gradient.endswith("rgb(203, 52, 0) 100%)"), gradient)
        self.assertEqual(len(re.findall(r"rgb\(", gradient)), 256, gradient)
        self.assertEqual(legend.find_elements(By.CSS_SELECTOR, "div > i:not(.th-ramp-bar)"), [])
        self.assertGreater(bar.size["height"], 100)
        ticks = legend.find_elements(By.CSS_SELECTOR, ".th-ramp-tick")
        self.assertEqual([t.text for t in sorted(ticks, key=lambda t: t.location["y"])],
                         ["20.0", "15.0", "10.0", "5.00", "0"])
        # What the bar shows: blue at its foot, the top's red at its head.
        picture = self.picture_of(bar)
        width, height = picture.size
        for y, expected in ((height - 1, (0, 0, 255)), (0, (203, 52, 0))):
            shown = picture.getpixel((width // 2, y))
            self.assertTrue(all(abs(a - b) <= 6 for a, b in zip(shown, expected)),
                            (y, shown, expected))

    def test_bundled_campaign_draws_every_cell(self):
        folder = os.path.join(self.dir, "bundled")
        os.makedirs(folder)
        for name in ("campaign.csv", "campaign_monday.csv", "campaign_tuesday.csv",
                     "campaign_wednesday.csv"):
            shutil.copy(os.path.join(EXAMPLES, name), folder)
        done = subprocess.run([TRACKHUE, "--campaign=campaign.csv", "PM2.5", "--html"],
                              cwd=folder, capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        mapped = int(re.search(r" cells: (\d+) mapped", done.stdout).group(1))
        self.open(os.path.join(folder, "campaign_PM2.5.html"))
        cells = self.cells()
        self.assertEqual(len(cells), mapped)
        for colour, _, _ in cells:
            self.assertIn(colour, CLASS_COLOURS)
        for label in self.driver.find_elements(By.CSS_SELECTOR,
                                               ".leaflet-control-layers-overlays input"):
            label.click()
        self.assertEqual(len(self.lines()), 3)
        os.makedirs(WORK, exist_ok=True)
        self.assertTrue(self.driver.save_screenshot(os.path.join(WORK, "campaign_webmap.png")))


if __name__ == "__main__":
    main(__doc__)
