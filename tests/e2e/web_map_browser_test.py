#!/usr/bin/env python3
"""The web map as a person uses it: opened from a file in headless Chromium, driven through
WebDriver. The route must be drawn in the class colours without script errors and without gaps,
a click on the route must name the stretch under it, and hovering the strip must mark the
stretch of that moment on the map. Expected samples, times and positions are worked out from
the fixtures below, not taken from a run.

usage: web_map_browser_test.py TRACKHUE EXAMPLES_DIR WORK_DIR
Exits 77 (skipped) when Selenium, Chromium or its driver is missing."""

import os
import re
import shutil
import subprocess

from browser_session import BrowserTest, arguments, main

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

TRACKHUE, EXAMPLES, WORK = arguments()

# "#rrggbb" of classes 1 to 10, from the blue-green-red ramp of the map's styles.
CLASS_COLOURS = ["#0000ff", "#0034cb", "#006798", "#009a65", "#00cd32",
                 "#00ff00", "#33cc00", "#659a00", "#996600", "#cb3400"]


def track(points):
    """A legacy track starting 2020-03-01 12:00:00: point n is second n."""
    lines = ["<kml><Document>", '<Placemark id="20200301-120000">', "<LineString><coordinates>"]
    lines += ["%.5f,45.0,0" % lon for lon in points]
    lines += ["</coordinates></LineString>", "</Placemark></Document></kml>"]
    return "\n".join(lines) + "\n"


def log(readings):
    """Readings as (second after 12:00:00, value)."""
    rows = ["Date,Start Time,NO2"]
    rows += ["03/01/2020,12:%02d:%02d,%s" % (s // 60, s % 60, v) for s, v in readings]
    return "\n".join(rows) + "\n"


def path_points(d):
    """The vertices of an SVG path Leaflet wrote ("M x yL x y..."), and its number of moves."""
    return ([(float(x), float(y)) for x, y in re.findall(r"[ML](-?[\d.]+) (-?[\d.]+)", d)],
            d.count("M"))


class WebMapInBrowser(BrowserTest):
    PREFIX = "trackhue_webmap_"

    def run_tool(self, name, kml, csv, *extra, track_name="t.kml"):
        folder = os.path.join(self.dir, name)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, track_name), "w") as f:
            f.write(kml)
        with open(os.path.join(folder, "d.csv"), "w") as f:
            f.write(csv)
        done = subprocess.run([TRACKHUE, track_name, "d.csv", "NO2", "--html", *extra],
                              cwd=folder, capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        return os.path.join(folder, track_name[:-4] + "_NO2.html")

    def run_species(self, name, rows, *extra):
        """Runs NO2 and PM10 of `rows` (a log's lines, titles first) on the ten classes' track;
        gives the page of both."""
        folder = os.path.join(self.dir, name)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "t.kml"), "w") as f:
            f.write(track([10.0 + 0.01 * n for n in range(1, 23)]))
        with open(os.path.join(folder, "d.csv"), "w") as f:
            f.write("\n".join(rows) + "\n")
        done = subprocess.run([TRACKHUE, "t.kml", "d.csv", "NO2,PM10", "--html", *extra],
                              cwd=folder, capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        return os.path.join(folder, "t_species.html")

    def routes(self):
        return [(p.get_attribute("stroke"), path_points(p.get_attribute("d")))
                for p in self.driver.find_elements(By.CSS_SELECTOR, "path.th-route")]

    def assert_continuous(self):
        """One path per run, each starting where the one before ended, no lone points."""
        routes = self.routes()
        self.assertGreater(len(routes), 0, "no route drawn")
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "path.th-point"), [])
        for (_, (before, moves)), (_, (after, _)) in zip(routes, routes[1:]):
            self.assertEqual(moves, 1, "a run is drawn in pieces")
            self.assertEqual(before[-1], after[0], "a gap between two runs")
        return routes

    def point_on(self, route_index, fraction):
        """Viewport coordinates of the point `fraction` along the route's path."""
        return self.driver.execute_script(
            "const p = document.querySelectorAll('path.th-route')[arguments[0]];"
            "const q = p.getPointAtLength(p.getTotalLength() * arguments[1]);"
            "const m = p.getScreenCTM();"
            "return [m.a * q.x + m.c * q.y + m.e, m.b * q.x + m.d * q.y + m.f];",
            route_index, fraction)

    def click_at(self, x, y):
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(int(round(x)), int(round(y))).click()
        actions.perform()

    def popup_text(self):
        """The text of the popup once it has faded in."""
        WebDriverWait(self.driver, 10).until(lambda d: d.find_elements(
            By.CSS_SELECTOR, ".leaflet-popup-content") and d.find_element(
                By.CSS_SELECTOR, ".leaflet-popup-content").text)
        return self.driver.find_element(By.CSS_SELECTOR, ".leaflet-popup-content").text

    def strip_texts(self):
        """The texts the strip draws, each as [text, x, y], caught as the page draws it again."""
        return self.driver.execute_script(
            "const drawn = [];"
            "const proto = CanvasRenderingContext2D.prototype, fill = proto.fillText;"
            "proto.fillText = function (text, x, y) {"
            "  drawn.push([String(text), x, y]);"
            "  return fill.apply(this, arguments);"
            "};"
            "window.dispatchEvent(new Event('resize'));"
            "proto.fillText = fill;"
            "return drawn;")

    def hover_strip_at(self, t, t_begin, t_end):
        """Moves the pointer over the strip at moment t of a survey drawn from t_begin to t_end."""
        canvas = self.driver.find_element(By.ID, "th-strip")
        box = self.driver.execute_script(
            "const b = arguments[0].getBoundingClientRect(); return [b.left, b.top, b.width,"
            " b.height];", canvas)
        left, right = 44, 10  # the strip's plotting margins
        x = box[0] + left + (t - t_begin) / (t_end - t_begin) * (box[2] - left - right)
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(int(round(x)), int(box[1] + box[3] / 2))
        actions.perform()

    def test_ten_classes_are_drawn_in_their_colours(self):
        # Readings 0.5 to 9.5 two seconds apart on points 0.01 degrees apart (each smooths only
        # to itself): samples 1 to 10 in classes 1 to 10 (maximum 9.5), one run each.
        points = [10.0 + 0.01 * n for n in range(1, 23)]
        readings = [(1 + 2 * i, "%.1f" % (0.5 + i)) for i in range(11)]
        self.open(self.run_tool("classes", track(points), log(readings)))
        colours = [stroke.lower() for stroke, _ in self.assert_continuous()]
        self.assertEqual(colours, CLASS_COLOURS)
        legend = self.driver.find_element(By.CSS_SELECTOR, ".th-legend").text
        # Class 9 holds 0.8 to 0.9 of the maximum 9.5; class 10 the rest (the digits shown may
        # carry trailing zeros).
        self.assertRegex(legend, r"7\.60*\s+to\s+8\.550*")
        self.assertRegex(legend, r"8\.550*\s+and above")

        # Sample 4 (class 4) covers points 7 and 8, 12:00:07 to 12:00:08, raw and smoothed 3.5.
        self.click_at(*self.point_on(3, 0.25))
        popup = self.popup_text()
        self.assertIn("Sample 4", popup)
        self.assertIn("2020-03-01T12:00:07", popup)
        self.assertIn("2020-03-01T12:00:08", popup)
        # Track and log both on wall clocks, no zone named: the times carry no offset.
        self.assertNotRegex(popup, r"12:00:0[78](Z|[+-]\d\d:\d\d)")
        self.assertIn("raw 3.5", popup)
        self.assertIn("smoothed 3.5", popup)

    def test_values_ranges_and_times_read_apart_from_the_units(self):
        # The fixture of the ten classes with a unit: the legend reads "8.55 ppb and above",
        # the popup's values have three significant digits ("3.50", not "3.5"), and the strip's
        # times stand alone, far below the label naming the species and unit.
        points = [10.0 + 0.01 * n for n in range(1, 23)]
        readings = [(1 + 2 * i, "%.1f" % (0.5 + i)) for i in range(11)]
        self.open(self.run_tool("units", track(points), log(readings), "--units=ppb"))
        legend = self.driver.find_element(By.CSS_SELECTOR, ".th-legend").text
        self.assertIn("8.55 ppb and above", legend)
        self.assertIn("7.60 to 8.55 ppb", legend)
        self.assertIn("below 0.950 ppb", legend)
        self.assertNotIn("above ppb", legend)

        self.click_at(*self.point_on(3, 0.25))
        popup = self.popup_text()
        self.assertIn("Sample 4", popup)
        self.assertIn("raw 3.50 ppb", popup)
        self.assertIn("smoothed 3.50 ppb", popup)

        # The strip runs from sample 1's first second, 12:00:01, to sample 10's last, 12:00:20.
        texts = self.strip_texts()
        labels = [text for text, _, _ in texts]
        self.assertIn("12:00:01", labels)
        self.assertIn("12:00:20", labels)
        headings = [y for text, _, y in texts if text == "NO2 (ppb)"]
        self.assertEqual(len(headings), 1, labels)
        for text, _, y in texts:
            if re.search(r"\d\d:\d\d", text):
                self.assertRegex(text, r"^\d\d:\d\d:\d\d$", "a time shares its label")
                self.assertGreater(y - headings[0], 50, "a time beside the species' label")

    def test_one_reading_a_second_draws_a_continuous_route(self):
        # NAVG 1 at 1 Hz: every stretch is one point. Values 1 (seconds 1-10), 5 (11-20) and
        # 10 (21-30) on a maximum of 10 give classes 2, 6 and 10 in three runs: points 1-11,
        # 11-21 and 21-30 (the last stretch has no successor to reach to).
        points = [10.0 + 0.01 * n for n in range(1, 31)]
        readings = [(s, 1 if s <= 10 else 5 if s <= 20 else 10) for s in range(1, 32)]
        self.open(self.run_tool("one_hertz", track(points), log(readings), "1"))
        routes = self.assert_continuous()
        self.assertEqual([s.lower() for s, _ in routes],
                         [CLASS_COLOURS[1], CLASS_COLOURS[5], CLASS_COLOURS[9]])
        # The runs have equal spacing in x: 10, 10 and 9 steps between points.
        lengths = [p[-1][0] - p[0][0] for _, (p, _) in routes]
        self.assertAlmostEqual(lengths[0] / lengths[2], 10 / 9, delta=0.02)

        # A quarter of the way from point 14 to 15 lies on sample 14's stretch (point 14 joined
        # to 15): the click must find it by position within the run of samples 11 to 20.
        self.click_at(*self.point_on(1, (14.25 - 11) / 10))
        popup = self.popup_text()
        self.assertIn("Sample 14", popup)
        self.assertIn("2020-03-01T12:00:14", popup)
        self.assertNotRegex(popup, r"12:00:1[45](Z|[+-]\d\d:\d\d)")
        self.assertIn("raw 5", popup)

        # The strip runs from second 1 to 31; at 25.5 it is sample 25, drawn from point 25 to 26.
        self.hover_strip_at(25.5, 1, 31)
        marks = self.driver.find_elements(By.CSS_SELECTOR, "path.th-highlight")
        self.assertEqual(len(marks), 1, "hovering the strip marks no stretch")
        self.assertIn("sample 25,", self.driver.find_element(By.ID, "th-readout").text)
        mark, _ = path_points(marks[0].get_attribute("d"))
        run, _ = routes[2][1]  # points 21 to 30
        step = (run[-1][0] - run[0][0]) / 9
        self.assertAlmostEqual(mark[0][0], run[0][0] + 4 * step, delta=1.5)
        self.assertAlmostEqual(mark[-1][0], run[0][0] + 5 * step, delta=1.5)
        # Leaving the strip takes the mark away.
        ActionChains(self.driver).move_to_element(
            self.driver.find_element(By.ID, "map")).perform()
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "path.th-highlight"), [])

    def test_times_take_the_offset_in_force_across_the_end_of_summer_time(self):
        # A fix a minute from 00:45Z to 01:15Z on 25 October 2015, when Rome's clocks go back
        # from 03:00 (+02:00) to 02:00 (+01:00) at 01:00Z, heading east fast enough that each
        # sample smooths mostly to itself. Readings 1, 5, 9 and 3 at 00:53, 00:57, 01:03 and
        # 01:07 (UTC) make samples 1 to 3 in classes 2, 6 and 10, one run each; sample 2 runs
        # from 00:57:00Z to 01:02:59Z, across the change.
        fixes = ['<trkpt lat="41.9" lon="%.2f"><time>2015-10-25T%02d:%02d:00Z</time></trkpt>'
                 % (12 + 0.01 * m, m // 60, m % 60) for m in range(45, 76)]
        gpx = ('<?xml version="1.0"?>\n<gpx version="1.1" creator="test"><trk><trkseg>\n' +
               "\n".join(fixes) + "\n</trkseg></trk></gpx>\n")
        csv = ("Time,NO2\n2015-10-25T00:53:00Z,1\n2015-10-25T00:57:00Z,5\n"
               "2015-10-25T01:03:00Z,9\n2015-10-25T01:07:00Z,3\n")
        self.open(self.run_tool("clock_change", gpx, csv, "--tz=Europe/Rome",
                                track_name="night.gpx"))
        self.assert_continuous()
        self.click_at(*self.point_on(1, 0.5))
        popup = self.popup_text()
        self.assertIn("Sample 2", popup)
        self.assertIn("begin 2015-10-25T02:57:00+02:00", popup)
        self.assertIn("end 2015-10-25T02:02:59+01:00", popup)
        # The strip runs from point 61 to 901 (00:53:00Z to the end of sample 3); sample 3
        # begins at point 661, 02:03:00 on Rome's winter clock.
        self.hover_strip_at(700, 61, 901)
        self.assertIn("sample 3, 02:03:00 to 02:06:59,",
                      self.driver.find_element(By.ID, "th-readout").text)

    def test_a_long_run_is_drawn_in_pieces_without_gaps(self):
        # 1200 readings of one value, one a second: 1199 stretches in one class, a run of 1200
        # positions, longer than one path may be: the pieces must meet.
        points = [10.0 + 0.0001 * n for n in range(1, 1201)]
        readings = [(s, 7) for s in range(1, 1201)]
        self.open(self.run_tool("long_run", track(points), log(readings), "1"))
        routes = self.assert_continuous()
        self.assertGreater(len(routes), 1)
        self.assertEqual({s.lower() for s, _ in routes}, {CLASS_COLOURS[9]})

    def test_the_page_of_several_species_switches_between_them(self):
        # Two species on the ten classes' fixture: NO2 as there (0.5 to 9.5, ten classes) and
        # PM10 at 3 everywhere (its own maximum: class 10 throughout, one run). The page draws
        # NO2 first; the switch draws PM10 in its place where the view stands, and back.
        rows = ["Date,Start Time,NO2,PM10"]
        rows += ["03/01/2020,12:00:%02d,%.1f,3" % (1 + 2 * i, 0.5 + i) for i in range(11)]
        self.open(self.run_species("species", rows))
        choices = self.driver.find_elements(By.CSS_SELECTOR, "#th-species input[type=radio]")
        self.assertEqual([c.get_attribute("value") for c in choices], ["NO2", "PM10"])
        self.assertTrue(choices[0].is_selected())
        colours = [stroke.lower() for stroke, _ in self.assert_continuous()]
        self.assertEqual(colours, CLASS_COLOURS)
        self.assertTrue(self.driver.find_element(By.CSS_SELECTOR, ".th-legend h4").text
                        .startswith("NO2"))
        view = self.driver.execute_script(
            "return [document.querySelector('.leaflet-map-pane').style.transform,"
            " document.querySelectorAll('.leaflet-tile, path.th-route').length];")

        choices[1].click()
        WebDriverWait(self.driver, 10).until(lambda d: d.find_element(
            By.CSS_SELECTOR, ".th-legend h4").text.startswith("PM10"))
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, ".th-legend"),
                         self.driver.find_elements(By.CSS_SELECTOR, "#map .th-legend"),
                         "a legend of the species before is left behind")
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, ".th-legend")), 1)
        routes = self.routes()
        self.assertEqual([stroke.lower() for stroke, _ in routes], [CLASS_COLOURS[9]])
        errors = [e for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]
        self.assertEqual(errors, [], "script errors on switching")
        # The strip now reads PM10's values, and its hover marks PM10's stretches.
        self.hover_strip_at(8, 1, 22)
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "path.th-highlight")), 1)
        self.assertIn("raw 3", self.driver.find_element(By.ID, "th-readout").text)

        choices = self.driver.find_elements(By.CSS_SELECTOR, "#th-species input[type=radio]")
        choices[0].click()
        WebDriverWait(self.driver, 10).until(lambda d: d.find_element(
            By.CSS_SELECTOR, ".th-legend h4").text.startswith("NO2"))
        self.assertEqual([stroke.lower() for stroke, _ in self.routes()], CLASS_COLOURS)
        # Back where it was: the same view as when the page opened.
        self.assertEqual(self.driver.execute_script(
            "return [document.querySelector('.leaflet-map-pane').style.transform,"
            " document.querySelectorAll('.leaflet-tile, path.th-route').length];"), view)

    def test_guideline_lines_and_the_statistics_table(self):
        # The ten classes' fixture with guideline values 2 and 8 ppb. The strip draws each as a
        # labelled line, 8 above 2. The table gives the drawn readings 0.5 to 9.5 (the reading
        # at 12:00:21 has no window): mean and median 5, p95 8.5 + 0.55 = 9.05 (between the
        # 9th and 10th of ten), and above 8 samples 9 and 10 of two seconds each: 4 of 20 s.
        points = [10.0 + 0.01 * n for n in range(1, 23)]
        readings = [(1 + 2 * i, "%.1f" % (0.5 + i)) for i in range(11)]
        self.open(self.run_tool("guidelines", track(points), log(readings), "--units=ppb",
                                "--stats", "--threshold=2,8"))
        drawn = {text: y for text, _, y in self.strip_texts()}
        self.assertIn("2 ppb", drawn)
        self.assertIn("8 ppb", drawn)
        self.assertLess(drawn["8 ppb"], drawn["2 ppb"], "the higher guideline drawn lower")
        rows = {}
        for row in self.driver.find_elements(By.CSS_SELECTOR, ".th-statistics tr"):
            rows[row.find_element(By.TAG_NAME, "th").text] = row.find_element(
                By.TAG_NAME, "td").text
        expected = {"read": "11", "drawn": "10", "mean": "5", "p50": "5", "min": "0.5",
                    "p95": "9.05", "max": "9.5", "seconds_above_2": "16",
                    "share_above_2": "0.8", "seconds_above_8": "4", "share_above_8": "0.2"}
        self.assertEqual({k: rows.get(k) for k in expected}, expected)
        # The class legend stays where it was, beside the table.
        self.assertRegex(self.driver.find_element(By.CSS_SELECTOR, ".th-legend").text,
                         r"8\.55 ppb and above")

    def test_the_ramp_legend_follows_the_species_shown(self):
        # NO2 0.5 to 9.5 and PM10 3 to 12 on the ramp, each on its own scale: the legend is a bar
        # with five ticks from 0 to the species' maximum, drawn again on switching species.
        rows = ["Date,Start Time,NO2,PM10"]
        rows += ["03/01/2020,12:00:%02d,%.1f,%d" % (1 + 2 * i, 0.5 + i, 3 + i) for i in range(11)]
        self.open(self.run_species("species_ramp", rows, "--ramp", "--stats"))

        def ticks():
            return [t.text for t in self.driver.find_elements(By.CSS_SELECTOR,
                                                               ".th-legend .th-ramp-tick")]
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, ".th-ramp-bar")), 1)
        self.assertEqual(ticks(), ["0", "2.38", "4.75", "7.12", "9.50"])
        # The top of the ramp is the classic palette's top colour, the bottom its first.
        self.assertEqual(self.routes()[-1][0].lower(), CLASS_COLOURS[9])
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, ".th-statistics")), 1)

        self.driver.find_elements(By.CSS_SELECTOR, "#th-species input[type=radio]")[1].click()
        WebDriverWait(self.driver, 10).until(lambda d: d.find_element(
            By.CSS_SELECTOR, ".th-legend h4").text.startswith("PM10"))
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, ".th-ramp-bar")), 1)
        self.assertEqual(ticks(), ["0", "3.00", "6.00", "9.00", "12.0"])
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, ".th-legend .th-present"), [],
                         "the steps' list is drawn instead of the bar")
        stats = self.driver.find_element(By.CSS_SELECTOR, ".th-statistics").text
        self.assertIn("PM10", stats)

    def test_bundled_survey_draws_a_continuous_route(self):
        folder = os.path.join(self.dir, "bundled")
        os.makedirs(folder, exist_ok=True)
        for name in ("survey.kml", "survey.csv"):
            shutil.copy(os.path.join(EXAMPLES, name), folder)
        done = subprocess.run([TRACKHUE, "survey.kml", "survey.csv", "NO2", "--html"],
                              cwd=folder, capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.open(os.path.join(folder, "survey_NO2.html"))
        routes = self.assert_continuous()
        for stroke, _ in routes:
            self.assertIn(stroke.lower(), CLASS_COLOURS)
        # The strip marks a stretch halfway through the hour too.
        self.hover_strip_at(1800, 1, 3600)
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "path.th-highlight")), 1)
        ActionChains(self.driver).move_to_element(
            self.driver.find_element(By.ID, "map")).perform()
        os.makedirs(WORK, exist_ok=True)
        self.assertTrue(self.driver.save_screenshot(os.path.join(WORK, "survey_webmap.png")))


if __name__ == "__main__":
    main(__doc__)
