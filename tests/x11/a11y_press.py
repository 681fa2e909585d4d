#!/usr/bin/python3
"""Presses a button of the running Quillet's settings window through the AT-SPI registry, as a
screen-reader user (or a switch device) would: the section's page tab first, then the button.

Usage: a11y_press.py SECTION BUTTON
Exits 1 when the section or a showing, enabled button of that name is not found in 20 s.
"""
import sys
import time

import pyatspi


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    try:
        children = [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        return
    for child in children:
        yield from walk(child, depth + 1)


def showing(node):
    s = node.getState()
    return s.contains(pyatspi.STATE_SHOWING) and s.contains(pyatspi.STATE_VISIBLE)


def find(role, name):
    for a in pyatspi.Registry.getDesktop(0):
        if a is None or not (a.name or "").lower().startswith("quillet"):
            continue
        for node in walk(a):
            if node.getRole() == role and node.name == name and showing(node):
                return node
    return None


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("press", "click", "Press", "SetFocus", "select"):
            return action.doAction(i)
    return action.nActions > 0 and action.doAction(0)


def main():
    section, button = sys.argv[1], sys.argv[2]
    end = time.time() + 20
    tab = None
    while tab is None and time.time() < end:
        tab = find(pyatspi.ROLE_PAGE_TAB, section)
        time.sleep(0.2)
    if tab is None:
        print("no section " + section)
        return 1
    parent = tab.parent
    try:
        parent.querySelection().selectChild(tab.getIndexInParent())
    except NotImplementedError:
        press(tab)
    target = None
    while time.time() < end:
        target = find(pyatspi.ROLE_PUSH_BUTTON, button)
        if target is not None and target.getState().contains(pyatspi.STATE_ENABLED):
            break
        target = None
        time.sleep(0.2)
    if target is None:
        print("no enabled button " + button + " in " + section)
        return 1
    press(target)
    return 0


if __name__ == "__main__":
    sys.exit(main())
