#!/usr/bin/python3
"""Reads the running Quillet through the AT-SPI registry, as a screen reader does.

Usage: a11y_tree.py strip|preview|settings|announce [QUILLET]
  strip:    the card strip (names, descriptions, positions, actions) and the focus event that
            Right sends, with the window's focusable controls.
  preview:  Space on the selected card opens its preview, named and with its text readable;
            Escape closes it and leaves the strip.
  settings: every control of the settings window.
  announce: capture paused and resumed from the command QUILLET are each announced once (an
            announcement, or the name of the status notification changing), and not again while
            the state stays.
Prints what a screen reader reads for each object; exits 1 on a failed check, among them a
focusable control without a name.
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

failures = []


def check(what, ok):
    print(("ok   - " if ok else "FAIL - ") + what)
    if not ok:
        failures.append(what)


def app():
    desktop = pyatspi.Registry.getDesktop(0)
    for _ in range(100):
        for a in desktop:
            if a is not None and a.name and a.name.lower().startswith("quillet"):
                return a
        time.sleep(0.1)
    print("applications on the bus: " + ", ".join(str(a.name) for a in desktop if a is not None))
    return None


def walk(node, depth=0, into=None):
    into = [] if into is None else into
    if node is None or depth > 40:
        return into
    into.append(node)
    try:
        count = node.childCount
    except Exception:
        return into
    for i in range(count):
        walk(node.getChildAtIndex(i), depth + 1, into)
    return into


def states(node):
    return node.getState()


def showing(node):
    s = states(node)
    return s.contains(pyatspi.STATE_SHOWING) and s.contains(pyatspi.STATE_VISIBLE)


def spoken(node):
    """Name, role, description: the order Orca reads an object in."""
    parts = [node.name or "(no name)", node.getRoleName()]
    if node.description:
        parts.append(node.description)
    return ", ".join(parts)


def check_focusable_named(nodes, where):
    unnamed = []
    for node in nodes:
        s = states(node)
        if s.contains(pyatspi.STATE_FOCUSABLE) and showing(node) and not node.name:
            if node.getRole() in (pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_PAGE_TAB):
                continue  # read by its text below
            unnamed.append(node.getRoleName() + " in " + (node.parent.name or node.parent.getRoleName()))
    check(where + ": every focusable control has a name" + (" (" + "; ".join(unnamed) + ")" if unnamed else ""),
          not unnamed)


def dump(nodes, where):
    print("# " + where)
    for node in nodes:
        s = states(node)
        if showing(node) and (s.contains(pyatspi.STATE_FOCUSABLE) or node.getRole() in (
                pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_LABEL)):
            print("  " + spoken(node))


def strip(application):
    nodes = walk(application)
    lists = [n for n in nodes if n.getRole() == pyatspi.ROLE_LIST and n.name == "Clipboard entries" and showing(n)]
    check("the strip is a list named Clipboard entries", len(lists) == 1)
    if not lists:
        return
    cards = lists[0]
    total = cards.childCount
    check("the strip holds the three cards", total == 3)
    print("# cards")
    kinds = []
    for i in range(total):
        card = cards.getChildAtIndex(i)
        action = card.queryAction()
        names = [action.getName(k) for k in range(action.nActions)]
        position = card.getIndexInParent() + 1
        print("  %s; %d of %d; actions: %s" % (spoken(card), position, total, ", ".join(names)))
        kinds.append(card.name.split(",")[0])
        check("card %d is a list item" % position, card.getRole() == pyatspi.ROLE_LIST_ITEM)
        check("card %d knows its position" % position, position == i + 1)
        check("card %d is described by its source and age" % position, card.description.startswith("From "))
        check("card %d offers put back and delete" % position, "Put back" in names and "Delete" in names)
        check("card %d offers pinning" % position, "Pin to board" in names or "Unpin" in names)
        check("card %d offers its preview" % position, "Preview" in names)
    check("the cards are named by kind", sorted(kinds) == ["Image", "Link", "Text"])
    first = cards.getChildAtIndex(0)
    check("the first card is selected", states(first).contains(pyatspi.STATE_SELECTED))

    heard = []

    def on_event(event):
        if event.source is not None and event.source.getRole() == pyatspi.ROLE_LIST_ITEM and (
                event.type.startswith("focus") or event.detail1 == 1):
            heard.append((event.type, event.source.name, event.source.getIndexInParent() + 1))

    pyatspi.Registry.registerEventListener(on_event, "object:state-changed:focused", "focus:")
    loop = GLib.MainLoop()
    GLib.timeout_add(500, lambda: subprocess.call(["xdotool", "key", "Right"]) and False)
    GLib.timeout_add(2500, lambda: loop.quit() or False)
    loop.run()
    pyatspi.Registry.deregisterEventListener(on_event, "object:state-changed:focused", "focus:")
    for event in heard:
        print("  event %s: %s (%d of %d)" % (event[0], event[1], event[2], total))
    check("Right moves the focus to the second card and says so",
          any(e[2] == 2 and e[1] == cards.getChildAtIndex(1).name for e in heard))
    check("the second card is then focused", states(cards.getChildAtIndex(1)).contains(pyatspi.STATE_FOCUSED))
    window = [n for n in nodes if showing(n)]
    dump(window, "the window")
    check_focusable_named(window, "the window")


def preview(application):
    def shown_previews():
        return [n for n in walk(application) if n.name == "Preview" and showing(n)]

    def wait_for(condition):
        for _ in range(50):
            if condition():
                return True
            time.sleep(0.1)
        return False

    check("no preview before Space", not shown_previews())
    subprocess.call(["xdotool", "key", "space"])
    check("Space opens a window named Preview", wait_for(lambda: bool(shown_previews())))
    views = shown_previews()
    if not views:
        return
    view = views[0]
    print("# the preview")
    print("  " + spoken(view))
    texts = [n for n in walk(view) if n.name in ("Previewed text", "Previewed address")]
    check("its text is a named text object", len(texts) == 1)
    if texts:
        print("  " + spoken(texts[0]))
        content = texts[0].queryText().getText(0, -1)
        print("  reads: " + content)
        check("its text is readable", "example.org/page" in content)
    check("it says what it shows", view.description.startswith("Link"))
    check("it is read out as it appears, as a tool tip is", view.getRole() == pyatspi.ROLE_TOOL_TIP)
    subprocess.call(["xdotool", "key", "Escape"])
    check("Escape closes the preview", wait_for(lambda: not shown_previews()))
    lists = [n for n in walk(application) if n.getRole() == pyatspi.ROLE_LIST and n.name == "Clipboard entries"]
    check("and leaves the strip", bool(lists) and showing(lists[0]))


def settings(application):
    nodes = []
    for _ in range(50):
        nodes = [n for n in walk(application) if showing(n)]
        if any(n.getRole() == pyatspi.ROLE_PAGE_TAB_LIST for n in nodes) or len(nodes) > 40:
            break
        time.sleep(0.1)
    dump(nodes, "settings")
    check_focusable_named(nodes, "settings")
    tabs = [n for n in nodes if n.getRole() == pyatspi.ROLE_PAGE_TAB_LIST]
    check("the sections are a page-tab list", len(tabs) == 1)
    if tabs:
        names = [tabs[0].getChildAtIndex(i).name for i in range(tabs[0].childCount)]
        roles = {tabs[0].getChildAtIndex(i).getRole() for i in range(tabs[0].childCount)}
        check("the four sections are its page tabs (%s)" % ", ".join(names),
              names == ["General", "Privacy", "Shortcuts", "Guides"] and roles == {pyatspi.ROLE_PAGE_TAB})
        check("the shown section is the selected tab",
              states(tabs[0].getChildAtIndex(0)).contains(pyatspi.STATE_SELECTED))
    check("settings show focusable controls",
          sum(1 for n in nodes if states(n).contains(pyatspi.STATE_FOCUSABLE)) >= 5)


def announce(application):
    quillet = sys.argv[2]
    heard = []

    def on_event(event):
        try:
            if event.host_application is None or event.host_application.name != application.name:
                return
            if event.type.startswith("object:announcement"):
                heard.append(str(event.any_data))
            elif event.source is not None and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
                heard.append(event.source.name)
            else:
                return
            print("  %s: %s" % (event.type, heard[-1]))
        except Exception as e:  # an object gone meanwhile is not an announcement
            print("  (event not read: %s)" % e)

    kinds = ("object:property-change:accessible-name", "object:announcement")
    pyatspi.Registry.registerEventListener(on_event, *kinds)

    def run_for(seconds, *commands):
        loop = GLib.MainLoop()
        for at, command in enumerate(commands):
            GLib.timeout_add(300 + 1500 * at, lambda c=command: subprocess.call(
                [quillet, *c], stdout=subprocess.DEVNULL) and False)
        GLib.timeout_add(int(seconds * 1000), lambda: loop.quit() or False)
        loop.run()

    # Paused twice (the second time changes only when it ends) and then resumed twice.
    run_for(3.5, ["pause"], ["pause", "2h"])
    paused = list(heard)
    run_for(3.5, ["resume"], ["resume"])
    pyatspi.Registry.deregisterEventListener(on_event, *kinds)
    resumed = heard[len(paused):]
    for text in heard:
        print("  heard: " + text)
    check("pausing is announced once (%s)" % "; ".join(paused),
          len(paused) == 1 and paused[0].startswith("Capture paused"))
    check("resuming is announced once (%s)" % "; ".join(resumed),
          resumed == ["Capture resumed"])


def main():
    application = app()
    check("Quillet is on the accessibility bus", application is not None)
    if application is not None:
        {"strip": strip, "preview": preview, "settings": settings,
         "announce": announce}[sys.argv[1]](application)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
