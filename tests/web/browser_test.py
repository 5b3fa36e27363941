#!/usr/bin/env python3
"""The web view in a real browser: Debian's chromium through selenium, offline, against vidorka-web
on 127.0.0.1 filled by a real sync (web_view_fixture runs the program's sync chain). Screenshots and the big list's figures go to --out.
Exits 77 (skipped) when chromium, its driver or selenium is missing."""

import argparse
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import traceback
import urllib.error
import urllib.request

SKIP = 77

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.support.ui import Select, WebDriverWait
except ImportError:
    print("SKIP: python3-selenium is not installed")
    sys.exit(SKIP)

PASSWORD = "heslo123"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def find_browser():
    driver = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    browser = shutil.which("chromium") or "/usr/bin/chromium"
    if not (os.access(driver, os.X_OK) and os.access(browser, os.X_OK)):
        return None
    return browser, driver


class Run:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.out = args.out
        self.failures = []
        self.figures = {}

    def check(self, ok, what):
        print(("ok   " if ok else "FAIL ") + what, flush=True)
        if not ok:
            self.failures.append(what)

    def shot(self, driver, name):
        # The posters on screen are in the picture (they load lazily and decode apart).
        for _ in range(30):
            if driver.execute_script(
                    "return Array.prototype.every.call(document.images, function (i) {"
                    " return i.complete || i.getBoundingClientRect().top > innerHeight; });"):
                break
            time.sleep(0.1)
        path = os.path.join(self.out, name + ".png")
        driver.save_screenshot(path)
        print("screenshot " + path, flush=True)


def fill_service(args, work, base):
    """An account and two lists sent by a real sync: a small one and one of 3,000 films."""
    db = os.path.join(work, "web.sqlite")
    subprocess.run([args.web, "adduser", "eva", "--db", db], input=PASSWORD + "\n", text=True, check=True)
    port = int(base.rsplit(":", 1)[1])
    web = subprocess.Popen([args.web, "--db", db, "--listen", "127.0.0.1:%d" % port, "--no-registration"])
    for _ in range(100):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            break
        except OSError:
            time.sleep(0.1)
    for name, count in (("Doma", 130), ("Velký", 3000)):
        data = os.path.join(work, "data-" + str(count))
        listfile = os.path.join(work, name + ".xls")
        started = time.time()
        subprocess.run([args.fixture, base, "eva", listfile, data, str(count)], input=PASSWORD + "\n",
                       text=True, check=True)
        print("wrote and synced %s (%d films) in %.1f s" % (name, count, time.time() - started), flush=True)
    return web


def list_ids(driver, base):
    driver.get(base + "/")
    ids = {}
    for link in driver.find_elements(By.CSS_SELECTOR, "ul.lists a"):
        ids[link.text] = link.get_attribute("href").split("list=")[1]
    return ids


def login(driver, base):
    driver.get(base + "/")
    driver.find_element(By.NAME, "name").send_keys("eva")
    driver.find_element(By.NAME, "password").send_keys(PASSWORD)
    driver.find_element(By.CSS_SELECTOR, "form[action='/login'] [type=submit]").click()
    time.sleep(0.5)
    if not driver.find_elements(By.CSS_SELECTOR, "ul.lists, #vysledky"):
        # A browser that keeps no "Secure" cookie over plain http on loopback: the session is
        # taken from the service's answer and handed over.
        cookie = session_cookie(base)
        driver.add_cookie({"name": cookie[0], "value": cookie[1], "path": "/"})
        driver.get(base + "/")
    WebDriverWait(driver, 10).until(lambda d: d.find_elements(By.CSS_SELECTOR, "ul.lists, #vysledky"))


class NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args):
        return None


def session_cookie(base):
    opener = urllib.request.build_opener(NoRedirect)
    try:
        opener.open(base + "/login", data=("name=eva&password=" + PASSWORD).encode())
    except urllib.error.HTTPError as answer:
        header = answer.headers.get("Set-Cookie", "")
        name, value = header.split(";")[0].split("=", 1)
        return name, value
    raise RuntimeError("no session cookie")


def film_titles(driver):
    # Read in one step: live search may swap the results between two reads.
    return driver.execute_script(
        "return Array.prototype.map.call(document.querySelectorAll('#vysledky a.film'),"
        " function (a) { return a.textContent; });")


def no_overflow(driver):
    return driver.execute_script(
        "var e = document.documentElement; return [e.scrollWidth, e.clientWidth];")


def phone_tests(run, driver, base, small):
    driver.set_window_rect(width=390, height=844)
    # The window's outer size differs from the page's; set the inner width exactly.
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 390, "height": 844, "deviceScaleFactor": 2, "mobile": True})
    driver.get(base + "/?list=" + small)
    scroll, client = no_overflow(driver)
    run.check(scroll <= client, "phone list: no horizontal overflow (%d <= %d)" % (scroll, client))
    run.shot(driver, "phone-list")

    search = driver.find_element(By.ID, "hledat")
    search.send_keys("pelisky")
    WebDriverWait(driver, 10).until(lambda d: film_titles(d) == ["Pelíšky"])
    run.check(film_titles(driver) == ["Pelíšky"], "phone search 'pelisky' finds Pelíšky")
    run.check("q=pelisky" in driver.current_url, "the search is in the address: " + driver.current_url)
    run.shot(driver, "phone-search")
    driver.refresh()
    run.check(film_titles(driver) == ["Pelíšky"], "the search survives a reload")

    driver.find_element(By.CSS_SELECTOR, "#vysledky a.film").click()
    WebDriverWait(driver, 10).until(lambda d: "/film?" in d.current_url)
    body = driver.find_element(By.TAG_NAME, "body").text
    run.check(driver.find_element(By.TAG_NAME, "h1").text == "Pelíšky", "detail page opened")
    for part in ("Vánoce roku 1967", "Miroslav Donutil, Jiří Kodet", "Jan Hřebejk", "Film na ČSFD",
                 "prosinec 2025", "1. 1. 2025"):
        run.check(part in body, "detail shows " + part)
    scroll, client = no_overflow(driver)
    run.check(scroll <= client, "phone detail: no horizontal overflow (%d <= %d)" % (scroll, client))
    run.shot(driver, "phone-detail")
    driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def desktop_tests(run, driver, base, small):
    driver.set_window_rect(width=1280, height=900)
    driver.get(base + "/?list=" + small)
    Select(driver.find_element(By.NAME, "razeni")).select_by_visible_text("Rok")
    WebDriverWait(driver, 10).until(lambda d: "razeni=rok" in d.current_url)
    time.sleep(0.5)
    years = [int(td.text) for td in driver.find_elements(By.CSS_SELECTOR, "#vysledky td.c-year") if td.text]
    run.check(len(years) == 60 and years == sorted(years), "sorted by year, ascending: %s..." % years[:5])
    run.shot(driver, "desktop-sort-year")
    Select(driver.find_element(By.NAME, "smer")).select_by_visible_text("sestupně")
    WebDriverWait(driver, 10).until(lambda d: "smer=sestupne" in d.current_url)
    time.sleep(0.5)
    years = [int(td.text) for td in driver.find_elements(By.CSS_SELECTOR, "#vysledky td.c-year") if td.text]
    run.check(years == sorted(years, reverse=True) and len(years) == 60, "sorted by year, descending")
    # Without script the form and links do the same.
    run.check(driver.execute_script("return document.querySelector('form.controls').method") == "get",
              "the controls are a GET form")


def tv_tests(run, driver, base, small):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 1920, "height": 1080, "deviceScaleFactor": 1, "mobile": False})
    driver.get(base + "/?list=" + small)
    size = driver.execute_script(
        "return parseFloat(getComputedStyle(document.querySelector('a.film')).fontSize);")
    run.check(size >= 28, "TV: film titles are %.1f px" % size)
    actions = ActionChains(driver)
    # From nothing focused, the arrows reach the first film.
    actions.send_keys(Keys.ARROW_DOWN).perform()
    active = lambda: driver.execute_script(
        "var a = document.activeElement; var r = a.getBoundingClientRect();"
        "return [a.className, a.textContent, Math.round(r.left + scrollX), Math.round(r.top + scrollY)];")
    first = active()
    run.check(first[0] == "film", "TV: the first arrow focuses a film: %s" % first[1])
    seen = [first]
    for key in (Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, Keys.ARROW_DOWN):
        ActionChains(driver).send_keys(key).perform()
        seen.append(active())
    run.check(seen[1][2] > seen[0][2] and seen[1][3] == seen[0][3], "TV: right moves along the row")
    run.check(seen[2][2] > seen[1][2], "TV: right again")
    run.check(seen[3][3] > seen[2][3] and abs(seen[3][2] - seen[2][2]) < 5 and seen[3][0] == "film",
              "TV: down moves to the film below")
    ActionChains(driver).send_keys(Keys.ARROW_LEFT).perform()
    run.check(active()[2] < seen[3][2], "TV: left moves back")
    outline = driver.execute_script("return getComputedStyle(document.activeElement).outlineWidth;")
    run.check(outline not in ("0px", ""), "TV: the focus is marked (%s outline)" % outline)
    run.shot(driver, "tv-focus")
    chosen = active()[1]
    ActionChains(driver).send_keys(Keys.ENTER).perform()
    WebDriverWait(driver, 10).until(lambda d: "/film?" in d.current_url)
    run.check(driver.find_element(By.TAG_NAME, "h1").text == chosen, "TV: Enter opened " + chosen)
    run.shot(driver, "tv-detail")
    driver.back()
    WebDriverWait(driver, 10).until(lambda d: d.find_elements(By.CSS_SELECTOR, "a.film"))
    time.sleep(0.3)
    run.check(active()[1] == chosen, "TV: back on the list, the focus is on %s again" % active()[1])


def big_list(run, driver, base, big):
    for name, width, height, mobile in (("tv", 1920, 1080, False), ("phone", 390, 844, True)):
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": mobile})
        driver.execute_cdp_cmd("Network.enable", {})
        driver.execute_cdp_cmd("Network.clearBrowserCache", {})
        started = time.time()
        driver.get(base + "/?list=" + big)
        WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.readyState") == "complete")
        wall = time.time() - started
        time.sleep(1.5)  # lazy images start after the load event
        figures = driver.execute_script(
            "var n = performance.getEntriesByType('navigation')[0];"
            "var images = performance.getEntriesByType('resource').filter(function (e) {"
            "  return e.initiatorType === 'img'; });"
            "return {load: n.loadEventEnd, domContentLoaded: n.domContentLoadedEventEnd,"
            " transferred: n.transferSize, decoded: n.decodedBodySize, images: images.length,"
            " height: document.documentElement.scrollHeight,"
            " films: document.querySelectorAll('a.film').length};")
        figures["wallSeconds"] = round(wall, 3)
        run.figures[name] = figures
        print("big list %s: %s" % (name, json.dumps(figures)), flush=True)
        run.check(figures["images"] <= 60, "%s: %d image requests before scrolling" % (name, figures["images"]))
        run.check(figures["height"] < 50000, "%s: page %d px tall" % (name, figures["height"]))
        run.check(figures["films"] == 60, "%s: 60 films on the first page" % name)
        run.check(figures["transferred"] < figures["decoded"], "%s: the page came compressed" % name)
        run.shot(driver, "big-list-" + name)
    driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def main():
    parser = argparse.ArgumentParser()
    for option in ("--web", "--fixture", "--out"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    found = find_browser()
    if not found:
        print("SKIP: chromium or chromedriver is not installed")
        return SKIP
    browser, driver_path = found
    os.makedirs(args.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="vidorka-web-view-")
    base = "http://127.0.0.1:%d" % free_port()
    web = fill_service(args, work, base)
    run = Run(args, work)
    options = webdriver.ChromeOptions()
    options.binary_location = browser
    for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                 "--lang=cs", "--no-proxy-server", "--user-data-dir=" + os.path.join(work, "profile")):
        options.add_argument(flag)
    driver = webdriver.Chrome(service=Service(driver_path), options=options)
    try:
        login(driver, base)
        ids = list_ids(driver, base)
        run.check(set(ids) == {"Doma", "Velký"}, "overview shows both lists: %s" % sorted(ids))
        run.shot(driver, "overview")
        for test in (phone_tests, desktop_tests, tv_tests):
            try:
                test(run, driver, base, ids["Doma"])
            except Exception:
                traceback.print_exc()
                run.failures.append(test.__name__)
        try:
            big_list(run, driver, base, ids["Velký"])
        except Exception:
            traceback.print_exc()
            run.failures.append("big_list")
        with open(os.path.join(args.out, "figures.json"), "w") as f:
            json.dump(run.figures, f, indent=2)
    finally:
        driver.quit()
        web.terminate()
        web.wait()
        shutil.rmtree(work, ignore_errors=True)
    print("artefacts in " + args.out)
    if run.failures:
        print("FAILED: " + "; ".join(run.failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
