#!/usr/bin/env python3
"""Counts, over one output folder of `quillmark-cli build`, what tells whether its reference pages can be
trusted: member cards of deleted functions marked "= delete", local links whose page or anchor is missing, and
anchor ids that hold a blank. Prints "<deleted marked> <dangling local links> <ids with blanks>"; with
--list, also prints each dangling link and each such id, one a line, to standard error."""
import html, os, re, sys
from urllib.parse import unquote

HREF = re.compile(r'href="([^"]*)"')
ID = re.compile(r'id="([^"]*)"')
# A member card's heading: the name in bold, then its parameters, ending in "= delete".
DELETED_CARD = re.compile(r'<b class="hl_member_name">.*\) = delete$')
NOT_LOCAL = re.compile(r'^([A-Za-z][A-Za-z0-9+.-]*:|/|\{\{)')  # addresses, site-absolute paths, templates


def main(folder, listing):
    pages = {}
    for name in sorted(os.listdir(folder)):
        if name.endswith(".html"):
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                pages[name] = f.read()
    ids = {name: {html.unescape(i) for i in ID.findall(text)} for name, text in pages.items()}
    deleted = dangling = spaced = 0
    for name, text in pages.items():
        deleted += sum(1 for line in text.splitlines() if DELETED_CARD.search(line.strip()))
        for value in ids[name]:
            if re.search(r"\s", value):
                spaced += 1
                if listing:
                    print(f"id with a blank: {name}: {value}", file=sys.stderr)
        for href in HREF.findall(text):
            href = html.unescape(href)
            if not href or NOT_LOCAL.match(href):
                continue
            page, _, anchor = href.partition("#")
            page = unquote(page) or name
            missing = page not in pages if page.endswith(".html") else not os.path.exists(os.path.join(folder, page))
            if not missing and anchor and page in ids:
                missing = unquote(anchor) not in ids[page]
            if missing:
                dangling += 1
                if listing:
                    print(f"dangling link: {name}: {href}", file=sys.stderr)
    print(deleted, dangling, spaced)


if __name__ == "__main__":
    args = [a for a in sys.argv[1:] if a != "--list"]
    if len(args) != 1:
        sys.exit("usage: page_trust_counts.py [--list] <output folder>")
    main(args[0], "--list" in sys.argv[1:])
