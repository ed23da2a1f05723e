#!/usr/bin/env python3
"""Runs the site's browser script on a page made from the shipped components, in headless Chromium.

Usage: shell_dom_test.py FIXTURE_TOOL STAGED_ASSETS
Serves the page from a local HTTP server on a free port (localStorage needs an http origin); Chromium is
kept off every other host. Exits 77 (skipped) when Chromium is not installed.
"""
import concurrent.futures
import html
import http.server
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import urllib.parse

SKIP = 77
LIGHT = "Light (viravurododazede)"
DARK = "Dark (viravurododazede)"


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def chromium():
    for name in ("chromium", "chromium-browser"):
        found = shutil.which(name)
        if found:
            return found
    return None


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    handler = lambda *a, **k: QuietHandler(*a, directory=folder, **k)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def run_page(browser, profile, url, width):
    command = [
        browser, "--headless", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--no-first-run",
        "--disable-sync",
        "--disable-background-networking", "--disable-component-update", "--disable-default-apps",
        "--disable-extensions", "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
        "--user-data-dir=" + profile, "--window-size=%d,900" % width, "--virtual-time-budget=4000",
        "--dump-dom", url,
    ]
    run = subprocess.run(command, capture_output=True, text=True, timeout=120)
    dom = run.stdout
    start = dom.find('<pre id="ul-test-results">')
    if start < 0:
        fail("no results at %s (width %d); chromium said:\n%s" % (url, width, run.stderr[-2000:]))
    start = dom.index(">", start) + 1
    return json.loads(html.unescape(dom[start:dom.index("</pre>", start)])), dom


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    browser = chromium()
    if not browser:
        print("SKIP: chromium is not installed (Debian package chromium); the browser test did not run.")
        return SKIP
    tool, staged = sys.argv[1], sys.argv[2]
    here = os.path.dirname(os.path.abspath(__file__))
    pages = os.path.join(staged, "templates", "site", "pages")
    with tempfile.TemporaryDirectory() as work:
        site = os.path.join(work, "site")
        subprocess.run([tool, site], check=True)
        os.makedirs(os.path.join(site, "scripts"))
        shutil.copy(os.path.join(pages, "ul_shell.js"), os.path.join(site, "scripts"))
        shutil.copy(os.path.join(here, "test_driver.js"), os.path.join(site, "scripts"))
        shutil.copy(os.path.join(pages, "ul_site.css"), os.path.join(site, "css"))
        shutil.copytree(os.path.join(staged, "templates", "site", "framework", "vendor"), os.path.join(site, "vendor"))
        page_path = os.path.join(site, "proj", "docs", "1.0", "guide.html")
        with open(page_path, encoding="utf-8") as f:
            page = f.read()
        if "marked.parse(" in page:
            fail("the page holds script text that belongs in ul_shell.js")

        server = serve(site)
        try:
            base = "http://127.0.0.1:%d/proj/docs/1.0/guide.html" % server.server_address[1]
            profile = os.path.join(work, "profile")

            first, _ = run_page(browser, profile, base + "?theme=" + urllib.parse.quote(LIGHT), 1200)
            markdown = first["markdown"] or ""
            if "<h2" not in markdown or "<code>code</code>" not in markdown or "<img" not in markdown:
                fail("the Markdown block was not rendered: " + markdown)
            lowered = markdown.lower()
            if "<script" in lowered or "onerror" in lowered or first["injected"]:
                fail("the Markdown block kept script: " + markdown)
            if "&lt;\\ sequence" not in markdown and "<\\ sequence" not in markdown:
                fail("the emitter's escape was not undone: " + markdown)
            if first["theme"] != LIGHT or not first.get("settingsOpenedByClick"):
                fail("the theme switch did not apply: %r" % first)
            if DARK not in first["themeOptions"] or any(k.startswith("UlProvenance") for k in first["themeOptions"]):
                fail("theme options: %r" % first["themeOptions"])
            if first["settingsOpen"]:
                fail("the settings dialog did not close")
            if first["currentRow"] != "Guide" or not first["crumbShown"]:
                fail("the current page is not marked: %r" % first)

            again, _ = run_page(browser, profile, base, 1200)
            if again["theme"] != LIGHT:
                fail("the theme did not survive a reload: %r" % again["theme"])

            keys, _ = run_page(browser, profile, base + "?keys=1", 1200)
            for flag in ("focusable", "trayOpenedByEnter", "trayClosedByEnter", "menuOpenClass", "menuClosedByEscape",
                         "menuLinksOutsideButtons"):
                if not keys.get(flag):
                    fail("keyboard: %s is false in %r" % (flag, keys))

            origin = "http://127.0.0.1:%d/" % server.server_address[1]
            index = origin + "proj/docs/index.html"
            shown, _ = run_page(browser, profile, index, 1200)
            if shown["versions"] != ["1.0", "1.0"] or shown["selectedVersion"] != "1.0":
                fail("docs index: %r" % shown)
            picked, _ = run_page(browser, profile, index + "?pick=0.9", 1200)
            if picked["versions"] != ["0.9", "0.9"] or picked["selectedVersion"] != "0.9" or picked["hash"] != "#0.9":
                fail("docs index after picking 0.9: %r" % picked)
            linked, _ = run_page(browser, profile, index + "#0.9", 1200)
            if linked["versions"] != ["0.9", "0.9"]:
                fail("docs index opened at #0.9: %r" % linked)

            drawer, _ = run_page(browser, profile, base + "?drawer=1", 500)
            if not drawer.get("drawerShown") or not drawer.get("drawerClosedByEscape"):
                fail("drawer: %r" % drawer)

            # A type row holds its kind and name on two lines; a page that names the script twice still
            # opens its drawer with one click.
            type_page = origin + "proj/docs/1.0/DocumentationGeneratorConfigurationBuilder.html"
            typed, _ = run_page(browser, profile, type_page + "?drawer=1", 500)
            if typed["crumb"] != "Class DocumentationGeneratorConfigurationBuilder":
                fail("type page crumb: %r" % typed["crumb"])
            if not typed.get("drawerShown") or not typed.get("drawerClosedByEscape"):
                fail("drawer of a page that loads the script twice: %r" % typed)

            # Each page at each width, a few browsers at a time, each with its own profile.
            runs = [(name, width) for name in ("index.html", "about.html", "family.html", "proj.html",
                                                "proj/versions.html", "proj/docs/index.html",
                                                "proj/docs/1.0/guide.html") for width in (1200, 800, 500)]

            def measure(run):
                name, width = run
                own = os.path.join(work, "profile-%s-%d" % (name.replace("/", "_"), width))
                return name, width, run_page(browser, own, origin + name, width)[0]["overflow"]

            with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
                for name, width, overflow in pool.map(measure, runs):
                    if overflow > 0:
                        fail("%s overflows by %dpx at %dpx" % (name, overflow, width))
        finally:
            server.shutdown()
    print("PASS: Markdown sanitised, theme switch kept across a reload, keyboard switchers, version switch, "
          "no overflow at 1200, 800 and 500 px")
    return 0


if __name__ == "__main__":
    sys.exit(main())
