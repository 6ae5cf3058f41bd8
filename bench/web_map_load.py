#!/usr/bin/env python3
"""Size and load time of a survey's web map: runs trackhue with --html on a survey, opens the
page in headless Chromium through WebDriver and reports the page's size, the time to its load
event (the inlined scripts have drawn the route by then) and to the first frame painted after
it. For the full day, make the surveys with `trackhue_bench --keep` and point this at them.

usage: web_map_load.py TRACKHUE TRACK.kml LOG.csv SPECIES [NAVG] [--runs N]"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service


def main(argv):
    runs = 3
    if "--runs" in argv:
        at = argv.index("--runs")
        runs = int(argv[at + 1])
        del argv[at:at + 2]
    if len(argv) not in (5, 6):
        print(__doc__)
        return 2
    trackhue, track, log = (os.path.abspath(a) for a in argv[1:4])
    species = argv[4]
    navg = argv[5:6]
    work = tempfile.mkdtemp(prefix="trackhue_webmap_bench_")
    try:
        for f in (track, log):
            shutil.copy(f, work)
        page = os.path.join(work, "map.html")
        start = time.monotonic()
        done = subprocess.run([trackhue, os.path.basename(track), os.path.basename(log), species,
                               *navg, "--html=map.html"], cwd=work, capture_output=True, text=True)
        written = time.monotonic() - start
        if done.returncode != 0:
            print(done.stderr)
            return 1
        print("page: %.2f MB, written with the KML in %.2f s" %
              (os.path.getsize(page) / 1e6, written))
        options = Options()
        for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--window-size=1200,900"):
            options.add_argument(flag)
        driver = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)
        driver.set_page_load_timeout(120)
        try:
            for run in range(runs):
                driver.get("about:blank")
                start = time.monotonic()
                driver.get("file://" + page)
                loaded = driver.execute_script(
                    "const t = performance.getEntriesByType('navigation')[0];"
                    "return t.loadEventEnd - t.startTime;")
                painted = driver.execute_async_script(
                    "const done = arguments[0];"
                    "requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now())));")
                wall = time.monotonic() - start
                paths = driver.execute_script(
                    "return document.querySelectorAll('path.th-route, path.th-point').length;")
                print("run %d: load event %.2f s, painted %.2f s, WebDriver wall %.2f s, %d paths" %
                      (run + 1, loaded / 1000, painted / 1000, wall, paths))
        finally:
            driver.quit()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
