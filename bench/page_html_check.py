#!/usr/bin/env python3
"""Reads the reference pages of one output folder of `quillmark-cli build` as a browser's parser meets them and
lists what breaks a page: elements HTML does not have (a comment's word taken for a tag), links without text,
end tags that close nothing or close out of order, elements left open, and blocks inside a paragraph. The
pages' template statements are text here; the page frame's include lines open and close the body together.
Prints one problem a line ("<page>:<line>: <problem>") and exits 1 when there is any; with --count, prints
"<unknown elements> <links without text> <structure faults>" instead and exits 0."""
import os, sys
from html.parser import HTMLParser

# The elements of HTML, obsolete ones that browsers still render included; the pages' own components are
# "lumora-" custom elements.
ELEMENTS = set("""a abbr address area article aside audio b base bdi bdo big blockquote body br button canvas
caption center cite code col colgroup data datalist dd del details dfn dialog div dl dt em embed fieldset
figcaption figure font footer form h1 h2 h3 h4 h5 h6 head header hgroup hr html i iframe img input ins kbd label
legend li link main map mark menu meta meter nav noscript object ol optgroup option output p param picture pre
progress q rp rt ruby s samp script search section select slot small source span strike strong style sub summary
sup svg table tbody td template textarea tfoot th thead time title tr track tt u ul var video wbr""".split())
VOID = set("area base br col embed hr img input link meta param source track wbr".split())
# What a paragraph may not hold: the parser closes the paragraph before any of these.
BLOCKS = set("""address article aside blockquote center details dialog div dl fieldset figcaption figure footer
form h1 h2 h3 h4 h5 h6 header hgroup hr main menu nav ol p pre search section summary table ul""".split())


class PageReader(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.unknown = []  # (line, text)
        self.empty_links = []  # line
        self.faults = []  # (line, text)
        self.stack = []  # (name, line)
        self.link = None  # line of the open <a href>, and whether it has text
        self.link_text = False

    def known(self, tag):
        return tag in ELEMENTS or tag.startswith("lumora-")

    def handle_starttag(self, tag, attrs):
        line = self.getpos()[0]
        if not self.known(tag):
            self.unknown.append((line, "<" + tag + ">"))
            return
        if tag == "img" and self.link is not None:
            self.link_text = True
        if tag in BLOCKS and any(name == "p" for name, _ in self.stack):
            self.faults.append((line, "<" + tag + "> inside <p>"))
        if tag in VOID:
            return
        if tag == "a" and any(name == "href" for name, _ in attrs):
            self.link, self.link_text = line, False
        self.stack.append((tag, line))

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag not in VOID and self.known(tag):
            self.handle_endtag(tag)

    def handle_endtag(self, tag):
        line = self.getpos()[0]
        if not self.known(tag):
            self.unknown.append((line, "</" + tag + ">"))
            return
        if tag in VOID:
            return
        if not self.stack or self.stack[-1][0] != tag:
            opened = [name for name, _ in self.stack]
            if tag in opened:
                self.faults.append((line, "</" + tag + "> closes <" + self.stack[-1][0] + "> of line " +
                                    str(self.stack[-1][1])))
                while self.stack[-1][0] != tag:
                    self.stack.pop()
            else:
                self.faults.append((line, "</" + tag + "> closes nothing"))
                return
        self.stack.pop()
        if tag == "a" and self.link is not None and not any(name == "a" for name, _ in self.stack):
            if not self.link_text:
                self.empty_links.append(self.link)
            self.link = None

    def handle_data(self, data):
        if self.link is not None and data.strip():
            self.link_text = True

    def close(self):
        super().close()
        for name, line in self.stack:
            self.faults.append((line, "<" + name + "> is never closed"))


def read_page(path):
    reader = PageReader()
    with open(path, encoding="utf-8", errors="replace") as f:
        reader.feed(f.read())
    reader.close()
    return reader


def pages(folder):
    return [os.path.join(folder, n) for n in sorted(os.listdir(folder)) if n.endswith(".html")]


def main(folder, count):
    unknown = empty = faults = 0
    for path in pages(folder):
        reader = read_page(path)
        unknown += len(reader.unknown)
        empty += len(reader.empty_links)
        faults += len(reader.faults)
        if not count:
            name = os.path.basename(path)
            for line, text in reader.unknown:
                print(f"{name}:{line}: element HTML does not have: {text}")
            for line in reader.empty_links:
                print(f"{name}:{line}: link without text")
            for line, text in reader.faults:
                print(f"{name}:{line}: {text}")
    if count:
        print(unknown, empty, faults)
        return 0
    return 1 if unknown or empty or faults else 0


if __name__ == "__main__":
    args = [a for a in sys.argv[1:] if a != "--count"]
    if len(args) != 1:
        sys.exit("usage: page_html_check.py [--count] <output folder>")
    sys.exit(main(args[0], "--count" in sys.argv[1:]))
