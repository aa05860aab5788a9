#!/usr/bin/env python3
"""The short manual as the help menu finds it below the installation folder: both languages,
each a well-formed page that takes a designer along the road (new project, workpiece,
adaptations, rebuild, check, save, outputs) and names the batch mode, each linking the other.

Usage: manual-check.py <installation folder>
"""
import html.parser
import os
import sys

ROOT = sys.argv[1]
PAGES = {
    "Manual/DE/index_de.html": ["Neues Projekt", "Werkstück", "Adaptionen", "Neuberechnung",
                                "Prüfen", "Speichern", "Ausgaben", "Stapelbetrieb"],
    "Manual/EN/index_en.html": ["New project", "Workpiece", "Adaptations", "Rebuild", "Check",
                                "Save", "Outputs", "Batch mode"],
}


class Page(html.parser.HTMLParser):
    VOID = {"meta", "br", "img", "link", "hr", "input"}

    def __init__(self):
        super().__init__()
        self.open, self.headings, self.links, self.text, self.errors = [], [], [], "", []
        self.in_heading = False

    def handle_starttag(self, tag, attrs):
        if tag in self.VOID:
            self.links += [v for k, v in attrs if k == "href"]
            return
        self.open.append(tag)
        self.in_heading = tag == "h2"
        if tag == "h2":
            self.headings.append("")
        self.links += [v for k, v in attrs if tag == "a" and k == "href"]

    def handle_endtag(self, tag):
        if not self.open or self.open[-1] != tag:
            self.errors.append("</%s> does not close <%s>" % (tag, self.open[-1:]))
            return
        self.open.pop()
        self.in_heading = False

    def handle_data(self, data):
        self.text += data
        if self.in_heading:
            self.headings[-1] += data


failed = []
for path, road in PAGES.items():
    full = os.path.join(ROOT, path)
    if not os.path.isfile(full):
        failed.append("%s missing" % full)
        continue
    p = Page()
    p.feed(open(full, encoding="utf-8").read())
    p.close()
    failed += ["%s: %s" % (path, e) for e in p.errors]
    if p.open:
        failed.append("%s: unclosed %s" % (path, p.open))
    steps = [next((i for i, h in enumerate(p.headings) if s in h), -1) for s in road]
    if -1 in steps or steps != sorted(steps):
        failed.append("%s: the road's steps %s, headings %s" % (path, road, p.headings))
    if "/Batch" not in p.text:
        failed.append("%s: the batch mode is not named" % path)
    for link in p.links:
        if not os.path.isfile(os.path.normpath(os.path.join(os.path.dirname(full), link))):
            failed.append("%s: link %s leads nowhere" % (path, link))
for f in failed:
    print("FAILED: " + f)
sys.exit(1 if failed else 0)
